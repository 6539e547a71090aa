// Lines of ffmpeg's concat list: every path must come back exactly as it is
// when ffmpeg reads the list, and a path no line can hold is refused.

#include "engine/files/concatlist.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
wxString W(const std::string& s) { return wxString::FromUTF8(s); }

TEST(ConcatList, QuoteIsClosedEscapedAndReopened)
{
    wxString line;
    ASSERT_TRUE(MakeConcatListLine("/v/it's.mp4", line));
    EXPECT_EQ(line, "file '/v/it'\\''s.mp4'\n");
    ASSERT_TRUE(MakeConcatListLine("/v/C.mp4", line));
    EXPECT_EQ(line, "file '/v/C.mp4'\n");
}

TEST(ConcatList, PathWithLineBreakIsRefused)
{
    for (const char* bad : {"/v/two\nlines.mp4", "/v/cr\r.mp4"})
    {
        SCOPED_TRACE(bad);
        wxString line = "untouched";
        EXPECT_FALSE(MakeConcatListLine(bad, line));

        wxArrayString paths;
        paths.push_back("/v/a.mp4");
        paths.push_back(bad);
        paths.push_back("/v/b.mp4");
        wxString list, badPath;
        EXPECT_FALSE(MakeConcatList(paths, list, badPath));
        EXPECT_EQ(badPath, bad);
    }
}

// ffmpeg itself reads the list: each clip is joined in full, whatever its name.
TEST(ConcatList, FfmpegReadsEveryNameBack)
{
    TempDir dir;
    const double clipSeconds = 1.0;
    MakeClip(dir / "source.mp4", clipSeconds);
    const std::string clip = ReadFile(dir / "source.mp4");
    const std::vector<std::string> names = {
        "it's.mp4",       "''double''.mp4", "back\\slash.mp4", "say \"hi\".mp4", "$HOME `id`.mp4",
        "a;b&c|d #e.mp4", "-lead.mp4",      "Ünïcødé 日本.mp4", "ends with '.mp4'",
    };
    wxArrayString paths;
    for (const std::string& name : names)
    {
        WriteFile(dir / name, clip);
        paths.push_back(W(dir / name));
    }
    wxString list, badPath;
    ASSERT_TRUE(MakeConcatList(paths, list, badPath)) << badPath;
    WriteFile(dir / "list.txt", list.utf8_string());

    const ProgramResult r = RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-safe", "0", "-f", "concat",
                                        "-i", dir / "list.txt", "-c", "copy", "-y", dir / "joined.mp4"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const double joined = ProbeDuration(dir / "joined.mp4");
    EXPECT_NEAR(joined, clipSeconds * names.size(), 0.2);
}
}
