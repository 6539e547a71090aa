// The one place that knows every job kind.
#include "engine/job/concatjob.h"
#include "engine/job/job.h"
#include "engine/job/perfilejob.h"

std::unique_ptr<Job> MakeJob(const JobSettings& settings, JobMode mode, JobHost& host)
{
    if (settings.kind == JobKind::Join && settings.inputs.GetCount() > 1)
        return std::unique_ptr<Job>(new ConcatJob(settings, mode, host));
    // A join of one file is converted like any other file.
    return std::unique_ptr<Job>(new PerFileJob(settings, mode, host));
}
