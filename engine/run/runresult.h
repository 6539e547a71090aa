#ifndef QUORVID_RUNRESULT_H
#define QUORVID_RUNRESULT_H

// How one run of a command ended, as the runner saw it, and the one place
// where that becomes what a job counts.

#include <wx/string.h>

struct RunResult
{
    enum class Kind
    {
        Exited,             // `code`: its exit status
        Signalled,          // `code`: the signal nobody asked for
        Stopped,            // ended after the user's Stop, however it went
        NotFound,           // no such program on PATH: nothing was started
        NotStarted,         // the system refused to run the program; `error`: errno
        OutputNotPrepared,  // what the run needs could not be made ready (its
                            // output, its folder, descriptors); `error`, `path`
        Lost                // it could not be waited for: how it ended is unknown
    };

    Kind kind = Kind::Exited;
    int code = 0;
    int error = 0;
    wxString path;

    static RunResult Exited(int code) { return {Kind::Exited, code, 0, wxString()}; }
    static RunResult Signalled(int signal) { return {Kind::Signalled, signal, 0, wxString()}; }
    static RunResult Stopped() { return {Kind::Stopped, 0, 0, wxString()}; }
    static RunResult NotFound() { return {Kind::NotFound, 0, 0, wxString()}; }
    static RunResult NotStarted(int error) { return {Kind::NotStarted, 0, error, wxString()}; }
    static RunResult OutputNotPrepared(int error, const wxString& path) { return {Kind::OutputNotPrepared, 0, error, path}; }
    static RunResult Lost() { return {Kind::Lost, 0, 0, wxString()}; }

    bool Succeeded() const { return kind == Kind::Exited && code == 0; }
    bool operator==(const RunResult& other) const
    {
        return kind == other.kind && code == other.code && error == other.error && path == other.path;
    }
};

// What a step came to, as a job counts it.
enum class StepOutcome
{
    Done,         // its output is in place
    Failed,       // this file failed; the job goes on
    Interrupted,  // the user stopped it: the job ends, the rest is cancelled
    NoProgram     // ffmpeg is missing: every step would fail alike, the job ends
};

StepOutcome OutcomeOfRun(const RunResult& result);

// Why a run failed when ffmpeg said nothing telling: "ffmpeg exited with
// code 3", "ffmpeg was ended by signal 9 (Killed)", "Cannot write
// /out/a.mkv: Permission denied"...
wxString DescribeRun(const RunResult& result);

// The system's words for an errno value.
wxString SystemErrorText(int error);

#endif
