// Input files with names a shell would take apart: each is converted to
// exactly its own output, and nothing in a name is ever run.

#include "tests/gui/jobtest.h"

#include <wx/filefn.h>

#include <algorithm>

namespace
{
// Runs one job over copies of a single clip whose names hold quotes, dollar signs, backticks,
// semicolons, a leading dash or non-ASCII letters. The inputs, output folder and settings have to
// be in place before Execute. Folder listings taken before the run are then compared with those
// after it, so a file made by a name being run as a command would show up.
class OddNames : public ExecuteTest
{
};

TEST_F(OddNames, EachNameConvertsToItsOwnOutput)
{
    const std::string longStem(196, 'n');
    const struct
    {
        std::string input;
        std::string output;
    } names[] = {
        {"with  two spaces.mp4", "with  two spaces_x.mkv"},
        {"it's.mp4", "it's_x.mkv"},
        {"say \"hi\".mp4", "say \"hi\"_x.mkv"},
        {"$(touch PWNED).mp4", "$(touch PWNED)_x.mkv"},
        {"$HOME.mp4", "$HOME_x.mkv"},
        {"`touch PWNED`.mp4", "`touch PWNED`_x.mkv"},
        {"a;touch PWNED.mp4", "a;touch PWNED_x.mkv"},
        {"a & b.mp4", "a & b_x.mkv"},
        {"a | b.mp4", "a | b_x.mkv"},
        {"back\\slash.mp4", "back\\slash_x.mkv"},
        {"-leading.mp4", "-leading_x.mkv"},
        {".hidden.mp4", ".hidden_x.mkv"},
        {"é.mp4", "é_x.mkv"},
        {"日本語.mp4", "日本語_x.mkv"},
        {"😀.mp4", "😀_x.mkv"},
        {longStem + ".mp4", longStem + "_x.mkv"},
    };
    // 196 letters and ".mp4" make 200 bytes; the output's "_x.mkv" makes 202, still within the 255
    // bytes that common Linux file systems allow for one name.
    ASSERT_EQ((longStem + ".mp4").size(), 200u);

    const std::string in = tmp / "in";
    const std::string out = tmp / "out";
    MakeFolder(in);
    MakeFolder(out);
    const std::string clip = tmp / "clip.mp4";
    MakeClip(clip);
    std::vector<std::string> inputs, outputs;
    for (const auto& name : names)
    {
        CopyFile(clip, in + "/" + name.input);
        inputs.push_back(in + "/" + name.input);
        outputs.push_back(name.output);
    }
    // The source clip has to go, since the later listing of tmp expects "in" and "out" alone.
    unlink(clip.c_str());
    // The table is in no sorted order, and the listing of the output folder is compared element by
    // element.
    std::sort(outputs.begin(), outputs.end());
    SetInputs(inputs);
    SetOutputFolder(out);
    Settings("_x.mkv", "-c copy");

    const std::string cwd = U(wxGetCwd());
    // A "touch PWNED" run by a shell would leave its file in the working directory, hence this
    // listing.
    const std::vector<std::string> cwdBefore = ListFolder(cwd);
    const std::vector<std::string> inBefore = ListFolder(in);
    Execute();

    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed " +
                                                   std::to_string(inputs.size()) + " files.\n"});
    // Exactly the expected outputs, each a real clip; nothing else anywhere.
    EXPECT_EQ(ListFolder(out), outputs);
    for (const std::string& name : outputs)
        EXPECT_NEAR(ProbeDuration(out + "/" + name), 1.0, 0.2) << name;
    EXPECT_EQ(ListFolder(in), inBefore);
    EXPECT_EQ(ListFolder(tmp.path()), (std::vector<std::string>{"in", "out"}));
    EXPECT_EQ(ListFolder(cwd), cwdBefore);
    if (const char* home = getenv("HOME"))
    {
        EXPECT_FALSE(FileExists(std::string(home) + "/PWNED"));
    }
    // Each file's own name was shown while it ran.
    for (const auto& name : names)
    {
        const std::vector<std::string> statuses = Statuses();
        // The status must end with the name and a newline. The size test comes first so that the
        // subtraction cannot wrap below zero: "it's.mp4" has 8 bytes, so statuses under 10 bytes
        // are passed over.
        const bool shown = std::any_of(statuses.begin(), statuses.end(), [&](const std::string& status) {
            return status.size() > name.input.size() + 1 &&
                   status.compare(status.size() - name.input.size() - 1, std::string::npos, name.input + "\n") == 0;
        });
        EXPECT_TRUE(shown) << name.input;
    }
}
}
