#ifndef QUORVID_PERFILEJOB_H
#define QUORVID_PERFILEJOB_H

#include "engine/job/job.h"

// One output per input file, named after it: converted with the user's
// switches, or, for a cut, the same part of each file.
class PerFileJob : public Job
{
public:
    using Job::Job;

    bool Prepare() override;
    bool NextStep(JobStep& step) override;
    void StepFinished(const JobStep& step, StepOutcome outcome) override;
    int Result() const override;
    void Ended(int result) override;

    std::vector<StepShape> StepShapes() const override;
    size_t MaxAtOnce() const override;
    wxString StepName(const JobStep& step) const override;
    InputPlace PlaceOfInput(size_t input) const override { return {input, 0}; }
    CheckPlan PlanCheck(const JobStep& step) const override;

private:
    // A name error for input `index`, after it has been reported: with
    // nothing processed the job has produced nothing, so it ends without a
    // summary when this was its last word.
    void NameError(size_t index);
    static constexpr int kNameError = -2;

    size_t m_next = 0;
    // The cut's switches, the same for every file.
    wxString m_seekSwitch;
    wxString m_durationSwitch;
};

#endif
