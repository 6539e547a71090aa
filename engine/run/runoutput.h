#ifndef QUORVID_RUNOUTPUT_H
#define QUORVID_RUNOUTPUT_H

// What is kept of a run's output to say why it failed: a bounded tail of its
// last lines, and the one line of it that names the cause.

#include "engine/ffmpeg/linesplitter.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <deque>
#include <string>

// The last lines of a run's output (standard error and output together),
// fed raw bytes in pieces of any size. A carriage return starts the line
// again, as a terminal does, so ffmpeg's stats line takes one line however
// often it is rewritten. Memory stays bounded: at most kMaxLines lines of at
// most kMaxLineBytes each.
// A line of ffmpeg's output as text to show: UTF-8, or byte by byte when it
// is not valid UTF-8; control characters (a NUL among them, which would make
// GTK refuse a whole insertion) become U+FFFD.
wxString DecodeOutputLine(const std::string& bytes);

class OutputTail
{
public:
    static constexpr size_t kMaxLines = 24;
    static constexpr size_t kMaxLineBytes = 512;

    OutputTail();
    void Feed(const char* data, size_t size);
    // The kept lines, oldest first, the unfinished one last (if not empty),
    // as UTF-8 (or Latin-1 where a line is not UTF-8).
    wxArrayString Lines() const;
    wxString Text() const;  // Lines() joined with '\n'
    void Clear();

private:
    void AddLine(const std::string& line);

    std::deque<std::string> m_lines;
    LineSplitter m_splitter;
};

// ffmpeg's own words for why a run failed: the most telling line of the
// tail, or "" when none looks like an error. Lines naming a cause ("Unknown
// encoder 'x'", "...: No such file or directory", "...: Invalid data found
// when processing input", "Unrecognized option 'x'.", "No such filter")
// win over the generic ones after them ("Conversion failed!", "Error
// splitting the argument list: ...", "Error while processing ..."); stats,
// progress and summary lines never count. Among equals the last one wins.
wxString PickErrorLine(const wxArrayString& lines);
inline wxString PickErrorLine(const OutputTail& tail) { return PickErrorLine(tail.Lines()); }

#endif
