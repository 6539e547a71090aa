#ifndef QUORVID_LISTINGQUEUE_H
#define QUORVID_LISTINGQUEUE_H

#include "engine/files/inputlisting.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <deque>
#include <functional>
#include <memory>

// The window's side of listing input files: each request (files picked,
// dropped, named on the command line, Sort by name) is listed in the order
// it came, after the one before has been applied. A quick one is listed and
// applied at once; a long one runs on a thread of its own (InputListing)
// while the window answers, reports how far it has got and is applied from
// the event loop. A list that changed meanwhile is listed against again, so
// that nothing the user did is lost or reordered.
class ListingQueue : public wxEvtHandler
{
public:
    struct Hooks
    {
        // The list as it is now, and how additions are ordered.
        std::function<wxArrayString()> list;
        std::function<ListOrder()> order;
        // Whether a long listing goes on, and how many names it has looked
        // at so far; called as one starts, now and then, and as the last ends.
        std::function<void(bool listing, size_t looked)> progress;
    };
    using Apply = std::function<void(const ListedInputs&)>;

    explicit ListingQueue(Hooks hooks);
    ~ListingQueue() override;

    // Lists `names` as `check` says and hands the result to `apply`: at once
    // when that is quick and nothing is waiting, else later. `replace`: the
    // names replace the list instead of joining it. `order`: the order to
    // put the list in, instead of the hooks'.
    void Add(const wxArrayString& names, NameCheck check, bool replace, Apply apply);
    void Sort(Apply apply);
    // A listing runs or waits.
    bool Busy() const { return !m_requests.empty(); }
    // Forgets every request not applied yet (the list was emptied).
    void Forget();

private:
    struct Request
    {
        wxArrayString names;
        NameCheck check = NameCheck::Picked;
        bool replace = false;
        bool sort = false;
        Apply apply;
        // What the listing started from.
        wxArrayString base;
        ListOrder order = ListOrder::Natural;
    };

    void Queue(Request request);
    // Starts the request in front; applies it at once where it is quick.
    void StartFront();
    void OnPoll(wxTimerEvent& event);
    void FinishFront(const ListedInputs& result);
    void Report(bool listing);

    Hooks m_hooks;
    std::deque<Request> m_requests;
    std::unique_ptr<InputListing> m_running;
    wxTimer m_poll;
    bool m_starting = false;
};

#endif
