/*
 * Fills the gaps in what the estimator knows of a join's inputs: it collects those without a
 * duration, reads them in one call and stores each result under its input's own index.
 */
#include "engine/job/joindurations.h"

#include "engine/ffmpeg/mediaduration.h"

#include <vector>

size_t FillJoinDurations(BatchEstimator& estimator, size_t step, const wxArrayString& inputs)
{
    wxArrayString unknown;
    std::vector<size_t> indices;
    for (size_t i = 0; i < inputs.size() && i < estimator.InputCount(step); ++i)
        if (estimator.InputDuration(step, i) < 0)
        {
            unknown.push_back(inputs[i]);
            // Keeps the way back: if inputs 1 and 3 are unknown, read 1 belongs to input 3.
            indices.push_back(i);
        }
    if (unknown.empty())
        return 0;
    // One reader for them all, one after the other.
    const std::vector<DurationRead> reads = ReadMediaDurations(unknown);
    size_t learnt = 0;
    for (size_t k = 0; k < reads.size(); ++k)
    {
        // A negative duration was not learnt: it is neither stored nor counted.
        if (reads[k].seconds < 0)
            continue;
        estimator.SetInputDuration(step, indices[k], reads[k].seconds);
        ++learnt;
    }
    return learnt;
}
