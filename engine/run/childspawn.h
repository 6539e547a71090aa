#ifndef QUORVID_CHILDSPAWN_H
#define QUORVID_CHILDSPAWN_H

#include <sys/types.h>

// Starting a child process and what its runner needs around that, in plain
// system calls: nothing here knows of an event loop.

// What the child is to become, all prepared before it exists: between fork
// and exec only system calls run.
struct SpawnPlan
{
    char* const* argv = nullptr;
    const char* folder = nullptr;  // null: ours
    int outputFd = -1;             // becomes standard output and error
    int progressFd = -1;           // the pipe's end the child writes progress to
    int progressTarget = -1;       // the descriptor it gets there
};

// Starts the child with vfork, like posix_spawn does, so that it can ask
// for SIGKILL when we die (a parent-death signal), which posix_spawn has no
// way to set: a crashed or killed Quorvid never leaves its ffmpeg running.
// 0 and the child's pid, or the errno of what failed.
// `execFailed` tells whether the program itself was refused, rather than
// what was to be ready for it.
int SpawnChild(const SpawnPlan& plan, pid_t& pid, bool& execFailed);

// A SIGCHLD inherited as ignored (or with SA_NOCLDWAIT) makes the kernel
// reap our children itself, and waitpid could never say how they ended.
void MakeChildrenWaitable();

// A descriptor that becomes readable when `pid` ends; -1 where the kernel
// has none.
int OpenPidFd(pid_t pid);

// Children that could not be reaped when their runner went (stuck in the
// kernel, as on a hung network mount) are waited for here, for the
// program's life, so that no exit or destructor ever waits on one.
void HandToReaper(pid_t pid);

#endif
