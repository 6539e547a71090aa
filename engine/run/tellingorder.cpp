/*
 * Queues tellings behind held places and runs them from the front as those are filled.
 */
#include "engine/run/tellingorder.h"

#include <utility>

void TellingOrder::Tell(std::function<void()> telling)
{
    if (m_queue.empty())
    {
        telling();
        return;
    }
    m_queue.push_back({std::move(telling), 0, false});
}

void TellingOrder::HoldPlace(size_t step)
{
    m_queue.push_back({nullptr, step, true});
}

void TellingOrder::Fill(size_t step, std::function<void()> telling)
{
    for (Entry& entry : m_queue)
        if (entry.held && entry.step == step)
        {
            entry.telling = std::move(telling);
            entry.held = false;
            // Tells nothing yet if an earlier place is still held: with 1 and 2 held, filling 2
            // waits until 1 is filled.
            Flush();
            return;
        }
    Tell(std::move(telling));
}

void TellingOrder::Flush()
{
    while (!m_queue.empty() && !m_queue.front().held)
    {
        std::function<void()> telling = std::move(m_queue.front().telling);
        // Popped before the call, so a telling that uses the queue finds itself already gone.
        m_queue.pop_front();
        telling();
    }
}
