#include "engine/job/joindurations.h"

#include "engine/ffmpeg/mediaduration.h"

size_t FillJoinDurations(BatchEstimator& estimator, size_t step, const wxArrayString& inputs)
{
    size_t learnt = 0;
    for (size_t i = 0; i < inputs.size() && i < estimator.InputCount(step); ++i)
    {
        if (estimator.InputDuration(step, i) >= 0)
            continue;
        const double seconds = ReadMediaDuration(inputs[i]);
        if (seconds < 0)
            continue;
        estimator.SetInputDuration(step, i, seconds);
        ++learnt;
    }
    return learnt;
}
