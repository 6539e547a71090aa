/*
 * Turns the names a user gives into lists of regular files, from single names, dropped folders or
 * whole folder trees, and merges them into an existing list without naming one file twice. Files
 * are told apart by device and inode, so links and differently written paths count as the same
 * file. The functions that take a ListingProgress count each name before looking at it on disk and
 * return early once a stop is requested.
 */
#include "engine/files/inputfiles.h"

#include "engine/files/naturalorder.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include <map>
#include <set>
#include <utility>

#include <sys/stat.h>

namespace
{
enum class Kind
{
    File,
    Folder,
    Other
};

// stat follows links, so a link to a file counts as a file. A dangling link or an unreadable path
// ends up as Other.
Kind KindOf(const wxString& path)
{
    struct stat info;
    if (stat(path.fn_str(), &info) != 0)
        return Kind::Other;
    if (S_ISREG(info.st_mode))
        return Kind::File;
    if (S_ISDIR(info.st_mode))
        return Kind::Folder;
    return Kind::Other;
}

wxString JoinPath(const wxString& folder, const wxString& name)
{
    return folder.EndsWith("/") ? folder + name : folder + "/" + name;
}

// Identity of a file for spotting a second name of it.
struct Identity
{
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
    wxString text;

    // Files that stat could find compare by device and inode, the rest by their text, and the two
    // groups never compare equal. A missing path therefore duplicates only the very same text.
    bool operator<(const Identity& other) const
    {
        if (known != other.known)
            return known < other.known;
        if (known)
            return std::make_pair(device, inode) < std::make_pair(other.device, other.inode);
        return text < other.text;
    }
};

Identity IdentityOf(const wxString& path)
{
    Identity id;
    struct stat info;
    if (stat(path.fn_str(), &info) == 0)
    {
        id.known = true;
        id.device = info.st_dev;
        id.inode = info.st_ino;
    }
    else
    {
        id.text = path;
    }
    return id;
}

// Counts one more name looked at; false once the listing is to stop.
bool Look(ListingProgress* progress)
{
    // Relaxed order is enough, as the counter and the flag guard no other data. A null progress
    // means the listing cannot be stopped.
    if (!progress)
        return true;
    progress->looked.fetch_add(1, std::memory_order_relaxed);
    return !progress->stop.load(std::memory_order_relaxed);
}
}

// With the folder /v, "a.mp4", "./a.mp4" and ".//a.mp4" all give /v/a.mp4, while "." and "./" give
// /v itself. Parent steps such as "../a.mp4" are joined as they stand.
wxString AbsoluteInputPath(const wxString& name, const wxString& folder)
{
    if (name.StartsWith("/"))
        return name;
    wxString rest = name;
    while (rest.StartsWith("./"))
    {
        rest.erase(0, 2);
        while (rest.StartsWith("/"))
            rest.erase(0, 1);
    }
    if (rest.empty() || rest == ".")
        return folder;
    return JoinPath(folder, rest);
}

// Results are appended to both arrays. After a stop, the names not yet looked at are in neither.
void SplitRegularFiles(const wxArrayString& names, wxArrayString& files, wxArrayString& skipped,
                       ListingProgress* progress)
{
    for (const wxString& name : names)
    {
        if (!Look(progress))
            return;
        if (KindOf(name) == Kind::File)
            files.push_back(name);
        else
            skipped.push_back(name);
    }
}

void ExpandDroppedNames(const wxArrayString& names, wxArrayString& files, wxArrayString& skipped,
                        ListingProgress* progress)
{
    for (const wxString& name : names)
    {
        if (!Look(progress))
            return;
        switch (KindOf(name))
        {
            case Kind::File:
                files.push_back(name);
                break;
            case Kind::Folder:
            {
                wxArrayString inside;
                wxDir dir;
                // wxDir only reports an unreadable folder through the log.
                wxLogNull quiet;
                if (!dir.Open(name))
                {
                    skipped.push_back(name);
                    break;
                }
                wxString entry;
                // Without wxDIR_HIDDEN wxDir leaves out names starting with '.'.
                for (bool more = dir.GetFirst(&entry, wxString(), wxDIR_FILES); more; more = dir.GetNext(&entry))
                {
                    // A stop in the middle of a folder drops that folder's files altogether, as
                    // `inside` is added to `files` only once it is complete.
                    if (!Look(progress))
                        return;
                    const wxString path = JoinPath(name, entry);
                    if (KindOf(path) == Kind::File)
                        inside.push_back(path);
                }
                // Sorting covers one folder at a time, so the order in which the names were
                // dropped is kept.
                NaturalSort(inside);
                for (const wxString& path : inside)
                    files.push_back(path);
                break;
            }
            case Kind::Other:
                skipped.push_back(name);
                break;
        }
    }
}

namespace
{
// lstat looks at the name itself, where stat would report the file the link leads to.
bool IsSymbolicLink(const wxString& path)
{
    struct stat info;
    return lstat(path.fn_str(), &info) == 0 && S_ISLNK(info.st_mode);
}
}

// Returns the paths newly added to `list`. A stop returns an empty array and skips the sort, but
// `list` keeps what had been appended by then.
wxArrayString MergeInputFiles(wxArrayString& list, const wxArrayString& additions, bool append,
                              std::vector<DuplicateName>* duplicates, ListingProgress* progress)
{
    std::map<Identity, wxString> seen;
    for (const wxString& path : list)
    {
        if (!Look(progress))
            return wxArrayString();
        seen.emplace(IdentityOf(path), path);
    }
    // Where each file added now stands in `added`.
    std::map<Identity, size_t> addedAt;
    // `added[i]` stands at `list[listed + i]`: with 3 paths listed before, the second addition is
    // at index 4. This holds only while `list` is unsorted, so the sort has to wait until the loop
    // is over.
    const size_t listed = list.size();
    wxArrayString added;
    for (const wxString& path : additions)
    {
        if (!Look(progress))
            return wxArrayString();
        const Identity id = IdentityOf(path);
        const auto inserted = seen.emplace(id, path);
        if (inserted.second)
        {
            addedAt[id] = added.size();
            list.push_back(path);
            added.push_back(path);
            continue;
        }
        // Given link.mp4 and then clip.mp4, its target, the link is added first and then replaced
        // in `seen`, `added` and `list`; link.mp4 becomes the name left out. A path that was in
        // `list` from the start has no entry in `addedAt` and is never replaced.
        wxString left = path;
        const auto now = addedAt.find(id);
        // Of two names given together for one file, the file's own name
        // stays rather than a symbolic link's.
        if (now != addedAt.end() && IsSymbolicLink(inserted.first->second) && !IsSymbolicLink(path))
        {
            left = inserted.first->second;
            inserted.first->second = path;
            added[now->second] = path;
            list[listed + now->second] = path;
        }
        // The same path given twice is dropped without a report, as both names are equal.
        if (duplicates && left != inserted.first->second)
            duplicates->push_back({left, inserted.first->second});
    }
    if (!append)
        NaturalSort(list);
    return added;
}

namespace
{
// The non-hidden entries of `folder` of one kind, in natural order; false
// when it cannot be read.
bool ListEntries(const wxString& folder, int flags, wxArrayString& entries)
{
    wxDir dir;
    wxLogNull quiet;  // wxDir only reports an unreadable folder through the log
    if (!dir.Open(folder))
        return false;
    wxString entry;
    // Without wxDIR_HIDDEN wxDir leaves out names starting with '.'.
    for (bool more = dir.GetFirst(&entry, wxString(), flags); more; more = dir.GetNext(&entry))
        entries.push_back(JoinPath(folder, entry));
    NaturalSort(entries);
    return true;
}

bool IsLinkedFolder(const wxString& path)
{
    struct stat info;
    const wxCharBuffer name = path.fn_str();
    return name.data() && lstat(name.data(), &info) == 0 && S_ISLNK(info.st_mode);
}
}

void ExpandFolderTree(const wxString& folder, wxArrayString& files, wxArrayString& roots, wxArrayString& skipped)
{
    // Folder by folder, without recursion: a deep tree cannot exhaust the stack.
    std::vector<wxString> pending{folder};
    // The last entry is taken first and subfolders are pushed in reverse, so they come out in
    // natural order. With subfolders a and b, everything below a is listed before b.
    while (!pending.empty())
    {
        const wxString current = pending.back();
        pending.pop_back();
        wxArrayString inside, below;
        if (!ListEntries(current, wxDIR_FILES, inside) || !ListEntries(current, wxDIR_DIRS, below))
        {
            skipped.push_back(current);
            continue;
        }
        // `files` and `roots` grow together, so each file's starting folder has the same index.
        for (const wxString& path : inside)
            if (KindOf(path) == Kind::File)
            {
                files.push_back(path);
                roots.push_back(folder);
            }
        // A link to a folder could lead back up the tree: it is not followed.
        for (size_t i = below.size(); i-- > 0;)
            if (!IsLinkedFolder(below[i]))
                pending.push_back(below[i]);
    }
}

// Skips links and hidden folders as ExpandFolderTree does, and leaves the starting folder itself
// out of the count.
size_t CountSubfolders(const wxString& folder)
{
    size_t count = 0;
    std::vector<wxString> pending{folder};
    while (!pending.empty())
    {
        const wxString current = pending.back();
        pending.pop_back();
        wxArrayString below;
        // When a folder cannot be read, `below` stays empty: the folder has been counted by its
        // parent, but nothing beneath it is.
        ListEntries(current, wxDIR_DIRS, below);
        for (const wxString& path : below)
            if (!IsLinkedFolder(path))
            {
                ++count;
                pending.push_back(path);
            }
    }
    return count;
}
