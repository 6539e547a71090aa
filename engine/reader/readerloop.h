#ifndef QUORVID_READERLOOP_H
#define QUORVID_READERLOOP_H

// The media reader program's life: it answers the requests on its
// standard input, one at a time, on its standard output, and ends when its
// input closes or the process that started it ends.

#include "engine/ffmpeg/readerprotocol.h"
#include "engine/reader/headerduration.h"

#include <functional>

// Makes this process fit to read untrusted files: it dies with the process
// `parent` that started it, holds at most `memoryLimit` bytes of address
// space, and keeps no descriptor but its standard ones. False when `parent`
// has gone already.
bool PrepareReaderProcess(long parent, unsigned long long memoryLimit);

using DurationRead = std::function<HeaderDuration(const std::string& path)>;
using StreamsRead = std::function<MediaStreams(const std::string& path)>;

// Serves until standard input closes; returns the exit status. Without
// `streams`, streams requests are read by ReadMediaStreams.
int ServeRequests(const DurationRead& read, const StreamsRead& streams = StreamsRead());

#endif
