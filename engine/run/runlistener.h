#ifndef QUORVID_RUNLISTENER_H
#define QUORVID_RUNLISTENER_H

// What a running job tells those who show it (its console, the progress
// panel, the list's rows): a step's run began, its output came, it ended,
// or the step was not run because the user kept its output. All calls come
// from the event loop, in the order they happened.

#include "engine/job/outputjudge.h"
#include "engine/run/runresult.h"

#include <wx/string.h>

#include <cstddef>

struct RunBegin
{
    size_t step = 0;    // the step's place in the job
    size_t number = 1;  // "File <number> of <count>", from 1
    size_t count = 1;
    wxString name;         // as it is shown: the input's, or a join's output's, name on one line
    wxString commandLine;  // the step's command as it is shown (FfmpegCommand::ShownLine)
};

struct RunFinish
{
    size_t step = 0;
    StepOutcome outcome = StepOutcome::Done;
    wxString name;    // as in RunBegin
    wxString reason;  // why it did not succeed, in the summary's words; "" when stopped,
                      // and when done unless its hardware encoder failed and the software one
                      // stood in: then why the hardware one failed
    wxString output;  // the output it wrote (or was to write)
    StepCheckResult check;  // what the check of its output found
};

class RunListener
{
public:
    virtual ~RunListener() = default;
    // Once ffmpeg is on its way (or was tried: RunEnded then follows).
    virtual void RunBegan(const RunBegin& /*begin*/) {}
    // Standard output and error together, raw bytes, as they come.
    virtual void RunOutput(size_t /*step*/, const char* /*data*/, size_t /*size*/) {}
    // ffmpeg has exited 0 and the step's output is being checked.
    virtual void RunChecking(size_t /*step*/) {}
    // Once per step that was taken, also for one refused before its run.
    virtual void RunEnded(const RunFinish& /*finish*/) {}
    // The step is not run: its output exists and the user kept it.
    virtual void StepKept(size_t /*step*/) {}
};

#endif
