#ifndef QUORVID_CONCATCHECK_H
#define QUORVID_CONCATCHECK_H

// ffmpeg's concat demuxer skips an input it cannot open, goes on with what
// it has and exits 0: the joined file then silently lacks that input. Its
// own log line is the only sign:
//   [concat @ 0x55e439805940] Impossible to open '/tmp/clips/c.mp4'

#include "engine/ffmpeg/linesplitter.h"
#include "engine/run/outputcheck.h"

#include <wx/string.h>

#include <string>

// The input named by such a line of ffmpeg's output (without its line
// end), or "" for any other line.
wxString UnopenedConcatInput(const std::string& line);

// A join's check: watches its output (lines ending at LF or CR, the stats
// line's CR included) for the first input the concat demuxer could not
// open. Failure() names it, "Impossible to open '<input>'", counting a last
// line without a line end too; "" when every input was opened.
class ConcatOpenCheck : public RunOutputCheck
{
public:
    ConcatOpenCheck();
    void Feed(const char* data, size_t size) override;
    wxString Failure() override;

private:
    LineSplitter m_lines;
    wxString m_unopened;  // the first one named by an ended line
};

#endif
