#ifndef QUORVID_CONCATJOB_H
#define QUORVID_CONCATJOB_H

#include "engine/job/job.h"
#include "engine/files/privatetempfolder.h"

#include <memory>

// All inputs joined, in order, into one output through a list file that
// ffmpeg's concat reader reads: one step for the whole job.
class ConcatJob : public Job
{
public:
    using Job::Job;

    bool Prepare() override;
    bool NextStep(JobStep& step) override;
    void StepFinished(const JobStep& step, StepOutcome outcome) override;
    void Ended(int result) override;

    std::vector<StepShape> StepShapes() const override;
    // A join is one run.
    size_t MaxAtOnce() const override { return 1; }
    wxString StepName(const JobStep& step) const override;
    InputPlace PlaceOfInput(size_t input) const override { return {0, input}; }
    void ReadAheadDurations(BatchEstimator& estimator, const JobStep& step) const override;
    std::unique_ptr<RunOutputCheck> MakeOutputCheck() const override;
    CheckPlan PlanCheck(const JobStep& step) const override;
    bool MayTrashInputs() const override { return false; }

private:
    bool WriteList(const wxString& list);

    bool m_stepGiven = false;
    wxFileName m_output;
    wxString m_listPath;
    bool m_listWritten = false;  // by this job, so it may remove it
    // A run's list lives in a private folder that goes with the job's step.
    std::unique_ptr<PrivateTempFolder> m_runFolder;
};

#endif
