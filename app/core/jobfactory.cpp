// The one place that knows every job kind.
#include "app/core/concatjob.h"
#include "app/core/job.h"
#include "app/core/perfilejob.h"

std::unique_ptr<Job> MakeJob(const JobSettings& settings, JobMode mode, JobHost& host)
{
    if (settings.kind == JobKind::Join && settings.inputs.GetCount() > 1)
        return std::unique_ptr<Job>(new ConcatJob(settings, mode, host));
    // A join of one file is converted like any other file.
    return std::unique_ptr<Job>(new PerFileJob(settings, mode, host));
}
