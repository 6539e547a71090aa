#ifndef QUORVID_FFMPEGLOCATOR_H
#define QUORVID_FFMPEGLOCATOR_H

#include <wx/filename.h>
#include <wx/string.h>

// The first executable regular file called `name` in the ':'-separated
// folders of pathList, the way the system's program search picks it;
// empty when there is none. A name with a slash is that path itself.
wxString FindExecutableOnPath(const wxString& name, const wxString& pathList);

// FFmpeg's HTML manual for the first "ffmpeg" in pathList: "../doc/ffmpeg-all.html"
// beside its folder, else Debian's "../share/doc/ffmpeg/manual/ffmpeg-all.html".
// Returns the first of these that exists; when none does, the first candidate
// (or an empty name when no ffmpeg is on the path), which does not exist.
wxFileName FindFfmpegHelpFile(const wxString& pathList);

#endif
