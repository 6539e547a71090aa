#ifndef QUORVID_FUZZ_COMMON_H
#define QUORVID_FUZZ_COMMON_H

// Shared by the fuzz targets: wx set up once, text from bytes, and /bin/sh
// run on a script to read back the words it sees.

#include <wx/init.h>
#include <wx/log.h>
#include <wx/string.h>

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

// wx is set up once, before the first input, so its own start-up
// allocations are never taken for a leak of one input.
// A wx assertion is a fault in our use of wx: it stops the run.
inline void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                         const wxString& msg)
{
    fprintf(stderr, "wx assertion at %s:%d in %s: %s %s\n", (const char*)file.utf8_str(), line,
            (const char*)func.utf8_str(), (const char*)cond.utf8_str(), (const char*)msg.utf8_str());
    abort();
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    wxSetAssertHandler(FailOnAssert);
    wxInitialize();
    // Errors the code under test logs are expected answers, not findings.
    wxLog::EnableLogging(false);
    return 0;
}

// Valid UTF-8 as it is; anything else byte by byte as Latin-1.
inline wxString TextFromBytes(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty())
    {
        for (unsigned char c : bytes)
            text += wxUniChar(wxUint32(c));
    }
    return text;
}

// Runs `sh -c script`; returns its exit status (-1 when it did not exit)
// and what it printed on standard output.
inline int RunSh(const std::string& script, std::string& output)
{
    int out[2];
    if (pipe(out) != 0)
        abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"sh", "-c", script.c_str(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
        abort();
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    output.clear();
    char buffer[4096];
    for (;;)
    {
        // libFuzzer's own timer interrupts reads now and then.
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got > 0)
            output.append(buffer, size_t(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            abort();
    if (WIFSIGNALED(status))
        return -100 - WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Splits NUL-terminated words as printf '%s\0' writes them.
inline std::vector<std::string> NulWords(const std::string& output)
{
    std::vector<std::string> words;
    size_t start = 0;
    for (size_t i = 0; i < output.size(); ++i)
        if (output[i] == '\0')
        {
            words.push_back(output.substr(start, i - start));
            start = i + 1;
        }
    return words;
}

#endif
