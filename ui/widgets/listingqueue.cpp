/*
 * Requests wait in one deque, and the front one stays there while it is being listed, so a
 * non-empty deque means busy. StartFront() takes a snapshot of the list, then either lists on the
 * spot or leaves the work to m_running and returns; from there the timer's OnPoll() carries on.
 * Both ways end in FinishFront(), which removes the request and passes the result to its callback.
 */
#include "ui/widgets/listingqueue.h"

#include <utility>

namespace
{
// How often a long listing is looked at (and its progress shown).
constexpr int kPollMs = 30;
} // namespace

ListingQueue::ListingQueue(Hooks hooks) : m_hooks(std::move(hooks))
{
    m_poll.SetOwner(this);
    Bind(wxEVT_TIMER, &ListingQueue::OnPoll, this, m_poll.GetId());
}

ListingQueue::~ListingQueue()
{
    m_poll.Stop();
}

void ListingQueue::Add(const wxArrayString& names, NameCheck check, bool replace, Apply apply)
{
    Request request;
    request.names = names;
    request.check = check;
    request.replace = replace;
    request.apply = std::move(apply);
    Queue(std::move(request));
}

void ListingQueue::Sort(Apply apply)
{
    Request request;
    request.sort = true;
    request.apply = std::move(apply);
    Queue(std::move(request));
}

void ListingQueue::Queue(Request request)
{
    m_requests.push_back(std::move(request));
    // With more than one queued, an earlier request is ahead and its end leads here; with
    // m_starting set, the loop in StartFront() is still on the stack and picks this one up.
    if (m_requests.size() == 1 && !m_starting)
        StartFront();
}

void ListingQueue::Forget()
{
    m_poll.Stop();
    m_running.reset();
    m_requests.clear();
    Report(false);
}

void ListingQueue::StartFront()
{
    // A request added while one is applied waits for this loop.
    m_starting = true;
    struct Done
    {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_starting};
    while (!m_requests.empty())
    {
        Request& front = m_requests.front();
        // A sort has no names and replaces nothing, so its base is the whole current list.
        front.base = front.replace ? wxArrayString() : m_hooks.list();
        front.order = front.sort ? ListOrder::Natural : m_hooks.order();
        if (!IsQuickListing(front.names, front.check, front.base.size()))
        {
            m_running.reset(new InputListing(front.base, front.names, front.check, front.order));
            m_poll.Start(kPollMs);
            Report(true);
            return;
        }
        FinishFront(ListInputs(front.base, front.names, front.check, front.order));
    }
}

void ListingQueue::OnPoll(wxTimerEvent&)
{
    if (!m_running || m_requests.empty())
        return;
    if (!m_running->Finished())
    {
        Report(true);
        return;
    }
    m_poll.Stop();
    // Moved to a local so that the callback may call Forget() or start another listing while this
    // one's result is in use.
    const std::unique_ptr<InputListing> ended = std::move(m_running);
    const Request& front = m_requests.front();
    // The user changed the list meanwhile: listed again against it.
    if (!front.replace && (front.base != m_hooks.list() || (!front.sort && front.order != m_hooks.order())))
    {
        StartFront();
        return;
    }
    FinishFront(ended->Result());
    StartFront();
    if (m_requests.empty())
        Report(false);
}

void ListingQueue::Report(bool listing)
{
    if (m_hooks.progress)
        m_hooks.progress(listing, listing && m_running ? m_running->Looked() : 0);
}

void ListingQueue::FinishFront(const ListedInputs& result)
{
    // Taken out and popped before the call, so that the callback can add requests or call Forget()
    // without disturbing its own.
    const Apply apply = std::move(m_requests.front().apply);
    m_requests.pop_front();
    apply(result);
}
