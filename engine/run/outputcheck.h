#ifndef QUORVID_OUTPUTCHECK_H
#define QUORVID_OUTPUTCHECK_H

// A kind of job may know a failure that ffmpeg itself reports as success:
// it is fed the run's output as it comes and, once the run has exited 0,
// says whether the output can be trusted after all.

#include <wx/string.h>

#include <cstddef>

class RunOutputCheck
{
public:
    virtual ~RunOutputCheck() = default;
    // Standard output and error together, raw bytes, in pieces of any size.
    virtual void Feed(const char* data, size_t size) = 0;
    // After a run that exited 0: why its output is not what was asked for,
    // in the words of the job's summary; "" when it is.
    virtual wxString Failure() = 0;
};

#endif
