/*
 * Writes and reads both sides of the talk with the reader. A request is a path with its byte
 * length in front, marked with an S when the streams are wanted as well; an answer is a single
 * text line starting with "ok", "none" or "streams". TakeRequest works on a buffer that the caller
 * keeps filling, while ReadAnswer and ReadStreamsAnswer take a whole line without its line feed.
 * Numbers go through to_chars and from_chars both ways.
 */
#include "engine/ffmpeg/readerprotocol.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <sstream>

bool MediaStreams::Has(char kind) const
{
    for (const MediaStream& stream : streams)
        if (stream.kind == kind)
            return true;
    return false;
}

// The first video stream decides; 0 means there is none or that its rate is unknown.
double MediaStreams::VideoRate() const
{
    for (const MediaStream& stream : streams)
        if (stream.kind == 'v')
            return stream.rate;
    return 0;
}

namespace ReaderProtocol
{
namespace
{
// Longer than any path the kernel takes, short enough that a wrong length
// is not waited for.
const size_t kLongestPath = 1 << 16;
}

std::string Request(const std::string& path)
{
    // "/a.mp4" becomes "6:/a.mp4,". As the length is given, the path may itself hold commas,
    // colons or line breaks.
    return std::to_string(path.size()) + ":" + path + ",";
}

std::string StreamsRequest(const std::string& path)
{
    return "S" + Request(path);
}

namespace
{
// The netstring that starts at `from` in `buffer`, taken off with what
// comes before it.
Taken TakeNetstring(std::string& buffer, size_t from, std::string& path)
{
    const size_t colon = buffer.find(':', from);
    // kLongestPath has five digits, so more than six bytes without a colon cannot be the start of
    // a valid length.
    if (colon == std::string::npos)
        return buffer.size() - from > 6 ? Taken::Malformed : Taken::Incomplete;
    size_t length = 0;
    const char* first = buffer.data() + from;
    const char* last = buffer.data() + colon;
    const auto parsed = std::from_chars(first, last, length);
    // Refuses a missing length (":"), stray characters ("12x:") and numbers too big for size_t,
    // before the length is used in any sum.
    if (colon == from || parsed.ptr != last || parsed.ec != std::errc() || length > kLongestPath)
        return Taken::Malformed;
    // "3:abc," has its colon at 1 and needs 1 + 1 + 3 + 1 = 6 bytes. Until they are there the
    // buffer is left untouched, so the caller can append and try again.
    if (buffer.size() < colon + 1 + length + 1)
        return Taken::Incomplete;
    if (buffer[colon + 1 + length] != ',')
        return Taken::Malformed;
    path.assign(buffer, colon + 1, length);
    // Bytes after the comma belong to the next request and stay.
    buffer.erase(0, colon + 1 + length + 1);
    return Taken::Request;
}
} // namespace

// For callers that serve plain requests only: a complete streams request is taken off the buffer
// but reported as Malformed.
Taken TakeRequest(std::string& buffer, std::string& path)
{
    bool streams = false;
    const Taken taken = TakeRequest(buffer, path, streams);
    return taken == Taken::Request && streams ? Taken::Malformed : taken;
}

Taken TakeRequest(std::string& buffer, std::string& path, bool& streams)
{
    // A length starts with a digit, so the S cannot be mistaken for one. The flag is set even when
    // the result is Incomplete.
    streams = !buffer.empty() && buffer[0] == 'S';
    return TakeNetstring(buffer, streams ? 1 : 0, path);
}

std::string Answer(double seconds, const std::string& why)
{
    // Written as a negation so that NaN, which fails every comparison, lands here too.
    if (!(seconds >= 0) || !std::isfinite(seconds))
    {
        std::string line = "none " + why;
        // A line break inside the reason would end the answer early, as Ask cuts at the first one.
        for (char& c : line)
            if (c == '\n' || c == '\r')
                c = ' ';
        return line + "\n";
    }
    char number[64];
    // to_chars ignores the locale: a German reader still writes a point.
    const auto written = std::to_chars(number, number + sizeof number, seconds);
    return "ok " + std::string(number, written.ptr) + "\n";
}

bool ReadAnswer(const std::string& line, double& seconds, std::string& why)
{
    seconds = -1;
    why.clear();
    if (line.compare(0, 3, "ok ") == 0)
    {
        const char* first = line.data() + 3;
        const char* last = line.data() + line.size();
        double value = -1;
        const auto parsed = std::from_chars(first, last, value);
        // from_chars also accepts "inf" and "nan", hence isfinite; the pointer check refuses
        // trailing text such as "12.5s".
        if (parsed.ec == std::errc() && parsed.ptr == last && value >= 0 && std::isfinite(value))
        {
            seconds = value;
            return true;
        }
        why = "unreadable answer";
        return false;
    }
    if (line.compare(0, 5, "none ") == 0)
        why = line.substr(5);
    else
        why = "unreadable answer";
    return false;
}
// A file of 12.5 s with two streams gives "streams 12.5 v:h264:25 a:aac:0". An unknown duration is
// sent as -1 and an unknown rate as 0, so the streams still get through.
std::string StreamsAnswer(const MediaStreams& media)
{
    if (!media.opened)
        return Answer(-1, media.why);
    char number[64];
    const double seconds = media.seconds >= 0 && std::isfinite(media.seconds) ? media.seconds : -1;
    std::string line = "streams " + std::string(number, std::to_chars(number, number + sizeof number, seconds).ptr);
    for (const MediaStream& stream : media.streams)
    {
        const double rate = stream.rate > 0 && std::isfinite(stream.rate) ? stream.rate : 0;
        std::string codec = stream.codec.empty() ? "none" : stream.codec;
        // Spaces part the streams and colons their fields, so neither may appear in a codec name.
        for (char& c : codec)
            if (c == ' ' || c == ':' || c == '\n' || c == '\r')
                c = '_';
        line += ' ';
        line += stream.kind;
        line += ":" + codec + ":" + std::string(number, std::to_chars(number, number + sizeof number, rate).ptr);
    }
    return line + "\n";
}

namespace
{
bool ReadNumber(const std::string& text, double& value)
{
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    return parsed.ec == std::errc() && parsed.ptr == text.data() + text.size() && std::isfinite(value);
}

bool ReadStream(const std::string& word, MediaStream& stream)
{
    // In "v:h264:25" the last colon is at 6: the rate is "25" and the codec the 4 characters from
    // 2. The checks run in order, so the rate is cut out only once a second colon is certain.
    const size_t second = word.rfind(':');
    if (word.size() < 5 || word[1] != ':' || second <= 2 || !ReadNumber(word.substr(second + 1), stream.rate))
        return false;
    stream.kind = word[0];
    stream.codec = word.substr(2, second - 2);
    return true;
}
} // namespace

bool ReadStreamsAnswer(const std::string& line, MediaStreams& media)
{
    media = MediaStreams();
    if (line.compare(0, 8, "streams ") != 0)
    {
        double ignored = 0;
        ReadAnswer(line, ignored, media.why);
        // An "ok" line leaves no reason behind, yet it is no answer to a streams request.
        if (media.why.empty())
            media.why = "unreadable answer";
        return false;
    }
    std::istringstream words(line.substr(8));
    std::string word;
    if (!(words >> word) || !ReadNumber(word, media.seconds))
    {
        media.why = "unreadable answer";
        return false;
    }
    while (words >> word)
    {
        MediaStream stream;
        if (!ReadStream(word, stream))
        {
            // One bad word discards the streams already read, so a caller never sees half a list.
            media = MediaStreams();
            media.why = "unreadable answer";
            return false;
        }
        media.streams.push_back(stream);
    }
    media.opened = true;
    return true;
}

bool WriteAll(int fd, const std::string& bytes, bool socket)
{
    for (size_t done = 0; done < bytes.size();)
    {
        const char* from = bytes.data() + done;
        const size_t left = bytes.size() - done;
        // Either call may take only part of the bytes; the loop sends the rest from where it
        // stopped.
        const ssize_t n = socket ? send(fd, from, left, MSG_NOSIGNAL) : write(fd, from, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}
} // namespace ReaderProtocol
