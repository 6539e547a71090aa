#ifndef QUORVID_LOCALMEDIA_H
#define QUORVID_LOCALMEDIA_H

// Opening an untrusted media file with libavformat so that only the local
// file itself is read: no protocol but "file", and no demuxer that follows
// a playlist or manifest to other files or URLs.

extern "C" {
#include <libavformat/avformat.h>
}

#include <string>

// Whether any of the comma-separated demuxer `names` follows references.
bool FollowsReferences(const char* names);
// libavutil's words for an error code.
std::string ErrorText(int code);
// The opened file (close with avformat_close_input), or null with `why`.
AVFormatContext* OpenLocalMedia(const std::string& path, std::string& why);

#endif
