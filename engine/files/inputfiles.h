#ifndef QUORVID_INPUTFILES_H
#define QUORVID_INPUTFILES_H

#include <wx/arrstr.h>
#include <wx/string.h>

#include <atomic>
#include <cstddef>
#include <vector>

// Where a listing running on another thread has got to, and the word to
// stop it: each function below that takes one counts every name it looks
// at and returns early once `stop` is set.
struct ListingProgress
{
    std::atomic<size_t> looked{0};
    std::atomic<bool> stop{false};
};

// Turning names the user hands over (dropped, picked, given on the command
// line) into entries of the input list. Names are converted to and from the
// file system with wx's file-name conversion, like every path in Quorvid.

// `name` as an absolute path: a relative one is taken from `folder` (the
// working folder), without leading "./" parts. Nothing else is rewritten:
// no "~" or variable expansion, no folding of "..".
wxString AbsoluteInputPath(const wxString& name, const wxString& folder);

// Splits `names` into the regular files (symbolic links followed) and the
// rest (missing, folders, devices, sockets...), keeping their order.
void SplitRegularFiles(const wxArrayString& names, wxArrayString& files, wxArrayString& skipped,
                       ListingProgress* progress = nullptr);

// Like SplitRegularFiles, except that a folder stands for the regular files
// directly inside it: not the hidden ones (name starting with '.'), nothing
// from its subfolders, in natural order.
void ExpandDroppedNames(const wxArrayString& names, wxArrayString& files, wxArrayString& skipped,
                        ListingProgress* progress = nullptr);

// A folder tree's files, for a folder added with its subfolders: every
// regular file below `folder` (links followed to files, never into
// folders), not the hidden ones nor anything in a hidden folder, each
// folder's files in natural order before its subfolders'. `root` gets
// `folder` once per file found, for the rows' relative folders and for
// {path}. Folders that cannot be read go to `skipped`.
void ExpandFolderTree(const wxString& folder, wxArrayString& files, wxArrayString& roots, wxArrayString& skipped);
// How many folders (not hidden) are below `folder`, at any depth.
size_t CountSubfolders(const wxString& folder);

// An addition left out because the same file is already listed (or was
// added just before) under another name.
struct DuplicateName
{
    wxString given;   // the name that was not added
    wxString listed;  // the entry it is the same file as
};

// Adds `additions` to `list`: sorted into natural order, or, with
// `append`, after the entries in the order given (once the user has
// arranged the list by hand). An addition that is the same file as an entry
// already listed or an earlier addition (same device and inode, which also
// catches a second name through a link) is left out; a name that cannot be
// examined is compared by its text; of two names of one file given
// together, a symbolic link gives way to the file's own name. Left-out names
// that differ from the entry's go to `duplicates` when given. Returns the entries added, in the
// order they were given. Stopped through `progress`, `list` is left half
// merged: a listing that stops throws it away.
wxArrayString MergeInputFiles(wxArrayString& list, const wxArrayString& additions, bool append = false,
                              std::vector<DuplicateName>* duplicates = nullptr,
                              ListingProgress* progress = nullptr);

#endif
