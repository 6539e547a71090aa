// `quorvid --run`, started without any display, against Execute in the
// window: over the names a shell would take apart it makes exactly the
// outputs Execute makes, byte for byte for a stream copy, and nothing in a
// name is ever run.

#include "tests/ui/jobtest.h"
#include "tests/support/hostilenames.h"

#include <algorithm>

namespace
{
// The program with no display of any kind: GTK could not start.
ProgramResult RunWithoutDisplay(std::vector<std::string> arguments, const std::string& cwd)
{
    std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", QUORVID_PROGRAM, "--run"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv, cwd);
}

class Headless : public ExecuteTest
{
protected:
    void MakeInputs(const std::vector<OddName>& names)
    {
        in = tmp / "in";
        MakeFolder(in);
        MakeFolder(tmp / "window");
        MakeFolder(tmp / "headless");
        const std::string clip = tmp / "clip.mp4";
        MakeClip(clip);
        for (const OddName& name : names)
        {
            CopyFile(clip, in + "/" + name.input);
            inputs.push_back(in + "/" + name.input);
            outputs.push_back(name.output);
        }
        unlink(clip.c_str());
        std::sort(outputs.begin(), outputs.end());
    }

    std::string in;
    std::vector<std::string> inputs, outputs;
};

TEST_F(Headless, MakesExactlyWhatExecuteMakesOverHostileNames)
{
    std::vector<OddName> names = ShellLookingNames();
    const std::vector<OddName> breaking = LineBreakingNames();
    names.insert(names.end(), breaking.begin(), breaking.end());
    MakeInputs(names);
    // Bit-exact: the same stream copy twice gives the same bytes.
    const std::string switches = "-c copy -fflags +bitexact";

    SetInputs(inputs);
    SetOutputFolder(tmp / "window");
    Settings("_x.mkv", switches);
    Execute();
    ASSERT_EQ(ListFolder(tmp / "window"), outputs) << "Execute";

    // Relative to a folder of its own, the inputs after "--".
    TempDir cwd;
    std::vector<std::string> arguments = {"--kind", "each", "--switches", switches, "--out", tmp / "headless",
                                          "--name", "_x.mkv", "--"};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    const ProgramResult run = RunWithoutDisplay(arguments, cwd.path());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Gtk"), std::string::npos) << run.output;

    ASSERT_EQ(ListFolder(tmp / "headless"), outputs);
    for (const std::string& name : outputs)
        EXPECT_EQ(ReadFile(tmp / "headless/" + name), ReadFile(tmp / "window/" + name)) << name;
    // One line a file, each saying it is done.
    EXPECT_EQ(size_t(std::count(run.output.begin(), run.output.end(), '\n')), names.size()) << run.output;
    EXPECT_EQ(run.output.find("Failed"), std::string::npos) << run.output;
    // Nothing ran from a name: no file appeared anywhere it could.
    EXPECT_EQ(ListFolder(cwd.path()), std::vector<std::string>{});
    EXPECT_EQ(ListFolder(tmp.path()), (std::vector<std::string>{"headless", "in", "window"}));
    if (const char* home = getenv("HOME"))
    {
        EXPECT_FALSE(FileExists(std::string(home) + "/PWNED"));
    }
}
}  // namespace
