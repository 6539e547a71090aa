/*
 * Cuts a byte stream into lines, keeping the unfinished line in m_line from one piece to the next.
 * Feed calls Take until the bytes run out; each true means that m_line is complete, and Feed
 * clears it before calling again. The two flags carry a carriage return not acted on yet, or a
 * line being dropped, over the gap between pieces.
 */
#include "engine/ffmpeg/linesplitter.h"

#include <algorithm>

LineSplitter::LineSplitter(Return carriageReturn, size_t maxLine, OverLong overLong)
    : m_maxLine(std::max<size_t>(maxLine, 1)), m_return(carriageReturn), m_overLong(overLong)
{
}

void LineSplitter::Clear()
{
    m_line.clear();
    m_returnPending = false;
    m_dropping = false;
}

bool LineSplitter::Take(const char*& data, const char* end)
{
    while (data < end)
    {
        const char c = *data;
        if (c == '\n' || (c == '\r' && m_return == Return::EndsLine))
        {
            ++data;
            // A CR right before this LF restarts nothing: with RestartsLine, "50%", CR, LF still
            // gives "50%".
            m_returnPending = false;
            if (!m_dropping)
                return true;
            m_dropping = false;
            continue;
        }
        if (c == '\r')
        {
            ++data;
            m_returnPending = m_return == Return::RestartsLine;
            continue;
        }

        // A run of plain bytes is taken in one go.
        const char* stop = data + 1;
        while (stop < end && *stop != '\n' && *stop != '\r')
            ++stop;
        if (m_returnPending)
        {
            // The line starts again, and with it any limit it had passed.
            m_line.clear();
            m_returnPending = false;
            m_dropping = false;
        }
        if (m_dropping)
        {
            data = stop;
            continue;
        }
        const size_t run = static_cast<size_t>(stop - data);
        // m_line never holds more than m_maxLine bytes, so this subtraction cannot wrap round.
        const size_t room = m_maxLine - m_line.size();
        switch (m_overLong)
        {
        case OverLong::Truncate:
            m_line.append(data, std::min(run, room));
            break;
        case OverLong::Drop:
            if (run > room)
            {
                m_line.clear();
                m_dropping = true;
            }
            else
            {
                m_line.append(data, run);
            }
            break;
        case OverLong::Break:
            // With a limit of 4, "abcdef" and a line feed give "abcd" here and "ef" at the line
            // feed.
            if (run >= room)
            {
                m_line.append(data, room);
                data += room;
                return true;
            }
            m_line.append(data, run);
            break;
        }
        data = stop;
    }
    return false;
}
