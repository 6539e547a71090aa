/*
 * Shortens a job to a trial from two sides: one function narrows a copy of the settings, the other
 * caps the output length of a single command.
 */
#include "engine/job/samplecommand.h"

#include "engine/job/segmenttime.h"

#include <algorithm>

JobSettings SampleSettings(const JobSettings& settings, const wxString& folder, size_t input)
{
    JobSettings sample = settings;
    // An index past the last input leaves the whole list in place.
    if (settings.kind != JobKind::Join && input < settings.inputs.size())
        sample.inputs = wxArrayString(1, &settings.inputs[input]);
    sample.outputFolder = folder;
    sample.keepFileTime = false;
    sample.notifyEach = false;
    sample.scriptFile.clear();
    sample.maxParallel = 1;
    return sample;
}

void LimitToSample(FfmpegCommand& command, double seconds)
{
    // In whole microseconds, read and written with a point whatever the
    // locale, as the segment's own length is.
    long long limit = static_cast<long long>(seconds * 1e6 + 0.5);
    long long own = 0;
    // With duration {"-t", "1.5"}, own is 1500000, which beats the default 5000000, so "-t 1.5" is
    // appended below.
    if (command.duration.size() == 2 && ParseSegmentTime(command.duration[1], own) && own > 0)
        limit = std::min(limit, own);
    command.duration.clear();
    if (command.kind == FfmpegCommand::CutWithLength)
        command.kind = FfmpegCommand::Cut;
    command.switches.push_back("-t");
    command.switches.push_back(FormatSeconds(limit));
}
