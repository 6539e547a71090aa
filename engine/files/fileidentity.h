#ifndef QUORVID_FILEIDENTITY_H
#define QUORVID_FILEIDENTITY_H

#include <wx/arrstr.h>
#include <wx/string.h>

#include <sys/types.h>

#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

// True when writing `output` would replace `input`: the two names are the
// same text ignoring case, or both lead to the same existing file (through a
// symbolic link or a differently written folder).
bool WouldReplaceInput(const wxString& output, const wxString& input);

// The first of `inputs` that writing `output` would replace, or empty.
wxString FindReplacedInput(const wxString& output, const wxArrayString& inputs);

// A job's inputs, looked at once when the job starts: what each name is on
// disk and which file it leads to. Asking whether an output would replace
// one of them then costs one look at the output, however many inputs there
// are.
class InputSet
{
public:
    explicit InputSet(const wxArrayString& inputs);

    // WouldReplaceInput against every input.
    bool WouldReplace(const wxString& output) const;

    // An input a job cannot read as a file, and why.
    struct Unusable
    {
        wxString path;
        wxString reason;  // "a folder", "a named pipe", ... or "not found"
    };
    // Inputs that are not regular files (after links) or no longer exist,
    // in input order. They are never opened: a named pipe would block.
    const std::vector<Unusable>& UnusableInputs() const { return m_unusable; }

private:
    std::unordered_set<std::wstring> m_foldedNames;
    std::set<std::pair<dev_t, ino_t>> m_files;
    std::vector<Unusable> m_unusable;
};

#endif
