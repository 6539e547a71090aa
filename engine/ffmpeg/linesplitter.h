#ifndef QUORVID_LINESPLITTER_H
#define QUORVID_LINESPLITTER_H

// Cuts a byte stream (ffmpeg's output as it comes from a pipe) into lines.
// Fed in pieces of any size, it gives the same lines whichever way the
// bytes were split. A line feed always ends a line; the readers of ffmpeg's
// output differ only in what a carriage return does and in what happens to
// a line that goes on for longer than any they expect, so those are the
// options. Memory stays bounded by the longest line kept.
//
// The scan goes through runs of plain bytes at a time and calls the caller
// back once per line only, so a chatty run costs little.

#include <cstddef>
#include <string>

class LineSplitter
{
public:
    enum class Return
    {
        EndsLine,      // CR ends a line, as LF does (CR LF gives an empty line too)
        RestartsLine,  // as a terminal: what follows a CR writes the line anew
        Ignored        // CR is dropped, as if it were not there
    };
    enum class OverLong
    {
        Truncate,  // the first maxLine bytes are kept, the rest of the line dropped
        Drop,      // the whole line is dropped, up to and with its end
        Break      // a line is given as soon as it holds maxLine bytes; the rest
                   // goes on as the next line (a line end right after the limit
                   // then gives an empty line)
    };

    // `maxLine` is the longest line kept as it is (at least 1).
    LineSplitter(Return carriageReturn, size_t maxLine, OverLong overLong);

    // Calls `onLine(const std::string&)` for each line that ends in `data`,
    // without its line end. The string is valid during the call only.
    template <typename OnLine>
    void Feed(const char* data, size_t size, OnLine&& onLine)
    {
        const char* end = data + size;
        while (Take(data, end))
        {
            onLine(static_cast<const std::string&>(m_line));
            m_line.clear();
        }
    }

    // The line not ended yet, as it stands: after a CR that restarts the
    // line it still holds the old text until the next byte overwrites it,
    // as a terminal shows it; empty inside a line being dropped.
    const std::string& Current() const { return m_line; }
    // Forgets the unfinished line.
    void Clear();

private:
    // Reads from `data` on until a line is complete in m_line (true, with
    // `data` after it) or the bytes run out (false).
    bool Take(const char*& data, const char* end);

    std::string m_line;
    size_t m_maxLine;
    Return m_return;
    OverLong m_overLong;
    bool m_returnPending = false;  // RestartsLine: a CR came, no byte after it yet
    bool m_dropping = false;       // Drop: inside a line past the limit
};

#endif
