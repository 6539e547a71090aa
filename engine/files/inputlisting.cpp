/*
 * Adds names the user hands over to a copy of the input list, either at once or on a detached
 * thread. ListInputs first turns the names into files as `check` says, then merges them into the
 * copy. IsQuickListing estimates beforehand whether that is little enough work to do directly.
 * InputListing runs ListInputs in the background and shares one State with its thread, so Result
 * may be read only after Finished has returned true.
 */
#include "engine/files/inputlisting.h"

#include "engine/files/naturalorder.h"

#include <wx/dir.h>
#include <wx/log.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/stat.h>

namespace
{
// Up to this many names and folder entries are listed on the window's own
// thread: well under a frame's time on a local disk.
constexpr size_t kQuickNames = 200;

bool IsFolder(const wxString& name)
{
    // stat follows links, so a link to a folder counts as one.
    struct stat info;
    return stat(name.fn_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The entries of `folder`, counted up to `limit`.
size_t EntriesUpTo(const wxString& folder, size_t limit)
{
    wxLogNull quiet;
    wxDir dir;
    if (!dir.Open(folder))
        return 0;
    size_t count = 0;
    wxString entry;
    for (bool more = dir.GetFirst(&entry, wxString(), wxDIR_FILES); more && count < limit; more = dir.GetNext(&entry))
        ++count;
    return count;
}
} // namespace

ListedInputs ListInputs(const wxArrayString& list, const wxArrayString& names, NameCheck check, ListOrder order,
                        ListingProgress* progress)
{
    ListedInputs listed;
    wxArrayString files;
    switch (check)
    {
        case NameCheck::Picked:
            files = names;
            NaturalSort(files);
            break;
        case NameCheck::RegularFiles:
            SplitRegularFiles(names, files, listed.skipped, progress);
            break;
        case NameCheck::Dropped:
            ExpandDroppedNames(names, files, listed.skipped, progress);
            break;
    }
    listed.list = list;
    listed.added =
        MergeInputFiles(listed.list, files, order == ListOrder::AddedAtTheEnd, &listed.duplicates, progress);
    return listed;
}

bool IsQuickListing(const wxArrayString& names, NameCheck check, size_t listed)
{
    size_t count = names.size() + listed;
    if (count > kQuickNames)
        return false;
    if (check != NameCheck::Dropped)
        return true;
    for (const wxString& name : names)
    {
        // `count` is at most kQuickNames here, so the limit is at least 1. It asks for one entry
        // more than still fits: at 150, up to 51 are counted, and 201 ends the check.
        if (IsFolder(name))
            count += EntriesUpTo(name, kQuickNames + 1 - count);
        if (count > kQuickNames)
            return false;
    }
    return true;
}

struct InputListing::State
{
    ListingProgress progress;
    mutable std::mutex mutex;
    mutable std::condition_variable ended;
    bool finished = false;
    ListedInputs result;
};

InputListing::InputListing(const wxArrayString& list, const wxArrayString& names, NameCheck check, ListOrder order)
    : m_state(std::make_shared<State>())
{
    // The thread holds its own copies and its own share of the state.
    std::thread([state = m_state, list = list, names = names, check, order] {
        // Runs without the mutex, so that Finished can poll in the meantime.
        ListedInputs result = ListInputs(list, names, check, order, &state->progress);
        std::lock_guard<std::mutex> lock(state->mutex);
        state->result = std::move(result);
        state->finished = true;
        state->ended.notify_all();
    }).detach();
}

InputListing::~InputListing()
{
    // Only asks the thread to stop; its share of the state keeps `progress` alive until it ends.
    m_state->progress.stop = true;
}

bool InputListing::Finished(std::chrono::milliseconds wait) const
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    // The predicate covers an end that came before the wait as well as spurious wake-ups.
    return m_state->ended.wait_for(lock, wait, [this] { return m_state->finished; });
}

size_t InputListing::Looked() const
{
    return m_state->progress.looked.load(std::memory_order_relaxed);
}

const ListedInputs& InputListing::Result() const
{
    // Needs no lock after Finished: the thread writes `result` before `finished`, under the same
    // mutex, and not again.
    return m_state->result;
}
