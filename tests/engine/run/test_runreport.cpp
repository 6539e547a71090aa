/*
 * Holds the text line and the JSON record made from a FileReport against exact strings, above all
 * for file names with line breaks, quotes or bytes that are not UTF-8. Names are built with a
 * conversion that keeps invalid bytes, and each test first installs the same conversion as
 * wxConvFileName.
 */
#include "engine/run/runreport.h"

#include <gtest/gtest.h>

#include <wx/strconv.h>

namespace
{
wxString Name(const std::string& bytes)
{
    // Maps an invalid byte such as FF to a private-use character; a strict conversion would fail
    // and leave the name empty.
    static wxMBConvUTF8 names(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return wxString(bytes.c_str(), names);
}

struct ConvFileName
{
    ConvFileName() : previous(wxConvFileName) { wxConvFileName = &names; }
    // Puts the old pointer back before the member `names` is destroyed, so the global never points
    // at a dead object.
    ~ConvFileName() { wxConvFileName = previous; }
    wxMBConvUTF8 names{wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA};
    wxMBConv* previous;
};
}  // namespace

TEST(RunReport, OneLineAFileAsTheWindowShowsIt)
{
    ConvFileName conv;
    // A line break becomes a space in a reason but a visible \x0A in a name.
    const struct
    {
        FileReport report;
        std::string line;
    } cases[] = {
        {{Name("/in/a b.mp4"), "/out/a b_x.mkv", FileReport::Done, ""}, "/in/a b.mp4: Done\n"},
        {{Name("/in/x.mp4"), "", FileReport::Failed, "x.mp4: Invalid data\nfound"},
         "/in/x.mp4: Failed: x.mp4: Invalid data found\n"},
        {{Name("/in/y.mp4"), "/out/y.mkv", FileReport::Skipped, ""}, "/in/y.mp4: Skipped\n"},
        {{Name("/in/z.mp4"), "", FileReport::Stopped, ""}, "/in/z.mp4: Stopped\n"},
        // A line break in a name is shown, not written: the line stays one.
        {{Name("/in/two\nlines.mp4"), "", FileReport::Done, ""}, "/in/two\\x0Alines.mp4: Done\n"},
        {{Name("/in/bad\xFF.mp4"), "", FileReport::Done, ""}, "/in/bad\\xFF.mp4: Done\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportLine(c.report), c.line);
}

TEST(RunReport, JsonRecordsEscapeWhatJsonMust)
{
    ConvFileName conv;
    const FileReport report{Name("/in/say \"hi\"\\\n\x01.mp4"), Name("/out/\xC3\xA9.mkv"), FileReport::Failed,
                            "it\nbroke"};
    EXPECT_EQ(ReportJson(report),
              "{\"file\":\"/in/say \\\"hi\\\"\\\\\\u000a\\u0001.mp4\",\"output\":\"/out/\xC3\xA9.mkv\","
              "\"status\":\"failed\",\"reason\":\"it broke\"}\n");
    const FileReport done{"/a", "/b", FileReport::Done, ""};
    EXPECT_EQ(ReportJson(done), "{\"file\":\"/a\",\"output\":\"/b\",\"status\":\"done\",\"reason\":\"\"}\n");
}
