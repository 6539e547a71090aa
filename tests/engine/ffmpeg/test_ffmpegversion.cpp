// The About box's line about the ffmpeg in use.

#include "engine/ffmpeg/ffmpegversion.h"

#include <gtest/gtest.h>

// Checks the two steps behind the text: FfmpegVersionLine trims the output down to its first line
// with words in it, and FfmpegInUseText joins that line to the program's path.
TEST(FfmpegVersion, FirstLineOfTheOutputAndTheAboutText)
{
    const std::pair<const char*, const char*> lines[] = {
        {"ffmpeg version 5.1.6-0+deb12u1 Copyright (c) 2000-2024 the FFmpeg developers\nbuilt with gcc 12\n",
         "ffmpeg version 5.1.6-0+deb12u1 Copyright (c) 2000-2024 the FFmpeg developers"},
        {"\n  ffmpeg version n7.0  \r\nconfiguration: ...", "ffmpeg version n7.0"},
        {"", ""},
        {"   \n", ""},
    };
    for (const auto& c : lines)
        EXPECT_EQ(FfmpegVersionLine(c.first), c.second) << '"' << c.first << '"';

    EXPECT_EQ(FfmpegInUseText("/usr/bin/ffmpeg", "ffmpeg version 5.1.6"),
              "ffmpeg in use: /usr/bin/ffmpeg\nffmpeg version 5.1.6");
    // A path with an empty version line means ffmpeg was found but told nothing usable.
    EXPECT_EQ(FfmpegInUseText("/opt/ff/ffmpeg", ""), "ffmpeg in use: /opt/ff/ffmpeg\n(its version could not be read)");
    EXPECT_EQ(FfmpegInUseText("", ""), "ffmpeg in use: none found on PATH");
}
