#ifndef QUORVID_READERPROTOCOL_H
#define QUORVID_READERPROTOCOL_H

// What the media reader program and the window's process say to each
// other. A request is the bytes of one path as a netstring,
// "<length>:<bytes>,", so a name may hold any byte but NUL, line breaks
// and bytes that are not UTF-8 included; a leading "S" asks for the
// file's streams rather than its header's duration. An answer is one
// line: "ok <seconds>", "streams <seconds> <kind>:<codec>:<rate> ..." or
// "none <why>". Plain C++: the reader links no wx.

#include <string>
#include <vector>

// One stream of a media file as the reader found it.
struct MediaStream
{
    // 'v' video, 'p' a still picture (cover art), 'a' audio, 's'
    // subtitles, 'd' data, 'o' anything else.
    char kind = 'o';
    std::string codec;  // libavcodec's name, "none" when unknown
    double rate = 0;    // frames a second for video, 0 when unknown
};

// What a file holds: its streams and how long it plays.
struct MediaStreams
{
    double seconds = -1;  // negative: unknown
    std::vector<MediaStream> streams;
    std::string why;      // when the file could not be opened, libavformat's reason
    bool opened = false;

    bool Has(char kind) const;
    // The first video stream's frame rate, 0 when there is none.
    double VideoRate() const;
};

namespace ReaderProtocol
{
std::string Request(const std::string& path);
std::string StreamsRequest(const std::string& path);

enum class Taken
{
    Request,    // `path` holds the request taken off `buffer`
    Incomplete, // more bytes are needed
    Malformed   // `buffer` holds no request
};
Taken TakeRequest(std::string& buffer, std::string& path);
// The same, saying which request it is: true in `streams` for StreamsRequest.
Taken TakeRequest(std::string& buffer, std::string& path, bool& streams);

// A negative or non-finite `seconds` is "none" with `why`.
std::string Answer(double seconds, const std::string& why);
// Reads an answer line (without its line break); false when it is none.
bool ReadAnswer(const std::string& line, double& seconds, std::string& why);

// A streams request's answer: "none <why>" unless `media` was opened.
std::string StreamsAnswer(const MediaStreams& media);
// False (with `media.why`) for "none" or a line that is not an answer.
bool ReadStreamsAnswer(const std::string& line, MediaStreams& media);
// Writes all of `bytes` to `fd`, going on after a signal; false when the
// other end has gone. `socket`: sent without SIGPIPE (the reader's socket
// seen from the window's process), otherwise written (the reader's output).
bool WriteAll(int fd, const std::string& bytes, bool socket);
} // namespace ReaderProtocol

#endif
