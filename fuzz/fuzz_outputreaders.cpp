// The readers of ffmpeg's output (progress records, input durations, the
// kept tail of its log, a join's unopened input): the same bytes, whole or
// split at any points, give the same records, lines and answers. The first
// bytes of the input choose where it is split.
#include "fuzz/common.h"

#include "engine/job/concatcheck.h"
#include "engine/ffmpeg/ffmpegprogress.h"
#include "engine/run/runoutput.h"

#include <cstring>

namespace
{
struct Readers
{
    std::vector<FfmpegProgress> records;
    FfmpegProgressReader progress{[this](const FfmpegProgress& record) { records.push_back(record); }};
    FfmpegDurationReader durations;
    OutputTail tail;
    ConcatOpenCheck concat;

    void Feed(const char* data, size_t size)
    {
        progress.Feed(data, size);
        durations.Feed(data, size);
        tail.Feed(data, size);
        concat.Feed(data, size);
    }
};

bool Same(const FfmpegProgress& a, const FfmpegProgress& b)
{
    // Bitwise, so that two NaNs (or two -0.0) read the same way agree.
    return std::memcmp(&a.outTime, &b.outTime, sizeof a.outTime) == 0 &&
           std::memcmp(&a.speed, &b.speed, sizeof a.speed) == 0 && a.totalSize == b.totalSize &&
           a.frame == b.frame && a.ended == b.ended;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    // A small generator seeded from the first bytes picks the pieces' sizes.
    uint32_t seed = data[0] | (data[1] << 8) | (data[2] << 16) | (uint32_t(data[3]) << 24);
    const char* text = reinterpret_cast<const char*>(data + 4);
    const size_t length = size - 4;

    Readers whole, pieces;
    whole.Feed(text, length);
    for (size_t at = 0; at < length;)
    {
        seed = seed * 1103515245u + 12345u;
        const size_t piece = std::min(length - at, size_t(1 + (seed >> 16) % 64));
        pieces.Feed(text + at, piece);
        at += piece;
    }

    if (whole.records.size() != pieces.records.size())
        abort();
    for (size_t i = 0; i < whole.records.size(); ++i)
        if (!Same(whole.records[i], pieces.records[i]))
            abort();
    const std::vector<double>& a = whole.durations.Durations();
    const std::vector<double>& b = pieces.durations.Durations();
    if (a.size() != b.size() || (!a.empty() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) != 0))
        abort();
    if (whole.durations.BannerOver() != pieces.durations.BannerOver())
        abort();
    if (whole.tail.Lines() != pieces.tail.Lines())
        abort();
    if (whole.concat.Failure() != pieces.concat.Failure())
        abort();
    return 0;
}
