/*
 * Adapts a job's settings and its ffmpeg command for a short sample run, written to its own folder
 * and ending within a given number of seconds.
 */
#include "app/core/samplecommand.h"

#include <algorithm>

JobSettings SampleSettings(const JobSettings& settings, const wxString& folder)
{
    JobSettings sample = settings;
    sample.outputFolder = folder;
    sample.keepFileTime = false;
    sample.notifyEach = false;
    sample.scriptFile.clear();
    sample.maxParallel = 1;
    return sample;
}

void LimitToSample(FfmpegCommand& command, double seconds)
{
    double limit = seconds;
    double own = 0;
    // A command already cut to 5 seconds keeps 5 under a limit of 30; text that is no plain
    // number, such as "00:00:05", leaves 30.
    if (command.duration.size() == 2 && command.duration[1].ToCDouble(&own) && own > 0)
        limit = std::min(limit, own);
    command.duration.clear();
    if (command.kind == FfmpegCommand::CutWithLength)
        command.kind = FfmpegCommand::Cut;
    command.switches.push_back("-t");
    command.switches.push_back(wxString::FromCDouble(limit));
}
