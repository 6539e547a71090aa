#ifndef QUORVID_CHILDEXITPIPE_H
#define QUORVID_CHILDEXITPIPE_H

// The exit of a child without a pidfd: a SIGCHLD handler writes a byte into
// a pipe whose reading end the event loop watches; every runner that asked
// is then told to look at its child.
namespace ChildExitPipe
{
// Someone who looks at its own child when told that some child has changed state.
class Watcher
{
public:
    virtual void CheckChild() = 0;

protected:
    ~Watcher() = default;
};


// Sets up the pipe, its watch and the handler (put back if someone
// replaced it); false when the pipe cannot be made.
bool Watch();
// The runners told when some child has changed state.
void Add(Watcher* watcher);
void Remove(Watcher* watcher);
} // namespace ChildExitPipe

#endif
