// The input list as the batch, run with the real ffmpeg on a 1366 x 768
// screen with a window manager: each row's state after a job, the order the
// user sets and a join that follows it, long names that push nothing out of
// the window, a list that grows with the window, names left out because
// their file is listed already, and Show in folder, which never waits for a
// file manager that does not answer.

#include "tests/ui/jobtest.h"

#include "ui/desktop/foldershower.h"
#include "ui/widgets/inputlist.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <regex>

static void PrintTo(const wxString& text, std::ostream* os) { *os << '"' << text.utf8_string() << '"'; }

namespace
{
wxArrayString A(const std::vector<std::string>& paths)
{
    wxArrayString out;
    for (const std::string& path : paths)
        out.push_back(W(path));
    return out;
}

void Descendants(wxWindow* parent, std::vector<wxWindow*>& out)
{
    for (wxWindow* child : parent->GetChildren())
    {
        out.push_back(child);
        Descendants(child, out);
    }
}

// A sound file made by ffmpeg's own sources: a tone, or silence.
void MakeSound(const std::string& path, double seconds, bool silent)
{
    const std::string source = silent ? "anullsrc=r=44100:cl=mono" : "sine=f=440:r=44100";
    const ProgramResult made = RunProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                           source, "-t", std::to_string(seconds), "-c:a", "pcm_s16le", path});
    ASSERT_EQ(made.exitCode, 0) << made.output;
}

class BatchList : public FolderJobTest
{
protected:
    InputFileList* List() const { return frame->InputFiles().InputFilesList(); }
    wxString Cell(size_t row, InputFileList::Column column) const { return List()->CellText(row, column); }
    std::vector<wxString> Column(InputFileList::Column column) const
    {
        std::vector<wxString> cells;
        for (size_t i = 0; i < List()->GetCount(); ++i)
            cells.push_back(Cell(i, column));
        return cells;
    }
    std::vector<std::string> Inputs() const
    {
        std::vector<std::string> out;
        for (const wxString& path : frame->InputFiles().Files())
            out.push_back(U(path));
        return out;
    }
    void StartExecute()
    {
        log->Clear();
        wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
        press.SetEventObject(frame->Execution().ExecuteButton());
        frame->Execution().ExecuteButton()->ProcessWindowEvent(press);
    }
    void PressButton(wxButton* button)
    {
        wxCommandEvent press(wxEVT_BUTTON, button->GetId());
        press.SetEventObject(button);
        button->ProcessWindowEvent(press);
        ASSERT_TRUE(WaitFor([this] { return !frame->IsJobRunning(); }, 120000));
    }
    // Every control of the window lies inside its client area, and the
    // window inside the screen's work area.
    void ExpectEveryControlInside()
    {
        // A maximised window's invisible border may reach a pixel beyond.
        const wxRect area = wxDisplay(0u).GetClientArea().Inflate(1);
        EXPECT_TRUE(area.Contains(frame->GetScreenRect())) << "window " << frame->GetSize().x << " wide";
        const wxRect client(frame->ClientToScreen(wxPoint(0, 0)), frame->GetClientSize());
        std::vector<wxWindow*> all;
        Descendants(frame->SettingsArea(), all);
        for (wxWindow* control : all)
        {
            // Group boxes and the panels that hold the window's groups only
            // hold controls; each control in them is checked itself.
            const bool holder = dynamic_cast<wxStaticBox*>(control) ||
                                (dynamic_cast<wxPanel*>(control) && control->GetParent() == frame->SettingsArea());
            if (!control->IsShownOnScreen() || holder)
                continue;
            SCOPED_TRACE(control->GetName().utf8_string() + " " + control->GetLabel().utf8_string());
            const wxRect rect = control->GetScreenRect();
            EXPECT_TRUE(client.Contains(rect)) << "at " << rect.x << "," << rect.y << " size " << rect.width << "x"
                                               << rect.height << ", window's client area ends at "
                                               << client.GetRight() << "," << client.GetBottom();
        }
    }
};

TEST_F(BatchList, EachRowTellsWhatTheJobDidToItsFile)
{
    MakeClip(in + "/a.mp4", 1.0);
    MakeClip(in + "/c.mp4", 2.0);
    WriteFile(in + "/b.mp4", "not a video at all");
    ASSERT_TRUE(frame->AddDroppedNames(A({in + "/c.mp4", in + "/b.mp4", in + "/a.mp4"})));

    // Durations fill in from the headers; a file without one stays blank.
    ASSERT_TRUE(WaitFor([&] { return List()->DurationsSettled() && Cell(2, InputFileList::DurationColumn) == "0:02"; }));
    EXPECT_EQ(Column(InputFileList::DurationColumn), (std::vector<wxString>{"0:01", "", "0:02"}));
    // No state before a job.
    EXPECT_EQ(Column(InputFileList::StatusColumn), (std::vector<wxString>{"", "", ""}));
    EXPECT_FALSE(frame->Execution().RunFailedButton()->IsShown());

    Settings("_x.mkv", "-c copy");
    Execute();
    ASSERT_FALSE(frame->IsJobRunning());
    const std::vector<wxString> states = Column(InputFileList::StatusColumn);
    EXPECT_EQ(states[0], "Done");
    EXPECT_EQ(states[2], "Done");
    // The reason first, without the path the row shows already.
    ASSERT_EQ(states[1], "Failed: Invalid data found when processing input");
    const wxString reason = states[1].Mid(8);
    // The same words as the job's summary.
    bool inSummary = false;
    for (const std::string& message : Messages())
        inSummary |= message.find("b.mp4: " + U(reason)) != std::string::npos;
    EXPECT_TRUE(inSummary) << U(reason);
    EXPECT_TRUE(frame->Execution().RunFailedButton()->IsShown());

    // The states stay until something changes; a done row's output and a
    // failed row's whole reason are in their tooltips.
    PumpEvents(300);
    EXPECT_EQ(Column(InputFileList::StatusColumn), states);
    EXPECT_EQ(List()->ToolTipFor(0), W(in + "/a.mp4\nOutput: " + out + "/a_x.mkv"));
    EXPECT_EQ(List()->ToolTipFor(1), W(in + "/b.mp4\nFailed: " + in + "/b.mp4: Invalid data found when processing input"));

    // The broken file is mended; only the failed row runs again.
    ASSERT_EQ(unlink((out + "/a_x.mkv").c_str()), 0);
    ASSERT_EQ(unlink((in + "/b.mp4").c_str()), 0);
    MakeClip(in + "/b.mp4", 1.0);
    log->Clear();
    PressButton(frame->Execution().RunFailedButton());
    EXPECT_EQ(Column(InputFileList::StatusColumn), (std::vector<wxString>{"Done", "Done", "Done"}));
    EXPECT_TRUE(FileExists(out + "/b_x.mkv"));
    EXPECT_FALSE(FileExists(out + "/a_x.mkv"));
    EXPECT_FALSE(frame->Execution().RunFailedButton()->IsShown());

    // Changing a setting of the job makes the states stale.
    frame->SwitchesGroup().OutputSpecText()->SetValue("_y.mkv");
    EXPECT_EQ(Column(InputFileList::StatusColumn), (std::vector<wxString>{"", "", ""}));
}

TEST_F(BatchList, AFileTheReaderDiesOnSaysUnreadableAndTheOthersRead)
{
    MakeClip(in + "/a.mp4", 1.0);
    MakeClip(in + "/poison.mp4", 1.0);
    MakeClip(in + "/c.mp4", 2.0);
    // A stand-in for a reader whose libavformat crashes on one file.
    setenv("QUORVID_READER", QUORVID_MISBEHAVING_READER, 1);
    setenv("QUORVID_CRASH_ON", "poison.mp4", 1);
    ASSERT_TRUE(frame->AddDroppedNames(A({in + "/poison.mp4", in + "/c.mp4", in + "/a.mp4"})));
    const bool settled = WaitFor([&] { return List()->DurationsSettled() && Cell(1, InputFileList::DurationColumn) != ""; });
    unsetenv("QUORVID_CRASH_ON");
    setenv("QUORVID_READER", QUORVID_READER_PROGRAM, 1);
    ASSERT_TRUE(settled);
    EXPECT_EQ(Column(InputFileList::DurationColumn),
              (std::vector<wxString>{"0:01", "0:02", "Unreadable: the reader was ended by signal 11 (SIGSEGV)"}));
}

TEST_F(BatchList, AReadPastItsDeadlineStaysBlankWithItsReasonAndTheWindowAnswers)
{
    MakeClip(in + "/a.mp4", 1.0);
    MakeClip(in + "/stuck.mp4", 1.0);
    // A stand-in for a reader that hangs on one file (the list takes no
    // FIFO, and a manifest's segments are never opened).
    setenv("QUORVID_READER", QUORVID_MISBEHAVING_READER, 1);
    setenv("QUORVID_STALL_ON", "stuck.mp4", 1);
    double worstGap = 0;
    auto last = std::chrono::steady_clock::now();
    wxTimer ticker;
    ticker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const auto now = std::chrono::steady_clock::now();
        worstGap = std::max(worstGap, std::chrono::duration<double>(now - last).count());
        last = now;
    });
    ticker.Start(20);
    ASSERT_TRUE(frame->AddDroppedNames(A({in + "/stuck.mp4", in + "/a.mp4"})));
    // The other file is read meanwhile.
    const bool otherRead = WaitFor([&] { return Cell(0, InputFileList::DurationColumn) == "0:01"; }, 5000);
    EXPECT_TRUE(otherRead);
    EXPECT_FALSE(List()->DurationsSettled());
    const bool settled = WaitFor([&] { return List()->DurationsSettled(); }, 20000);
    ticker.Stop();
    unsetenv("QUORVID_STALL_ON");
    setenv("QUORVID_READER", QUORVID_READER_PROGRAM, 1);
    ASSERT_TRUE(settled);
    EXPECT_EQ(Column(InputFileList::DurationColumn), (std::vector<wxString>{"0:01", ""}));
    EXPECT_EQ(List()->ToolTipFor(1), W(in + "/stuck.mp4\nDuration unknown: reading took longer than 10 s"));
    EXPECT_LT(worstGap, 0.5) << "the window stopped answering";
}

TEST_F(BatchList, RunningRowsShowTheirProgressSideBySide)
{
    if (frame->Execution().ParallelSpin()->GetMax() < 2)
        GTEST_SKIP() << "one processor: one run at a time";
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
        MakeClip(in + "/" + name, 3.0);
    ASSERT_TRUE(frame->AddDroppedNames(A({in + "/a.mp4", in + "/b.mp4", in + "/c.mp4"})));
    // Paced in real time, so that each run lasts its three seconds.
    Settings("_x.mkv", "-vf realtime -af arealtime");
    frame->Execution().ParallelSpin()->SetValue(2);
    StartExecute();
    const std::regex percent("Running [0-9]+ %");
    bool twoAtOnce = false, percentShown = false, thirdWaited = false;
    ASSERT_TRUE(WaitFor(
        [&] {
            int running = 0;
            for (const wxString& state : Column(InputFileList::StatusColumn))
            {
                running += state.StartsWith("Running");
                percentShown |= std::regex_match(U(state), percent);
            }
            twoAtOnce |= running == 2;
            thirdWaited |= running > 0 && Cell(2, InputFileList::StatusColumn) == "Waiting";
            return !frame->IsJobRunning();
        },
        60000));
    EXPECT_TRUE(twoAtOnce);
    EXPECT_TRUE(percentShown);
    EXPECT_TRUE(thirdWaited);
    EXPECT_EQ(Column(InputFileList::StatusColumn), (std::vector<wxString>{"Done", "Done", "Done"}));
}

TEST_F(BatchList, AJoinFollowsTheOrderSetWithTheKeys)
{
    // Only the first is silent: where the silence lands in the joined file
    // tells where that input went.
    MakeSound(in + "/a quiet.wav", 1.0, true);
    MakeSound(in + "/b tone.wav", 2.0, false);
    MakeSound(in + "/c tone.wav", 3.0, false);
    ASSERT_TRUE(frame->AddDroppedNames(A({in})));
    ASSERT_EQ(Inputs(), (std::vector<std::string>{in + "/a quiet.wav", in + "/b tone.wav", in + "/c tone.wav"}));

    // Alt+Down twice, typed into the list, takes the quiet one to the end.
    frame->Raise();
    List()->SetFocus();
    List()->SelectIndices({0});
    PumpEvents(200);
    wxUIActionSimulator keys;
    keys.Char(WXK_DOWN, wxMOD_ALT);
    ASSERT_TRUE(WaitFor([&] { return frame->InputFiles().Files()[1] == W(in + "/a quiet.wav"); }));
    keys.Char(WXK_DOWN, wxMOD_ALT);
    ASSERT_TRUE(WaitFor([&] { return frame->InputFiles().Files()[2] == W(in + "/a quiet.wav"); }));
    EXPECT_EQ(Column(InputFileList::NameColumn), (std::vector<wxString>{"b tone.wav", "c tone.wav", "a quiet.wav"}));
    EXPECT_EQ(List()->SelectedIndices(), wxArrayInt(1, 2));
    EXPECT_FALSE(frame->InputFiles().MoveDownButton()->IsEnabled());
    // Alt+Up and the Move up button take it back one place each.
    keys.Char(WXK_UP, wxMOD_ALT);
    ASSERT_TRUE(WaitFor([&] { return frame->InputFiles().Files()[1] == W(in + "/a quiet.wav"); }));
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ASSERT_TRUE(frame->InputFiles().MoveDownButton()->IsEnabled());
    wxCommandEvent down(wxEVT_BUTTON, frame->InputFiles().MoveDownButton()->GetId());
    down.SetEventObject(frame->InputFiles().MoveDownButton());
    frame->InputFiles().MoveDownButton()->ProcessWindowEvent(down);
    ASSERT_EQ(Inputs(), (std::vector<std::string>{in + "/b tone.wav", in + "/c tone.wav", in + "/a quiet.wav"}));

    // A file added now goes to the end: the order is the user's.
    MakeSound(in + "/0 first.wav", 1.0, false);
    ASSERT_TRUE(frame->AddDroppedNames(A({in + "/0 first.wav"})));
    EXPECT_EQ(Inputs().back(), in + "/0 first.wav");
    wxCommandEvent remove(wxEVT_MENU, wxID_REMOVE);
    List()->SelectIndices({3});
    frame->ProcessWindowEvent(remove);
    ASSERT_EQ(Inputs(), (std::vector<std::string>{in + "/b tone.wav", in + "/c tone.wav", in + "/a quiet.wav"}));

    ChooseKind(frame->KindGroup().ConcatenateRadio());
    Settings("joined.wav", "");
    Execute();
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    ASSERT_TRUE(FileExists(out + "/joined.wav"));
    const ProgramResult probe = RunProgram({"ffmpeg", "-nostdin", "-i", out + "/joined.wav", "-af",
                                            "silencedetect=n=-60dB:d=0.5", "-f", "null", "-"});
    std::smatch found;
    ASSERT_TRUE(std::regex_search(probe.output, found, std::regex("silence_start: ([0-9.]+)"))) << probe.output;
    EXPECT_NEAR(std::stod(found[1]), 5.0, 0.1);
    EXPECT_EQ(Column(InputFileList::StatusColumn), (std::vector<wxString>{"Done", "Done", "Done"}));

    // Sort by name puts the natural order back.
    wxCommandEvent sort(wxEVT_MENU, ID_SORT_BY_NAME);
    frame->ProcessWindowEvent(sort);
    EXPECT_EQ(Inputs(), (std::vector<std::string>{in + "/a quiet.wav", in + "/b tone.wav", in + "/c tone.wav"}));
    MakeSound(in + "/0 first.wav", 1.0, false);
    ASSERT_TRUE(frame->AddDroppedNames(A({in + "/0 first.wav"})));
    EXPECT_EQ(Inputs().front(), in + "/0 first.wav");
}

TEST_F(BatchList, LongNamesAndFoldersPushNothingOutOfTheWindow)
{
    const int width = frame->GetSize().x;
    ExpectEveryControlInside();
    // A 255-byte name without a blank, a downloaded video's long title, and
    // a folder path of about 4,000 bytes.
    const std::string noBlanks = std::string(251, 'x') + ".mp4";
    const std::string title = "Artist - Title (Official Music Video) [4K Remaster] - from the album "
                              "\"Something Rather Long\" (Deluxe Edition, 2024) - Disc 2 - Track 10 - "
                              "Live at the Royal Albert Hall, London, with the City Orchestra.mp4";
    std::string deep = in;
    while (deep.size() < 4000)
    {
        deep += "/" + std::string(200, 'd');
        MakeFolder(deep);
    }
    for (const std::string& path : {in + "/" + noBlanks, in + "/" + title, deep + "/clip.mp4"})
        WriteFile(path, "x");
    ASSERT_TRUE(frame->AddDroppedNames(A({in + "/" + noBlanks, in + "/" + title, deep + "/clip.mp4"})));
    SetOutputFolder(deep);
    // The status bar shows a selected row's full path.
    wxLogStatus(frame, "%s", W(deep + "/clip.mp4"));
    frame->Layout();
    PumpEvents(300);

    EXPECT_EQ(frame->GetSize().x, width);
    ExpectEveryControlInside();
    // Each column ends inside the list.
    int columns = 0;
    for (unsigned i = 0; i < List()->GetColumnCount(); ++i)
        columns += List()->GetColumn(i)->GetWidth();
    EXPECT_LE(columns, List()->GetClientSize().x);
    // The full path is one hover away.
    EXPECT_EQ(Cell(2, InputFileList::NameColumn).length(), 255u);
}

TEST_F(BatchList, TheListGrowsWhenTheWindowIsMaximised)
{
    std::vector<std::string> files;
    for (int i = 1; i <= 30; ++i)
    {
        files.push_back(in + "/Part " + std::to_string(i) + ".mp4");
        WriteFile(files.back(), "x");
    }
    ASSERT_TRUE(frame->AddDroppedNames(A(files)));
    EXPECT_EQ(Cell(1, InputFileList::NameColumn), "Part 2.mp4");
    EXPECT_EQ(Cell(9, InputFileList::NameColumn), "Part 10.mp4");
    PumpEvents(200);
    const wxSize before = List()->GetSize();
    const wxSize window = frame->GetSize();

    frame->Maximize();
    ASSERT_TRUE(WaitFor([&] { return frame->IsMaximized() && frame->GetSize() != window; }));
    PumpEvents(300);
    EXPECT_GT(List()->GetSize().y, before.y);
    EXPECT_GT(List()->GetSize().x, before.x);
    EXPECT_GE(List()->GetCountPerPage(), 10);
    ExpectEveryControlInside();

    // Back to its size, one above the other again.
    frame->Maximize(false);
    ASSERT_TRUE(WaitFor([&] { return !frame->IsMaximized() && frame->GetSize().y < 768; }));
    PumpEvents(300);
    ExpectEveryControlInside();
}

TEST_F(BatchList, ANameLeftOutAsASecondNameOfAListedFileIsTold)
{
    const std::string a = in + "/a.mp4", b = in + "/b.mp4";
    WriteFile(a, "x");
    WriteFile(b, "x");
    ASSERT_EQ(symlink(a.c_str(), (in + "/link to a.mp4").c_str()), 0);
    log->Clear();
    frame->OpenCommandLineFiles(A({a, in + "/link to a.mp4", b}), W(in));
    EXPECT_EQ(Inputs(), (std::vector<std::string>{a, b}));
    const std::vector<wxString> warnings = log->Texts(wxLOG_Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].Find(W(in + "/link to a.mp4 (listed as " + a + ")")), wxNOT_FOUND) << warnings[0];
}
} // namespace

namespace
{
// The desktop's default program for videos and folders, found by the real
// xdg-open through a desktop entry of the test's own: it writes down what
// it was asked to open.
class DefaultProgram
{
public:
    explicit DefaultProgram(const TempDir& tmp) : m_record(tmp / "opened.txt")
    {
        const std::string data = tmp / "data", config = tmp / "config";
        MakeFolder(data);
        MakeFolder(data + "/applications");
        MakeFolder(config);
        const std::string recorder = tmp / "recorder.sh";
        WriteFile(recorder, "#!/bin/sh\nprintf '%s\\n' \"$1\" >>'" + m_record + "'\n");
        chmod(recorder.c_str(), 0755);
        WriteFile(data + "/applications/quorvid-recorder.desktop",
                  "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + recorder +
                      " %f\nMimeType=video/x-matroska;inode/directory;\n");
        WriteFile(config + "/mimeapps.list",
                  "[Default Applications]\nvideo/x-matroska=quorvid-recorder.desktop\n"
                  "inode/directory=quorvid-recorder.desktop\n");
        Set("XDG_DATA_HOME", data);
        Set("XDG_CONFIG_HOME", config);
        Set("XDG_CURRENT_DESKTOP", "");
    }
    ~DefaultProgram()
    {
        for (const auto& saved : m_saved)
            if (saved.second.first)
                setenv(saved.first.c_str(), saved.second.second.c_str(), 1);
            else
                unsetenv(saved.first.c_str());
    }
    std::string Opened() const { return FileExists(m_record) ? ReadFile(m_record) : std::string(); }

private:
    void Set(const std::string& name, const std::string& value)
    {
        const char* old = getenv(name.c_str());
        m_saved.emplace_back(name, std::make_pair(old != nullptr, old ? std::string(old) : std::string()));
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
    std::string m_record;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_saved;
};

// The stand-in file manager on the session bus, writing down each call to
// `record`; with `neverAnswer` it answers none of them.
class FileManagerService
{
public:
    FileManagerService(const std::string& record, bool neverAnswer) : m_record(record)
    {
        m_pid = fork();
        if (m_pid == 0)
        {
            execl(QUORVID_FILE_MANAGER, QUORVID_FILE_MANAGER, record.c_str(), neverAnswer ? "--never-answer" : nullptr,
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        m_ready = m_pid > 0 && WaitFor([&] { return FileExists(record + ".ready"); }, 15000);
    }
    ~FileManagerService()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    FileManagerService(const FileManagerService&) = delete;
    FileManagerService& operator=(const FileManagerService&) = delete;

    bool IsReady() const { return m_ready; }
    std::string Calls() const { return FileExists(m_record) ? ReadFile(m_record) : std::string(); }

private:
    std::string m_record;
    pid_t m_pid = -1;
    bool m_ready = false;
};

TEST_F(BatchList, ADoneRowOpensItsOutputAndShowsItInItsFolder)
{
    MakeClip(in + "/a.mp4", 1.0);
    ASSERT_TRUE(frame->AddDroppedNames(A({in + "/a.mp4"})));
    Settings("_x.mkv", "-c copy");
    Execute();
    ASSERT_EQ(Cell(0, InputFileList::StatusColumn), "Done");
    const DefaultProgram program(tmp);

    // Enter on the done row opens its output in the default program.
    frame->Raise();
    List()->SetFocus();
    List()->SelectIndices({0});
    PumpEvents(200);
    wxUIActionSimulator keys;
    keys.Char(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !program.Opened().empty(); }, 15000));
    EXPECT_EQ(program.Opened(), out + "/a_x.mkv\n");

    // Show in folder: without a file manager on the bus, the folder opens.
    wxCommandEvent show(wxEVT_MENU, ID_SHOW_IN_FOLDER);
    frame->ProcessWindowEvent(show);
    ASSERT_TRUE(WaitFor([&] { return program.Opened().find('\n') != program.Opened().rfind('\n'); }, 15000));
    EXPECT_EQ(program.Opened(), out + "/a_x.mkv\n" + out + "\n");

    // With one, it is asked to show the output itself.
    const FileManagerService manager(tmp / "shown.txt", false);
    ASSERT_TRUE(manager.IsReady());
    frame->ProcessWindowEvent(show);
    EXPECT_TRUE(WaitFor([&] { return !manager.Calls().empty(); }, 15000));
    EXPECT_EQ(manager.Calls(), "ShowItems file://" + out + "/a_x.mkv\n");
    // And the folder does not open as well.
    PumpEvents(500);
    EXPECT_EQ(program.Opened(), out + "/a_x.mkv\n" + out + "\n");
}

// Ticks every 50 ms and keeps the longest wait between two ticks: how long
// the window stopped answering.
class Heartbeat : public wxTimer
{
public:
    Heartbeat() : m_last(wxGetLocalTimeMillis()) { Start(50); }
    void Notify() override
    {
        const wxLongLong now = wxGetLocalTimeMillis();
        m_longestGap = std::max(m_longestGap, (now - m_last).ToLong());
        m_last = now;
        ++m_ticks;
    }
    long LongestGap() const { return m_longestGap; }
    int Ticks() const { return m_ticks; }

private:
    wxLongLong m_last;
    long m_longestGap = 0;
    int m_ticks = 0;
};

TEST_F(BatchList, AFileManagerThatNeverAnswersHoldsUpNothing)
{
    const std::string other = tmp / "other";
    MakeFolder(other);
    MakeClip(in + "/a.mp4", 0.2);
    MakeClip(other + "/b.mp4", 0.2);
    ASSERT_TRUE(frame->AddDroppedNames(A({in + "/a.mp4", other + "/b.mp4"})));
    const DefaultProgram program(tmp);
    const FileManagerService manager(tmp / "asked.txt", true);
    ASSERT_TRUE(manager.IsReady());

    const Heartbeat heartbeat;
    const wxLongLong asked = wxGetLocalTimeMillis();
    List()->SelectIndices({0});
    wxCommandEvent show(wxEVT_MENU, ID_SHOW_IN_FOLDER);
    frame->ProcessWindowEvent(show);
    EXPECT_LT((wxGetLocalTimeMillis() - asked).ToLong(), 500) << "Show in folder waited for the file manager";
    // While the file manager keeps the first request, the window takes a
    // second one.
    ASSERT_TRUE(WaitFor([&] { return manager.Calls().find('\n') != std::string::npos; }));
    PumpEvents(1000);
    List()->SelectIndices({1});
    frame->ProcessWindowEvent(show);
    ASSERT_TRUE(WaitFor([&] { return manager.Calls().find('\n') != manager.Calls().rfind('\n'); }));
    EXPECT_EQ(manager.Calls(), "ShowItems file://" + in + "/a.mp4\nShowItems file://" + other + "/b.mp4\n");
    // No folder opens before the file manager has had its time...
    const long early = FolderShower::kReplyTimeoutMs - 1000 - (wxGetLocalTimeMillis() - asked).ToLong();
    if (early > 0)
        PumpEvents(static_cast<int>(early));
    EXPECT_EQ(program.Opened(), "");
    // ...then each opens the other way, and the window answered throughout.
    ASSERT_TRUE(WaitFor([&] { return program.Opened().find('\n') != program.Opened().rfind('\n'); }, 15000));
    EXPECT_GE((wxGetLocalTimeMillis() - asked).ToLong(), FolderShower::kReplyTimeoutMs);
    EXPECT_EQ(program.Opened(), in + "\n" + other + "\n");
    EXPECT_LT(heartbeat.LongestGap(), 1000);
    EXPECT_GE(heartbeat.Ticks(), FolderShower::kReplyTimeoutMs / 50 / 2);
}

// A request whose shower has gone (its window closed) ends quietly when the
// file manager's time is up: nothing opens, nothing is touched.
TEST_F(BatchList, ARequestOutlivingItsWindowTouchesNothing)
{
    MakeClip(in + "/a.mp4", 0.2);
    const DefaultProgram program(tmp);
    const FileManagerService manager(tmp / "asked.txt", true);
    ASSERT_TRUE(manager.IsReady());
    auto shower = std::make_unique<FolderShower>();
    shower->Show(W(in + "/a.mp4"));
    ASSERT_TRUE(WaitFor([&] { return !manager.Calls().empty(); }));
    shower.reset();
    PumpEvents(FolderShower::kReplyTimeoutMs + 1000);
    EXPECT_EQ(program.Opened(), "");
    // Another shower still works.
    FolderShower again;
    again.Show(W(in + "/a.mp4"));
    EXPECT_TRUE(WaitFor([&] { return !program.Opened().empty(); }, FolderShower::kReplyTimeoutMs + 10000));
    EXPECT_EQ(program.Opened(), in + "\n");
}
} // namespace

namespace
{
// Where on the screen row `row` of the list is, a little inside its top.
wxPoint OnRow(InputFileList* list, int row)
{
    const wxRect rect = list->GetScreenRect();
    for (int y = 2; y < rect.height; ++y)
        if (list->HitRow(wxPoint(30, y)) == row)
            return rect.GetTopLeft() + wxPoint(30, y + 4);
    return wxPoint();
}

TEST_F(BatchList, DraggingARowMovesItWithinTheList)
{
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4", "d.mp4"})
        WriteFile(in + "/" + name, "x");
    ASSERT_TRUE(frame->AddDroppedNames(A({in})));
    frame->Raise();
    PumpEvents(200);
    const wxPoint first = OnRow(List(), 0), third = OnRow(List(), 2);
    ASSERT_NE(first, wxPoint());
    ASSERT_NE(third, wxPoint());

    // a, pressed and carried down onto c, lands after it.
    wxUIActionSimulator mouse;
    mouse.MouseMove(first);
    PumpEvents(100);
    mouse.MouseDown();
    PumpEvents(100);
    for (int step = 1; step <= 4; ++step)
    {
        mouse.MouseMove(first + (third - first) * step / 4);
        PumpEvents(50);
    }
    mouse.MouseUp();
    ASSERT_TRUE(WaitFor([&] { return frame->InputFiles().Files()[0] == W(in + "/b.mp4"); }));
    EXPECT_EQ(Inputs(), (std::vector<std::string>{in + "/b.mp4", in + "/c.mp4", in + "/a.mp4", in + "/d.mp4"}));
    EXPECT_EQ(List()->SelectedIndices(), wxArrayInt(1, 2));
    // A plain click moves nothing.
    mouse.MouseMove(OnRow(List(), 3));
    PumpEvents(100);
    mouse.MouseClick();
    PumpEvents(300);
    EXPECT_EQ(Inputs(), (std::vector<std::string>{in + "/b.mp4", in + "/c.mp4", in + "/a.mp4", in + "/d.mp4"}));
}
} // namespace

namespace
{
// The order a file manager shows, in the user's language (this test also
// runs under de_DE.UTF-8): accents among their base letters, case ignored,
// numbers by value, whatever order the files came in.
TEST_F(BatchList, TheListStartsInTheOrderOfTheUsersLanguage)
{
    const std::vector<std::string> expected = {
        // A blank sorts before a point, so "ecole 3.mp4" before "Ecole.mp4".
        "apple 2.mp4", "Apple 10.mp4", "Ärger.mp4",   "ecole 3.mp4", "Ecole.mp4",  "École.mp4",
        "Edge.mp4",    "Part 2.mp4",   "part 3.mp4",  "Part 10.mp4", "Zebra.mp4", "Zoo 10.mp4",
    };
    std::vector<std::string> given;
    for (auto it = expected.rbegin(); it != expected.rend(); ++it)
    {
        given.push_back(in + "/" + *it);
        WriteFile(given.back(), "x");
    }
    // Half dropped one by one in reverse, the rest through their folder.
    ASSERT_TRUE(frame->AddDroppedNames(A(std::vector<std::string>(given.begin(), given.begin() + 6))));
    ASSERT_TRUE(frame->AddDroppedNames(A({in})));
    std::vector<wxString> names;
    for (const std::string& name : expected)
        names.push_back(W(name));
    EXPECT_EQ(Column(InputFileList::NameColumn), names);
}
} // namespace
