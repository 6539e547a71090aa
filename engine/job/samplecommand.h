#ifndef QUORVID_SAMPLECOMMAND_H
#define QUORVID_SAMPLECOMMAND_H

#include "engine/ffmpeg/ffmpegcommand.h"
#include "engine/job/job.h"

// A trial of a job: its first step, written into a folder of its own and
// cut to a few seconds of output.

// The length of a trial's sample, in seconds.
constexpr double kSampleSeconds = 5.0;

// The settings for a trial: the same job with its output in `folder`. A
// per-file job's trial takes input `input` alone (the row the user chose);
// a join's takes them all, from the joined start.
JobSettings SampleSettings(const JobSettings& settings, const wxString& folder, size_t input = 0);

// Limits `command` to at most `seconds` of output, counted from where its
// output starts (a segment's start, the start of a join): an output
// duration of its own at the very end, after the user's switches, so that
// no "-t" among them can make the sample longer. A segment shorter than
// that keeps its own length.
void LimitToSample(FfmpegCommand& command, double seconds = kSampleSeconds);

#endif
