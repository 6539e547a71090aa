// Writing a whole request or answer between the window's process and the
// media reader, over the socket and the pipe they really use.
#include "engine/ffmpeg/readerprotocol.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace
{
struct Ends
{
    int read = -1;
    int write = -1;
    ~Ends()
    {
        if (read >= 0)
            close(read);
        if (write >= 0)
            close(write);
    }
};

// A socket pair (as the reader is started with) or a pipe.
void Open(bool socket, Ends& ends)
{
    int fds[2];
    if (socket)
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    else
        ASSERT_EQ(pipe(fds), 0);
    ends.read = fds[0];
    ends.write = fds[1];
}
} // namespace

// Far more than a pipe or socket buffer holds: the write goes on in parts
// while the other end reads, and every byte arrives in order.
TEST(ReaderProtocolWrite, WritesAllOfALongTextInParts)
{
    for (const bool socket : {true, false})
    {
        SCOPED_TRACE(socket ? "socket" : "pipe");
        Ends ends;
        Open(socket, ends);
        std::string text;
        for (int i = 0; text.size() < 1024 * 1024; ++i)
            text += std::to_string(i) + ",";
        std::string received;
        std::thread reader([&] {
            char chunk[4096];
            for (ssize_t n; (n = ::read(ends.read, chunk, sizeof chunk)) > 0;)
                received.append(chunk, static_cast<size_t>(n));
        });
        const bool written = ReaderProtocol::WriteAll(ends.write, text, socket);
        close(ends.write);
        ends.write = -1;
        reader.join();
        EXPECT_TRUE(written);
        EXPECT_EQ(received, text);
    }
}

// A reader that has gone is an ended write, not a SIGPIPE that would end
// the window's process with it.
TEST(ReaderProtocolWrite, ASocketWhosePeerHasGoneFailsWithoutASignal)
{
    Ends ends;
    Open(true, ends);
    close(ends.read);
    ends.read = -1;
    EXPECT_FALSE(ReaderProtocol::WriteAll(ends.write, std::string(100000, 'x'), true));
}
