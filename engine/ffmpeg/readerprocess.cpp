/*
 * Runs a child program and takes one-line answers from it under a deadline. Start ties the child
 * to m_socket, Ask sends a request and gathers bytes in m_pending until they hold a line, and
 * TakeEnd collects the exit status after an Ended outcome. Kill does not wait: a child still dying
 * goes to g_leftovers, a list shared by all ReaderProcess objects under a mutex, and a later Start
 * reaps it.
 */
#include "engine/ffmpeg/readerprocess.h"

#include "engine/ffmpeg/readerprotocol.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

extern char** environ;

namespace
{
std::string OwnFolder()
{
    char exe[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return ".";
    const std::string path(exe, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

// Readers killed but not yet reaped: collected later, without waiting.
std::mutex g_leftoverMutex;
std::vector<pid_t> g_leftovers;

void ReapLeftovers()
{
    std::lock_guard<std::mutex> lock(g_leftoverMutex);
    for (size_t i = 0; i < g_leftovers.size();)
    {
        // Zero means the child is still dying and stays listed. After an erase the next entry has
        // moved to i, so i stands still.
        if (waitpid(g_leftovers[i], nullptr, WNOHANG) == 0)
            ++i;
        else
            g_leftovers.erase(g_leftovers.begin() + static_cast<long>(i));
    }
}

int Spawn(const std::string& program, int childEnd, pid_t& pid)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 stay open across exec, while the socket pair's own descriptors close
    // there (SOCK_CLOEXEC).
    posix_spawn_file_actions_adddup2(&actions, childEnd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, childEnd, STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // Blocked and ignored signals would otherwise be inherited through exec.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // A group of its own: a kill reaches whatever it may have started, and
    // the terminal's Ctrl+C is the program's to handle.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    const std::string parent = std::to_string(getpid());
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(parent.c_str()), nullptr};
    const int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}
} // namespace

std::string ReaderProgramPath()
{
    if (const char* named = std::getenv("QUORVID_READER"))
        if (*named)
            return named;
    const std::string folder = OwnFolder();
    const std::string beside = folder + "/quorvid-reader";
    if (access(beside.c_str(), X_OK) == 0)
        return beside;
    // From /usr/bin this gives /usr/libexec/quorvid/quorvid-reader.
    return folder.substr(0, folder.rfind('/')) + "/libexec/quorvid/quorvid-reader";
}

bool ReaderProcess::Start(const std::string& program, std::string& why)
{
    Kill();
    ReapLeftovers();
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    {
        why = std::strerror(errno);
        return false;
    }
    const int error = Spawn(program, ends[1], m_pid);
    // While a copy of the child's end stayed open here, recv would not see the end of the stream
    // when the reader dies.
    close(ends[1]);
    if (error != 0)
    {
        close(ends[0]);
        m_pid = -1;
        why = program + ": " + std::strerror(error);
        return false;
    }
    m_socket = ends[0];
    m_pending.clear();
    return true;
}

bool ReaderProcess::Send(const std::string& request)
{
    // No SIGPIPE when the reader has gone: the answer's read sees it.
    return ReaderProtocol::WriteAll(m_socket, request, true);
}

// Answers do not say which request they belong to. After TimedOut or Woken the old one may still
// arrive, so kill the reader before asking again.
ReaderProcess::Outcome ReaderProcess::Ask(const std::string& request, std::chrono::steady_clock::time_point deadline,
                                          int wake, std::string& answer)
{
    if (!Send(request))
        return Outcome::Ended;
    for (;;)
    {
        // Looked at before the clock, so an answer that has already arrived counts even if the
        // deadline has just passed.
        const size_t lineEnd = m_pending.find('\n');
        if (lineEnd != std::string::npos)
        {
            answer = m_pending.substr(0, lineEnd);
            m_pending.erase(0, lineEnd + 1);
            return Outcome::Answered;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return Outcome::TimedOut;
        pollfd fds[2] = {{m_socket, POLLIN, 0}, {wake, POLLIN, 0}};
        // The cast above rounds down: 2.7 ms left becomes 2, and the added 1 keeps poll from
        // waking before the deadline.
        const int ready = poll(fds, wake >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left.count() + 1, INT_MAX)));
        if (ready < 0 && errno != EINTR)
            return Outcome::Ended;
        if (ready <= 0)
            continue;
        // Any event counts, a hang-up too: closing the write end of a pipe wakes its reader this
        // way.
        if (wake >= 0 && fds[1].revents)
            return Outcome::Woken;
        char chunk[512];
        const ssize_t n = recv(m_socket, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Outcome::Ended;
        m_pending.append(chunk, static_cast<size_t>(n));
    }
}

int ReaderProcess::TakeEnd()
{
    int status = 0;
    pid_t reaped = 0;
    // Its socket has closed: it is ending, but give up on it soon.
    for (int i = 0; i < 100 && (reaped = waitpid(m_pid, &status, WNOHANG)) == 0; ++i)
        usleep(2000);
    // After about 200 ms (100 waits of 2 ms) the child is killed, and that signal is what gets
    // reported.
    if (reaped != m_pid)
    {
        Kill();
        return SIGKILL;
    }
    // The id is free for reuse once reaped, so it is cleared first; Kill then only closes the
    // socket and empties m_pending.
    m_pid = -1;
    Kill();
    // Signal 11 gives 11, exit status 3 gives -3.
    return WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
}

void ReaderProcess::Kill()
{
    if (m_pid > 0)
    {
        // The negative id addresses the group; the second call reaches the child even if no group
        // has its id.
        kill(-m_pid, SIGKILL);
        kill(m_pid, SIGKILL);
        if (waitpid(m_pid, nullptr, WNOHANG) == 0)
        {
            std::lock_guard<std::mutex> lock(g_leftoverMutex);
            g_leftovers.push_back(m_pid);
        }
        m_pid = -1;
    }
    if (m_socket >= 0)
        close(m_socket);
    m_socket = -1;
    m_pending.clear();
}
