/*
 * Names the outputs of a per-file job in one go, when the plan is constructed: each name comes
 * from the pattern, or else from the input's name and the suffix, and a second pass over the
 * finished rows marks the clashes. Row i belongs to input i throughout, while the numbers shown to
 * the user count from 1. A row whose name could not be made has an error and an empty path, and
 * the clash pass skips it.
 */
#include "engine/job/outputplan.h"

#include "engine/files/fileidentity.h"
#include "engine/files/namepattern.h"
#include "engine/files/outputfiles.h"
#include "engine/files/pathtext.h"

#include <wx/translation.h>

#include <unordered_map>

namespace
{
// The facts of input `index`: what its name's tokens are made of.
NameFacts FactsOf(const JobSettings& settings, size_t index)
{
    const wxFileName input(settings.inputs[index]);
    NameFacts facts;
    facts.name = PathText::StripExtension(input.GetFullName());
    facts.ext = input.GetExt();
    facts.folder = input.GetDirCount() > 0 ? input.GetDirs().Last() : wxString();
    // The list of roots may be shorter than the list of inputs, or hold an empty root; the path
    // fact then stays empty.
    if (index < settings.inputRoots.size() && !settings.inputRoots[index].empty())
    {
        // Input /a/b/c/x.mp4 with root /a gives the path "b/c".
        wxFileName folder = wxFileName::DirName(input.GetPath());
        if (folder.MakeRelativeTo(settings.inputRoots[index]))
            facts.path = folder.GetPath(wxPATH_NO_SEPARATOR);
        if (facts.path.StartsWith(".."))
            facts.path.clear();  // not under its root after all: no tree to mirror
    }
    facts.place = index + 1;
    // Only a cut has times; for other kinds the start and end facts keep their defaults.
    if (settings.kind == JobKind::Cut)
    {
        facts.start = settings.startTime;
        facts.end = settings.endTime;
    }
    input.GetTimes(nullptr, &facts.modified, nullptr);
    return facts;
}

// Today's naming, {name}<suffix>: the input's name without extension, made
// safe as the pattern's token is, then the suffix as typed.
PlannedOutput SuffixOutput(const JobSettings& settings, const wxString& folder, const NameRules& rules,
                           size_t index)
{
    PlannedOutput row;
    const wxString stem = PathText::StripExtension(wxFileName(settings.inputs[index]).GetFullName());
    const wxString& suffix = settings.outputSpec;
    // Outputs stay inside the output folder: a suffix with a folder part could lead anywhere.
    if (suffix.Find(wxFileName::GetPathSeparator()) != wxNOT_FOUND)
    {
        row.error = wxString::Format(_("Invalid output file name:\n%s\n"),
                                     wxFileName::DirName(settings.outputFolder).GetPath(wxPATH_GET_SEPARATOR) +
                                         stem + suffix);
        // The path stays empty, which keeps this row out of the clash check.
        return row;
    }
    const wxString name = SafeNamePart(stem, rules) + suffix;
    // Tells FinishName where the extension begins: 8 in "clip_new.mp4". A dot at position 0 starts
    // a name rather than an extension, so it is passed as npos, like no dot at all.
    const size_t dot = name.rfind('.');
    const wxString fitted = FinishName(name, rules, dot != wxString::npos && dot > 0 ? dot : wxString::npos);
    row.path = wxFileName(folder, fitted).GetFullPath();
    return row;
}
}

bool OutputPlan::UsesPattern(const JobSettings& settings)
{
    // A join names its one output; a join of one file keeps that name's meaning.
    return !settings.namePattern.empty() && settings.kind != JobKind::Join;
}

OutputPlan::OutputPlan(const JobSettings& settings, const wxString& outputFolder)
{
    const size_t count = settings.inputs.size();
    // Rows exist for all inputs before any is named, so even a pattern that does not parse leaves
    // one row per input to carry the error.
    m_rows.resize(count);
    const NameRules rules = NameRulesOf(outputFolder);
    if (!UsesPattern(settings))
    {
        for (size_t i = 0; i < count; ++i)
            m_rows[i] = SuffixOutput(settings, outputFolder, rules, i);
        MarkClashes(settings, rules);
        return;
    }
    const NamePattern pattern(settings.namePattern);
    m_patternError = pattern.Error();
    // Does not run at all when the pattern failed to parse; the loop after it then gives every row
    // the pattern's error.
    for (size_t i = 0; i < count && pattern.Ok(); ++i)
    {
        PlannedOutput& row = m_rows[i];
        const wxString relative = pattern.Render(FactsOf(settings, i), rules, row.error);
        // Joined as text, so that folder parts in the rendered name stay folders.
        if (row.error.empty())
            row.path = wxFileName::DirName(outputFolder).GetPath(wxPATH_GET_SEPARATOR) + relative;
    }
    for (PlannedOutput& row : m_rows)
        if (!m_patternError.empty())
            row.error = m_patternError;
    MarkClashes(settings, rules);
}

// Must run after all rows are named. Each row gets one mark, the first that applies: an earlier
// row's output, then an input, then an existing file. Testing inputs before existing files
// matters, since an input on disk would otherwise be reported as merely existing.
void OutputPlan::MarkClashes(const JobSettings& settings, const NameRules& rules)
{
    const InputSet inputs(settings.inputs);
    std::unordered_map<wxString, size_t, wxStringHash, wxStringEqual> firstRow;
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        PlannedOutput& row = m_rows[i];
        if (row.path.empty())
            continue;
        // Rows are compared by their key under the folder's naming rules, not by the bare path.
        // emplace leaves a key that is already there alone, so if rows 2, 5 and 6 share an output,
        // both 5 and 6 point to row 2.
        const auto first = firstRow.emplace(ClashKey(row.path, rules), i);
        if (!first.second)
        {
            row.clash = PlannedOutput::Clash::SameAsRow;
            row.otherRow = first.first->second + 1;
        }
        else if (inputs.WouldReplace(row.path))
            row.clash = PlannedOutput::Clash::IsInput;
        else if (OutputFiles::NameTaken(wxFileName(row.path)))
            row.clash = PlannedOutput::Clash::Exists;
    }
}

// Reports only the first such pair: a clash at index 3 with otherRow 2 reads "Rows 2 and 4".
wxString OutputPlan::SameOutputProblem() const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].clash == PlannedOutput::Clash::SameAsRow)
            return wxString::Format(_("Rows %zu and %zu would make the same output:\n%s\n"), m_rows[i].otherRow,
                                    i + 1, m_rows[i].path);
    return wxString();
}

wxString OutputPlan::ClashText(const PlannedOutput& row)
{
    switch (row.clash)
    {
    // A row with an error has no path and so no clash, which is why errors are shown here. Only
    // the first line fits a list cell; the lines after it can hold the full path.
    case PlannedOutput::Clash::None: return row.error.empty() ? wxString() : row.error.BeforeFirst('\n');
    case PlannedOutput::Clash::SameAsRow: return wxString::Format(_("Same output as row %zu"), row.otherRow);
    case PlannedOutput::Clash::IsInput: return _("Is an input");
    case PlannedOutput::Clash::Exists: return _("Exists");
    }
    return wxString();
}
