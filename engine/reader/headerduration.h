#ifndef QUORVID_HEADERDURATION_H
#define QUORVID_HEADERDURATION_H

// A media file's duration, read from its container header with libavformat
// (the streams are probed only when the header does not tell). Only the
// local file itself is opened: no protocol but "file", and no demuxer that
// follows a playlist or manifest to other files or URLs.

#include <string>

struct HeaderDuration
{
    double seconds = -1; // negative: none
    std::string why;     // when there is none, libavformat's reason
};

// `path` is the file's name as the file system has it, any bytes.
HeaderDuration ReadHeaderDuration(const std::string& path);

#endif
