/*
 * Maps the way a run ended onto two things: the outcome a job counts and a sentence for the user.
 * Both switch on `kind` first, because `code`, `error` and `path` have a meaning only for some
 * kinds.
 */
#include "engine/run/runresult.h"

#include <wx/translation.h>

#include <cstring>

StepOutcome OutcomeOfRun(const RunResult& result)
{
    switch (result.kind)
    {
    case RunResult::Kind::Exited:
        return result.code == 0 ? StepOutcome::Done : StepOutcome::Failed;
    case RunResult::Kind::Stopped:
        return StepOutcome::Interrupted;
    case RunResult::Kind::NotFound:
    // A program the system refused to run ends the job just as a missing one does, while the kinds
    // below fail this file alone.
    case RunResult::Kind::NotStarted:
        return StepOutcome::NoProgram;
    case RunResult::Kind::Signalled:
    case RunResult::Kind::OutputNotPrepared:
    case RunResult::Kind::Lost:
        return StepOutcome::Failed;
    }
    return StepOutcome::Failed;
}

wxString SystemErrorText(int error)
{
    return wxString::FromUTF8(std::strerror(error));
}

wxString DescribeRun(const RunResult& result)
{
    switch (result.kind)
    {
    case RunResult::Kind::Exited:
        return wxString::Format(_("ffmpeg exited with code %i"), result.code);
    case RunResult::Kind::Signalled:
        return wxString::Format(_("ffmpeg was ended by signal %i (%s)"), result.code,
                                wxString::FromUTF8(strsignal(result.code)));
    case RunResult::Kind::Stopped:
        return _("Stopped.");
    case RunResult::Kind::NotFound:
        return _("ffmpeg could not be started");
    case RunResult::Kind::NotStarted:
        return wxString::Format(_("ffmpeg could not be started: %s"), SystemErrorText(result.error));
    case RunResult::Kind::OutputNotPrepared:
        // An empty path means there is no file to name, so the system's words follow a general
        // sentence instead.
        if (result.path.empty())
            return wxString::Format(_("The run could not be prepared: %s"), SystemErrorText(result.error));
        return wxString::Format(_("Cannot write %s: %s"), result.path, SystemErrorText(result.error));
    case RunResult::Kind::Lost:
        return _("ffmpeg could not be waited for; how it ended is unknown");
    }
    return wxString();
}
