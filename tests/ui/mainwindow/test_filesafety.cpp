// File names and files as a hostile or unlucky file system offers them:
// folders named like shell expansions, names that are not UTF-8, dangling
// links where Quorvid writes, and a disk that fills up during a save.

#include "tests/ui/jobtest.h"
#include "tests/support/pickerexpect.h"

#include "ui/widgets/inputlist.h"
#include "ui/widgets/progresspanel.h"
#include "engine/files/outputfiles.h"
#include "ui/widgets/pickers.h"

#include <wx/testing.h>
#include <wx/timer.h>

#include <dlfcn.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

// Failure messages show wx strings as text.
static void PrintTo(const wxString& text, std::ostream* os) { *os << '"' << text.utf8_string() << '"'; }

namespace
{
const char* const kScriptFailed = "Execution failed - could not create batch script file.\n";
const char* const kListFailed = "Execution failed - could not create concatenation list file.\n";

// A path as the file system holds it (bytes), as the program carries it.
wxString FromBytes(const std::string& bytes) { return wxString(bytes.c_str(), *wxConvFileName); }
std::string ToBytes(const wxString& path)
{
    const wxCharBuffer bytes = path.fn_str();
    return bytes.data() ? std::string(bytes.data(), bytes.length()) : std::string("<unconvertible>");
}

bool IsLink(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string LinkTarget(const std::string& path)
{
    char target[4096];
    const ssize_t n = readlink(path.c_str(), target, sizeof target);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

class FileSafety : public ExecuteTest
{
protected:
    void SetUp() override
    {
        ExecuteTest::SetUp();
        frame->OutputFolder().SetFolder(wxString());
        frame->Jobs().SetBatchFolder(wxString());
        frame->Jobs().SetBatchFile(wxString());
    }

    // The input picker answered with `paths` (file-system bytes).
    void Pick(const std::vector<std::string>& paths)
    {
        wxArrayString picks;
        for (const std::string& path : paths)
            picks.push_back(FromBytes(path));
        wxCommandEvent event;
        wxTEST_DIALOG(frame->OnBrowseIn(event), wxExpectModal<PickerFileDialog>(picks));
    }

    // Execute, waiting for the job's last word.
    void RunJob()
    {
        Execute();
        EXPECT_TRUE(WaitFor([&] { return !log->Messages().empty() || !log->Errors().empty(); }, 60000));
    }

    // Create Batch File, answering the save picker with `path` (bytes).
    void SaveScript(const std::string& path)
    {
        log->Clear();
        wxTEST_DIALOG(Press(ID_BATCH), wxExpectModal<PickerFileDialog>(FromBytes(path)));
    }

    void UseKind(int kind, const std::string& outputSpec)
    {
        ChooseKind(kind == Concatenate ? frame->KindGroup().ConcatenateRadio() : frame->KindGroup().IndividualRadio());
        Settings(outputSpec, "-c copy");
    }

    std::vector<std::string> Warnings() const { return U(log->Texts(wxLOG_Warning)); }
};

// Folders named "$HOME" and "in $(touch x)" are names like any other: the
// picker, the output folder, Execute and the script all keep them as they
// are, nothing is expanded or run, and no warning comes up.
TEST_F(FileSafety, ShellLookingFolderNamesStayLiteral)
{
    for (const std::string folderName : {"$HOME", "in $(touch x)", "~"})
    {
        SCOPED_TRACE(folderName);
        TempDir root;
        const std::string folder = root / folderName;
        MakeFolder(folder);
        MakeClip(folder + "/clip.mkv", 1.0);
        frame->OutputFolder().SetFolder(wxString());
        frame->Jobs().SetBatchFolder(wxString());
        const std::string cwd = U(wxGetCwd());
        const std::vector<std::string> cwdBefore = ListFolder(cwd);

        Pick({folder + "/clip.mkv"});
        ASSERT_EQ(frame->InputFiles().Files().size(), 1u);
        EXPECT_EQ(U(frame->InputFiles().Files()[0]), folder + "/clip.mkv");
        EXPECT_EQ(U(frame->InputFiles().PickerFolder()), folder);
        EXPECT_EQ(U(frame->OutputFolder().Folder()), folder) << "the output folder defaults to the input's, as it is";

        UseKind(Individual, "_x.mkv");
        RunJob();
        EXPECT_EQ(Errors(), std::vector<std::string>{});
        EXPECT_NEAR(ProbeDuration(folder + "/clip_x.mkv"), 1.0, 0.2);

        // The script goes into the same folder, picked through the save dialog.
        SaveScript(folder + "/job.sh");
        EXPECT_EQ(Errors(), std::vector<std::string>{});
        ASSERT_TRUE(FileExists(folder + "/job.sh"));
        unlink((folder + "/clip_x.mkv").c_str());
        const ProgramResult run = RunProgram({"sh", folder + "/job.sh"}, root.path());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NEAR(ProbeDuration(folder + "/clip_x.mkv"), 1.0, 0.2);

        EXPECT_EQ(Warnings(), std::vector<std::string>{});
        EXPECT_EQ(ListFolder(root.path()), std::vector<std::string>{folderName});
        EXPECT_EQ(ListFolder(folder), (std::vector<std::string>{"clip.mkv", "clip_x.mkv", "job.sh"}));
        EXPECT_EQ(ListFolder(cwd), cwdBefore);
    }
}

// A name that is not UTF-8 (Latin-1 "café", in a Latin-1 folder) goes
// through the picker, Execute, a per-file script and a concatenation
// script's list with its bytes unchanged, and is shown readably.
TEST_F(FileSafety, NamesThatAreNotUtf8RoundTrip)
{
    const std::string folder = tmp / "vid\xE9os";
    MakeFolder(folder);
    const std::string cafe = folder + "/caf\xE9.mp4";
    const std::string other = folder + "/b\xFF.mp4";
    MakeClip(cafe, 1.0);
    MakeClip(other, 1.5);

    Pick({cafe, other});
    ASSERT_EQ(frame->InputFiles().Files().size(), 2u);
    std::vector<std::string> picked;
    for (const wxString& path : frame->InputFiles().Files())
        picked.push_back(ToBytes(path));
    std::sort(picked.begin(), picked.end());
    EXPECT_EQ(picked, (std::vector<std::string>{other, cafe}));
    EXPECT_EQ(ToBytes(frame->OutputFolder().Folder()), folder);
    // Shown readably: the bytes that are not UTF-8 as \xNN.
    wxString shown;
    for (size_t i = 0; i < frame->InputFiles().InputFilesList()->GetCount(); ++i)
        shown << frame->InputFiles().InputFilesList()->CellText(i, InputFileList::NameColumn) << " in "
              << frame->InputFiles().InputFilesList()->CellText(i, InputFileList::FolderColumn) << '|';
    EXPECT_NE(shown.Find("caf\\xE9.mp4"), wxNOT_FOUND) << shown;
    EXPECT_NE(shown.Find("b\\xFF.mp4"), wxNOT_FOUND) << shown;
    EXPECT_NE(shown.Find("vid\\xE9os"), wxNOT_FOUND) << shown;
    EXPECT_EQ(frame->OutputFolder().OutputFolderText()->GetValue(), W(tmp.path()) + "/vid\\xE9os");

    // Execute: each output named from its input's own bytes.
    UseKind(Individual, "_x.mkv");
    RunJob();
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 2 files.\n"});
    EXPECT_NEAR(ProbeDuration(folder + "/caf\xE9_x.mkv"), 1.0, 0.2);
    EXPECT_NEAR(ProbeDuration(folder + "/b\xFF_x.mkv"), 1.5, 0.2);
    // While it ran, the status bar and the progress panel showed the names
    // with the same \xNN, never a private-use character.
    const std::vector<std::string> statuses = Statuses();
    for (const char* status : {"Processing File 1/2: b\\xFF.mp4\n", "Processing File 2/2: caf\\xE9.mp4\n"})
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), status), statuses.end()) << status;
    EXPECT_EQ(frame->GetProgressPanel()->GetFileText(), "File 2 of 2: caf\\xE9.mp4");
    unlink((folder + "/caf\xE9_x.mkv").c_str());
    unlink((folder + "/b\xFF_x.mkv").c_str());

    // A per-file script holds the bytes, and sh reaches the same files.
    TempDir scripts;
    SaveScript(scripts / "each.sh");
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    const std::string text = ReadFile(scripts / "each.sh");
    EXPECT_NE(text.find("\"" + cafe + "\""), std::string::npos) << text;
    ProgramResult run = RunProgram({"sh", scripts / "each.sh"}, scripts.path());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NEAR(ProbeDuration(folder + "/caf\xE9_x.mkv"), 1.0, 0.2);
    EXPECT_NEAR(ProbeDuration(folder + "/b\xFF_x.mkv"), 1.5, 0.2);

    // Concatenation, run and scripted: the list names the files by their bytes.
    UseKind(Concatenate, "joined.mkv");
    RunJob();
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    EXPECT_NEAR(ProbeDuration(folder + "/joined.mkv"), 2.5, 0.2);
    unlink((folder + "/joined.mkv").c_str());
    SaveScript(scripts / "join.sh");
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    const std::string list = ReadFile(scripts / "ffmpegtemplistfile.txt");
    EXPECT_NE(list.find("file '" + cafe + "'\n"), std::string::npos) << list;
    run = RunProgram({"sh", scripts / "join.sh"}, scripts.path());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NEAR(ProbeDuration(folder + "/joined.mkv"), 2.5, 0.2);
}

// Polls `step` every 50 ms from whatever event loop runs (a dialog's modal
// loop), until it returns true.
class Poller : public wxTimer
{
public:
    explicit Poller(std::function<bool()> step) : m_step(std::move(step)) { Start(50); }
    void Notify() override
    {
        if (m_step())
            Stop();
    }

private:
    std::function<bool()> m_step;
};

// The real GTK chooser, not the test seam: a name that is not UTF-8, picked
// in the dialog, comes out of the picker with its bytes (wx itself reads the
// chooser's names as strict UTF-8 and would give an empty path).
TEST_F(FileSafety, RealChooserGivesNamesThatAreNotUtf8)
{
    typedef int (*SetFolder)(void*, const char*);
    typedef int (*Select)(void*, const char*);
    const auto setFolder = reinterpret_cast<SetFolder>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_set_current_folder"));
    const auto select = reinterpret_cast<Select>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_select_filename"));
    ASSERT_TRUE(setFolder && select);

    const std::string folder = tmp / "vid\xE9os";
    MakeFolder(folder);
    const std::string cafe = folder + "/caf\xE9.mp4";
    WriteFile(cafe, "x");
    WriteFile(folder + "/plain.mp4", "x");

    PickerFileDialog* dialog = nullptr;
    AllowRealModal allow([&](wxDialog* shown) {
        dialog = dynamic_cast<PickerFileDialog*>(shown);
        return dialog != nullptr;
    });
    int stage = 0;
    const wxLongLong deadline = wxGetLocalTimeMillis() + 20000;
    Poller poller([&] {
        if (!dialog || !dialog->IsModal())
            return false;
        if (wxGetLocalTimeMillis() > deadline)
        {
            dialog->EndModal(wxID_CANCEL);
            return true;
        }
        if (stage == 0)
        {
            setFolder(dialog->GetHandle(), folder.c_str());
            stage = 1;
            return false;
        }
        // The chooser loads the folder in the background; select once it can.
        select(dialog->GetHandle(), cafe.c_str());
        wxArrayString chosen;
        dialog->GetPaths(chosen);
        if (chosen.size() == 1 && !chosen[0].empty())
        {
            dialog->EndModal(wxID_OK);
            return true;
        }
        return false;
    });
    wxArrayString paths;
    wxString remembered = FromBytes(folder);
    ASSERT_EQ(Pickers::SelectInputFiles(frame, remembered, "All Files (*.*)|*.*", paths, "", true), wxID_OK);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(ToBytes(paths[0]), cafe);
    EXPECT_EQ(ToBytes(remembered), folder);
}

// Quorvid never writes through a link: a dangling link where the
// concatenation list would go keeps its name (the list takes the next
// numbered one) and its target is never created; a script saved over a
// link replaces the link and leaves what it pointed to alone.
TEST_F(FileSafety, NothingIsWrittenThroughALink)
{
    const std::string a = tmp / "a.mp4", b = tmp / "b.mp4";
    MakeClip(a, 1.0);
    MakeClip(b, 1.0);
    SetInputs({a, b});
    TempDir out, scripts, elsewhere;
    SetOutputFolder(out.path());

    // The list's name held by a dangling link.
    const std::string planted = elsewhere / "planted.txt";
    ASSERT_EQ(symlink(planted.c_str(), (scripts / "ffmpegtemplistfile.txt").c_str()), 0);
    // The script's name held by a link to someone else's file...
    const std::string victim = elsewhere / "victim.sh";
    WriteFile(victim, "precious\n");
    ASSERT_EQ(symlink(victim.c_str(), (scripts / "join.sh").c_str()), 0);
    UseKind(Concatenate, "joined.mkv");
    SaveScript(scripts / "join.sh");
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    EXPECT_FALSE(FileExists(planted)) << "the dangling link's target was created";
    EXPECT_EQ(LinkTarget(scripts / "ffmpegtemplistfile.txt"), planted);
    EXPECT_EQ(ReadFile(scripts / "ffmpegtemplistfile(1).txt"), "file '" + a + "'\nfile '" + b + "'\n");
    EXPECT_EQ(ReadFile(victim), "precious\n");
    EXPECT_FALSE(IsLink(scripts / "join.sh"));
    EXPECT_NE(ReadFile(scripts / "join.sh").find("ffmpegtemplistfile(1).txt"), std::string::npos);

    // ...or by a dangling link: the link goes, its target never appears.
    const std::string nowhere = elsewhere / "nowhere.sh";
    ASSERT_EQ(symlink(nowhere.c_str(), (scripts / "each.sh").c_str()), 0);
    UseKind(Individual, "_x.mkv");
    SaveScript(scripts / "each.sh");
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    EXPECT_FALSE(FileExists(nowhere));
    EXPECT_FALSE(IsLink(scripts / "each.sh"));
    EXPECT_EQ(ReadFile(scripts / "each.sh").rfind("#!/bin/sh\n", 0), 0u);
    EXPECT_EQ(ListFolder(elsewhere.path()), (std::vector<std::string>{"victim.sh"}));

    // A numbered output never lands on a dangling link either.
    WriteFile(out / "a_x.mkv", "old");
    ASSERT_EQ(symlink((elsewhere / "out1").c_str(), (out / "a_x(1).mkv").c_str()), 0);
    wxFileName numbered(W(out / "a_x.mkv"));
    ASSERT_TRUE(OutputFiles::MakeNumberedVersion(numbered));
    EXPECT_EQ(U(numbered.GetFullPath()), out / "a_x(2).mkv");
}

// On a full disk a save leaves nothing behind and a script it would have
// replaced stays as it was.
TEST_F(FileSafety, FailedSaveOnAFullDiskLeavesNothing)
{
    TempDir disk;
    if (mount("tmpfs", disk.path().c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    struct Unmount
    {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{disk.path()};
    WriteFile(disk / "old.sh", "#!/bin/sh\necho old\n");
    // Then fill it up to the last byte.
    {
        FILE* f = fopen((disk / "filler").c_str(), "w");
        ASSERT_NE(f, nullptr);
        const std::string block(4096, 'x');
        while (fwrite(block.data(), 1, block.size(), f) == block.size() && fflush(f) == 0)
        {
        }
        fclose(f);
    }

    const std::string a = tmp / "a.mp4", b = tmp / "b.mp4";
    MakeClip(a, 1.0);
    MakeClip(b, 1.0);
    SetInputs({a, b});
    SetOutputFolder(tmp.path());
    const std::vector<std::string> before = ListFolder(disk.path());

    struct Case
    {
        const char* what;
        int kind;
        const char* outputSpec;
        const char* script;
    };
    for (const Case& c : {Case{"per-file, new", Individual, "_x.mkv", "new.sh"},
                          Case{"per-file, replacing", Individual, "_x.mkv", "old.sh"},
                          Case{"concatenation, new", Concatenate, "joined.mkv", "new.sh"},
                          Case{"concatenation, replacing", Concatenate, "joined.mkv", "old.sh"}})
    {
        SCOPED_TRACE(c.what);
        UseKind(c.kind, c.outputSpec);
        SaveScript(disk / c.script);
        EXPECT_FALSE(log->Errors().empty());
        const std::vector<wxString> statuses = log->Statuses();
        EXPECT_TRUE(std::find(statuses.begin(), statuses.end(), kScriptFailed) != statuses.end() ||
                    std::find(statuses.begin(), statuses.end(), kListFailed) != statuses.end());
        EXPECT_EQ(ListFolder(disk.path()), before);
        EXPECT_EQ(ReadFile(disk / "old.sh"), "#!/bin/sh\necho old\n");
    }
}
}
