#include "engine/ffmpeg/ffmpeglocator.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// Since mkdir makes one level only, each parent is made first: "/t/first/bin" gives "/t",
// "/t/first", then the whole path after the loop. The search starts at 1 to pass over the root
// slash. Results are ignored, as parents often exist already.
void MakeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755);
    mkdir(path.c_str(), 0755);
}

// <root>/<name>/bin/ffmpeg, with the manual at <root>/<name>/<manual> when given.
std::string MakeInstall(const TempDir& root, const std::string& name, const std::string& manual)
{
    const std::string top = root / name;
    MakeFolders(top + "/bin");
    WriteStandInFfmpeg(top + "/bin", 0);
    if (!manual.empty())
    {
        const std::string file = top + "/" + manual;
        MakeFolders(file.substr(0, file.rfind('/')));
        WriteFile(file, "<html></html>");
    }
    return top;
}
}

TEST(FfmpegLocator, ManualBesideTheFirstFfmpegOnPath)
{
    TempDir root;
    const std::string first = MakeInstall(root, "first", "doc/ffmpeg-all.html");
    const std::string second = MakeInstall(root, "second", "doc/ffmpeg-all.html");
    struct Case
    {
        const char* name;
        std::string path;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"first wins", first + "/bin:" + second + "/bin", first + "/doc/ffmpeg-all.html"},
        {"order decides", second + "/bin:" + first + "/bin", second + "/doc/ffmpeg-all.html"},
        {"trailing slash", first + "/bin/:" + second + "/bin", first + "/doc/ffmpeg-all.html"},
        {"empty entries skipped", "::" + second + "/bin", second + "/doc/ffmpeg-all.html"},
    };
    for (const Case& c : cases)
    {
        const wxFileName found = FindFfmpegHelpFile(wxString::FromUTF8(c.path));
        EXPECT_TRUE(found.FileExists()) << c.name;
        EXPECT_EQ(std::string(found.GetFullPath().utf8_str()), c.expected) << c.name;
    }
}

TEST(FfmpegLocator, DebianManualLocationIsFound)
{
    TempDir root;
    const std::string top = MakeInstall(root, "usr", "share/doc/ffmpeg/manual/ffmpeg-all.html");
    const wxFileName found = FindFfmpegHelpFile(wxString::FromUTF8(top + "/bin"));
    EXPECT_TRUE(found.FileExists());
    EXPECT_EQ(std::string(found.GetFullPath().utf8_str()), top + "/share/doc/ffmpeg/manual/ffmpeg-all.html");
}

TEST(FfmpegLocator, NoManualOrNoFfmpegGivesNoFile)
{
    TempDir root;
    const std::string bare = MakeInstall(root, "bare", "");
    EXPECT_FALSE(FindFfmpegHelpFile(wxString::FromUTF8(bare + "/bin")).FileExists());
    // The root holds only the folder "bare", so this is a search folder without an ffmpeg directly
    // in it.
    EXPECT_FALSE(FindFfmpegHelpFile(wxString::FromUTF8(root.path())).FileExists());
    EXPECT_FALSE(FindFfmpegHelpFile("").FileExists());
}

TEST(FfmpegLocator, ExecutableSearchSkipsWhatCannotRun)
{
    TempDir root;
    const std::string notExecutable = root / "plain";
    const std::string folderNamed = root / "folder";
    const std::string good = root / "good";
    for (const std::string& d : {notExecutable, folderNamed, good})
        mkdir(d.c_str(), 0755);
    WriteFile(notExecutable + "/ffmpeg", "#!/bin/sh\n");
    // A folder with mode 0755 has its execute bits set, so a test of permissions alone would take
    // it for a program.
    mkdir((folderNamed + "/ffmpeg").c_str(), 0755);
    WriteStandInFfmpeg(good, 0);
    // The one that can run comes last, so the search has to pass over both others to reach it.
    const wxString path = wxString::FromUTF8(notExecutable + ":" + folderNamed + ":" + good);
    EXPECT_EQ(std::string(FindExecutableOnPath("ffmpeg", path).utf8_str()), good + "/ffmpeg");
    EXPECT_TRUE(FindExecutableOnPath("ffmpeg", wxString::FromUTF8(notExecutable)).empty());
    EXPECT_TRUE(FindExecutableOnPath("ffmpeg", "").empty());
}
