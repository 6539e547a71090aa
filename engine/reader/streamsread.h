#ifndef QUORVID_STREAMSREAD_H
#define QUORVID_STREAMSREAD_H

// A media file's streams (kind, codec, frame rate) and duration, as the
// check of a finished output reads them; opened as OpenLocalMedia opens.

#include "engine/ffmpeg/readerprotocol.h"

#include <string>

MediaStreams ReadMediaStreams(const std::string& path);

#endif
