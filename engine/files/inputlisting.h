#ifndef QUORVID_INPUTLISTING_H
#define QUORVID_INPUTLISTING_H

// Listing the names the user hands over as input files: each name looked
// at, folders expanded, second names of a listed file left out, the list
// put in natural order. For thousands of names that takes longer than a
// window may stop answering, so InputListing does it on a thread of its own.

#include "engine/files/inputfiles.h"

#include <wx/arrstr.h>

#include <chrono>
#include <memory>
#include <vector>

// How the names handed over are taken.
enum class NameCheck
{
    Picked,        // picked in a file chooser: taken as they are, in natural order
    RegularFiles,  // named on the command line: what is no regular file is skipped
    Dropped,       // dropped: a folder stands for the regular files inside it
};

// How the list is ordered after the names are added.
enum class ListOrder
{
    Natural,       // the whole list in natural order
    AddedAtTheEnd, // the user arranged the list: additions go after it
};

struct ListedInputs
{
    wxArrayString list;   // the whole list with the additions
    wxArrayString added;  // the entries added, in the order given
    wxArrayString skipped;
    std::vector<DuplicateName> duplicates;
};

// Adds `names` to `list` as `check` and `order` say (MergeInputFiles).
ListedInputs ListInputs(const wxArrayString& list, const wxArrayString& names, NameCheck check, ListOrder order,
                        ListingProgress* progress = nullptr);

// Whether listing `names` is quick enough for the window's own thread: few
// names, and folders among them that hold few entries.
bool IsQuickListing(const wxArrayString& names, NameCheck check, size_t listed);

// ListInputs on a thread of its own. Nothing waits for the thread: dropped
// before it ends, the listing stops at its next name and its result goes.
class InputListing
{
public:
    InputListing(const wxArrayString& list, const wxArrayString& names, NameCheck check, ListOrder order);
    ~InputListing();
    InputListing(const InputListing&) = delete;
    InputListing& operator=(const InputListing&) = delete;

    // Waits up to `wait` for the end; true once the listing has ended.
    bool Finished(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) const;
    // How many names and folder entries it has looked at so far.
    size_t Looked() const;
    // The result, once Finished.
    const ListedInputs& Result() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

#endif
