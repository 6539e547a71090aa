#ifndef QUORVID_READERPROTOCOL_H
#define QUORVID_READERPROTOCOL_H

// What the media reader program and the window's process say to each
// other. A request is the bytes of one path as a netstring,
// "<length>:<bytes>,", so a name may hold any byte but NUL, line breaks
// and bytes that are not UTF-8 included. An answer is one line:
// "ok <seconds>" or "none <why>". Plain C++: the reader links no wx.

#include <string>

namespace ReaderProtocol
{
std::string Request(const std::string& path);

enum class Taken
{
    Request,    // `path` holds the request taken off `buffer`
    Incomplete, // more bytes are needed
    Malformed   // `buffer` holds no request
};
Taken TakeRequest(std::string& buffer, std::string& path);

// A negative or non-finite `seconds` is "none" with `why`.
std::string Answer(double seconds, const std::string& why);
// Reads an answer line (without its line break); false when it is none.
bool ReadAnswer(const std::string& line, double& seconds, std::string& why);

// Writes all of `bytes` to `fd`, going on after a signal; false when the
// other end has gone. `socket`: sent without SIGPIPE (the reader's socket
// seen from the window's process), otherwise written (the reader's output).
bool WriteAll(int fd, const std::string& bytes, bool socket);
} // namespace ReaderProtocol

#endif
