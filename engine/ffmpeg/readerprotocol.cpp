#include "engine/ffmpeg/readerprotocol.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>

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
    return std::to_string(path.size()) + ":" + path + ",";
}

Taken TakeRequest(std::string& buffer, std::string& path)
{
    const size_t colon = buffer.find(':');
    if (colon == std::string::npos)
        return buffer.size() > 6 ? Taken::Malformed : Taken::Incomplete;
    size_t length = 0;
    const char* first = buffer.data();
    const auto parsed = std::from_chars(first, first + colon, length);
    if (colon == 0 || parsed.ptr != first + colon || parsed.ec != std::errc() || length > kLongestPath)
        return Taken::Malformed;
    if (buffer.size() < colon + 1 + length + 1)
        return Taken::Incomplete;
    if (buffer[colon + 1 + length] != ',')
        return Taken::Malformed;
    path.assign(buffer, colon + 1, length);
    buffer.erase(0, colon + 1 + length + 1);
    return Taken::Request;
}

std::string Answer(double seconds, const std::string& why)
{
    if (!(seconds >= 0) || !std::isfinite(seconds))
    {
        std::string line = "none " + why;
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

bool WriteAll(int fd, const std::string& bytes, bool socket)
{
    for (size_t done = 0; done < bytes.size();)
    {
        const char* from = bytes.data() + done;
        const size_t left = bytes.size() - done;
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
