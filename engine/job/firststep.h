#ifndef QUORVID_FIRSTSTEP_H
#define QUORVID_FIRSTSTEP_H

#include "engine/job/job.h"

#include <memory>

// The first step of the job that the settings describe, worked out by the
// job's own code with a host that asks and shows nothing: what the job
// would have said instead (a message, a status) becomes the reason why
// there is no step. For the per-file kinds only the first input is looked
// at; a join needs them all.
class FirstStep
{
public:
    // Preview: nothing is written. Run: a join's list file is made, and
    // lives as long as this object.
    FirstStep(const JobSettings& settings, JobMode mode);
    ~FirstStep();
    FirstStep(const FirstStep&) = delete;
    FirstStep& operator=(const FirstStep&) = delete;

    bool IsOk() const { return m_ok; }
    const JobStep& Step() const { return m_step; }
    // Why there is no step, in one line.
    const wxString& Error() const { return m_error; }

private:
    class QuietHost;
    std::unique_ptr<QuietHost> m_host;
    std::unique_ptr<Job> m_job;
    JobStep m_step;
    bool m_ok = false;
    wxString m_error;
};

// The first step's command as the console shows it (quoted as the saved
// script quotes it, as text that can be pasted into a shell); empty, with
// `error` set, when there is none to show.
wxString PreviewCommandLine(const JobSettings& settings, wxString& error);

#endif
