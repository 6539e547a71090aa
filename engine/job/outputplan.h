#ifndef QUORVID_OUTPUTPLAN_H
#define QUORVID_OUTPUTPLAN_H

// Every output a per-file job would make, named before the job: the one
// list the input list's Output column shows and that Execute, Create
// Batch File and Try take their names from, with the clashes the user
// should see first.

#include "engine/files/namesafety.h"
#include "engine/job/job.h"

#include <vector>

struct PlannedOutput
{
    enum class Clash
    {
        None,
        SameAsRow,  // an earlier row makes the same file
        IsInput,    // it would be written over one of the inputs
        Exists      // a file of that name is there already
    };
    wxString path;   // absolute; empty when the name cannot be made
    wxString error;  // why not, for this row
    Clash clash = Clash::None;
    size_t otherRow = 0;  // for SameAsRow: that row, from 1
};

class OutputPlan
{
public:
    // The outputs of `settings` (a per-file kind) in `outputFolder`, absolute.
    OutputPlan(const JobSettings& settings, const wxString& outputFolder);

    const std::vector<PlannedOutput>& Rows() const { return m_rows; }
    // The pattern's own error ("Unknown token {source}..."); empty when it parses.
    const wxString& PatternError() const { return m_patternError; }
    // The rows that make one output, named for a message; empty when none do.
    wxString SameOutputProblem() const;
    // What a row's mark says in the list: "Same output as row 4", "Exists".
    static wxString ClashText(const PlannedOutput& row);
    // Whether the settings name outputs with a pattern (else with the suffix).
    static bool UsesPattern(const JobSettings& settings);

private:
    void MarkClashes(const JobSettings& settings, const NameRules& rules);

    std::vector<PlannedOutput> m_rows;
    wxString m_patternError;
};

#endif
