// Input files with names a shell would take apart: each is converted to
// exactly its own output, by Execute and by each line of a saved script,
// and nothing in a name is ever run.

#include "tests/ui/jobtest.h"
#include "tests/support/hostilenames.h"
#include "tests/support/pickerexpect.h"
#include "ui/widgets/inputlist.h"

#include <wx/spinctrl.h>

#include <wx/filefn.h>
#include <wx/testing.h>

#include <algorithm>
#include <sstream>

namespace
{
const std::string kLongStem(196, 'n');

// Every odd name of the shared corpus, the shell-looking and the line-breaking.
std::vector<OddName> EveryOddName()
{
    std::vector<OddName> names = ShellLookingNames();
    const std::vector<OddName> lineBreaks = LineBreakingNames();
    names.insert(names.end(), lineBreaks.begin(), lineBreaks.end());
    return names;
}

class OddNames : public ExecuteTest
{
protected:
    // A one-second clip under each name in `in`; the inputs are set to
    // them, and `outputs` holds the names expected, sorted.
    void MakeInputs(const std::vector<OddName>& names, std::vector<std::string>& outputs)
    {
        in = tmp / "in";
        out = tmp / "out";
        MakeFolder(in);
        MakeFolder(out);
        const std::string clip = tmp / "clip.mp4";
        MakeClip(clip);
        std::vector<std::string> inputs;
        for (const OddName& name : names)
        {
            CopyFile(clip, in + "/" + name.input);
            inputs.push_back(in + "/" + name.input);
            outputs.push_back(name.output);
        }
        unlink(clip.c_str());
        std::sort(outputs.begin(), outputs.end());
        SetInputs(inputs);
    }

    std::string in, out;
};

TEST_F(OddNames, EachNameConvertsToItsOwnOutput)
{
    const std::vector<OddName> names = ShellLookingNames();
    ASSERT_EQ((kLongStem + ".mp4").size(), 200u);
    std::vector<std::string> outputs;
    MakeInputs(names, outputs);
    SetOutputFolder(out);
    Settings("_x.mkv", "-c copy");

    const std::string cwd = U(wxGetCwd());
    const std::vector<std::string> cwdBefore = ListFolder(cwd);
    const std::vector<std::string> inBefore = ListFolder(in);
    Execute();

    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed " +
                                                   std::to_string(names.size()) + " files.\n"});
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
        const bool shown = std::any_of(statuses.begin(), statuses.end(), [&](const std::string& status) {
            return status.size() > name.input.size() + 1 &&
                   status.compare(status.size() - name.input.size() - 1, std::string::npos, name.input + "\n") == 0;
        });
        EXPECT_TRUE(shown) << name.input;
    }
}

// Every name, Execute one at a time and several at once: each output is
// read back by the media reader under its temporary name, and none that
// ffmpeg made well is ever called short or doubtful.
TEST_F(OddNames, NoGoodOutputIsMarkedShortOrCheck)
{
    const std::vector<OddName> names = EveryOddName();
    std::vector<std::string> outputs;
    MakeInputs(names, outputs);
    frame->InputFiles().ShowFiles();
    SetOutputFolder(out);
    for (int atOnce : {1, 3})
    {
        SCOPED_TRACE(atOnce);
        for (const std::string& name : ListFolder(out))
            unlink((out + "/" + name).c_str());
        Settings("_x.mkv", "-c copy");
        frame->Execution().ParallelSpin()->SetValue(atOnce);
        Execute();
        EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed " +
                                                       std::to_string(names.size()) + " files.\n"});
        InputFileList* list = frame->InputFiles().InputFilesList();
        ASSERT_EQ(list->GetCount(), names.size());
        for (size_t row = 0; row < list->GetCount(); ++row)
            EXPECT_EQ(U(list->CellText(row, InputFileList::StatusColumn)), "Done") << U(list->PathAt(row));
        EXPECT_EQ(ListFolder(out), outputs);
    }
}

// The same names, with the line breaks and bytes that are not UTF-8: in the
// saved script each command is one line, and each line, run alone by sh,
// dash or bash keeping to POSIX from another folder, makes exactly its own
// output.
TEST_F(OddNames, EachScriptLineRunsAloneInAnyPosixShell)
{
    const std::vector<OddName> names = EveryOddName();
    std::vector<std::string> outputs;
    MakeInputs(names, outputs);
    SetOutputFolder(out);
    Settings("_x.mkv", "-c copy");
    const std::string script = tmp / "ffmpegScript.sh";
    log->Clear();
    wxTEST_DIALOG(Press(ID_BATCH), wxExpectModal<PickerFileDialog>(W(script)));
    ASSERT_TRUE(Errors().empty());

    const std::string text = ReadFile(script);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), names.size() + 1) << text;
    EXPECT_EQ(lines[0], "#!/bin/sh");

    TempDir elsewhere;
    for (const std::vector<std::string>& shell : {std::vector<std::string>{"sh", "-c"}, {"dash", "-c"},
                                                  {"bash", "--posix", "-c"}})
    {
        SCOPED_TRACE(shell[0]);
        for (size_t i = 1; i < lines.size(); ++i)
        {
            std::vector<std::string> argv = shell;
            argv.push_back(lines[i]);
            const ProgramResult run = RunProgram(argv, elsewhere.path());
            EXPECT_EQ(run.exitCode, 0) << lines[i] << "\n" << run.output;
            EXPECT_EQ(ListFolder(out).size(), i) << "each line makes one output: " << lines[i];
        }
        EXPECT_EQ(ListFolder(out), outputs);
        for (const std::string& name : ListFolder(out))
        {
            EXPECT_NEAR(ProbeDuration(out + "/" + name), 1.0, 0.2) << name;
            unlink((out + "/" + name).c_str());
        }
        EXPECT_EQ(ListFolder(elsewhere.path()), std::vector<std::string>{});
    }
    EXPECT_EQ(ListFolder(tmp.path()), (std::vector<std::string>{"ffmpegScript.sh", "in", "out"}));
    if (const char* home = getenv("HOME"))
    {
        EXPECT_FALSE(FileExists(std::string(home) + "/PWNED"));
    }
}
}
