#ifndef QUORVID_CONCATCHECK_H
#define QUORVID_CONCATCHECK_H

// ffmpeg's concat demuxer skips an input it cannot open, goes on with what
// it has and exits 0: the joined file then silently lacks that input. Its
// own log line is the only sign:
//   [concat @ 0x55e439805940] Impossible to open '/tmp/clips/c.mp4'

#include <wx/string.h>

#include <string>

// The input named by such a line of ffmpeg's output (without its line
// end), or "" for any other line.
wxString UnopenedConcatInput(const std::string& line);

#endif
