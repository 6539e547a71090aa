// Create Batch File: the saved sh script does what Execute does, whatever the
// file names; a script that did not fully reach the disk is never announced
// as saved; script mode never asks and never runs anything.

#include "tests/support/scriptlines.h"
#include "tests/support/guiharness.h"
#include "tests/support/notificationwatch.h"
#include "tests/support/pickerexpect.h"

#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/testing.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Failure messages show wx strings as text.
static void PrintTo(const wxString& text, std::ostream* os) { *os << '"' << text.utf8_string() << '"'; }

namespace
{
wxString W(const std::string& s) { return wxString::FromUTF8(s); }

const char* const kScriptFailed = "Execution failed - could not create batch script file.\n";
const char* const kListFailed = "Execution failed - could not create concatenation list file.\n";

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

class ScriptJob : public FrameTest
{
protected:
    // Chooses the job kind and its settings, as the controls would.
    void UseJob(int kind, const std::string& outputSpec, const std::string& switches = "-c copy",
                const std::string& start = "", const std::string& end = "")
    {
        wxRadioButton* radio = kind == Concatenate ? frame->KindGroup().ConcatenateRadio()
                               : kind == Segment   ? frame->KindGroup().SegmentRadio()
                                                   : frame->KindGroup().IndividualRadio();
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
        event.SetEventObject(radio);
        radio->ProcessWindowEvent(event);
        frame->SwitchesGroup().SetOutputSpec(W(outputSpec));
        frame->SwitchesGroup().SetSwitches(W(switches));
        frame->Execution().SetHideConsole(true);
        frame->Execution().SetNotifyEach(false);
        frame->OutputFolder().SetKeepFileTime(false);
        frame->TransferDataToWindow();
        // The segment's times are the group's own: typed into its fields.
        frame->KindGroup().StartTimeText()->SetValue(W(start));
        frame->KindGroup().EndTimeText()->SetValue(W(end));
    }
    // Create Batch File, answering the save picker with `path`.
    void SaveScript(const std::string& path)
    {
        wxTEST_DIALOG(Press(ID_BATCH), wxExpectModal<PickerFileDialog>(W(path)));
    }
    // Whether "Batch File saved as <script>." was shown since `watch`
    // began: a marker sent afterwards shows that every earlier
    // notification has arrived.
    bool AnnouncedSaved(const NotificationWatch& watch, const std::string& script)
    {
        frame->DoNotify("end of test step", wxICON_INFORMATION, 5);
        EXPECT_TRUE(WaitFor([&] { return watch.Seen("end of test step"); }));
        return watch.Seen("Batch File saved as " + script + ".");
    }
    // A two-second clip "<stem>.mp4" per stem, "plain" first.
    std::vector<std::string> ClipsNamed(const std::vector<std::string>& stems)
    {
        MakeClip(tmp / "plain.mp4", 2.0);
        const std::string clip = ReadFile(tmp / "plain.mp4");
        std::vector<std::string> inputs;
        for (const std::string& stem : stems)
        {
            WriteFile(tmp / (stem + ".mp4"), clip);
            inputs.push_back(tmp / (stem + ".mp4"));
        }
        return inputs;
    }
    std::string Clip(const std::string& name, double seconds)
    {
        MakeClip(tmp / name, seconds);
        return tmp / name;
    }
};

// Every output file of a folder with its duration.
std::map<std::string, double> Outputs(const std::string& folder)
{
    std::map<std::string, double> outputs;
    for (const std::string& name : ListFolder(folder))
        outputs[name] = ProbeDuration(folder + "/" + name);
    return outputs;
}

void EmptyFolder(const std::string& folder)
{
    for (const std::string& name : ListFolder(folder))
        unlink((folder + "/" + name).c_str());
}

bool OwnerMayRun(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && (info.st_mode & S_IXUSR);
}
}

TEST_F(ScriptJob, ScriptDoesWhatExecuteDoes)
{
    const std::string unicode = "Ünïcødé 日本";
    const std::vector<std::string> stems = {
        "plain", "it's", "say \"hi\"", "$HOME", "`id`", "a;b&c|d", "-lead", unicode,
        "back\\slash", "star*", "two  spaces", std::string(200, 'x'),
    };
    const std::vector<std::string> inputs = ClipsNamed(stems);
    const std::string in = tmp.path();

    struct Kind
    {
        const char* what;
        int type;
        std::string outputSpec, start, end;
        // The script line for plain.mp4, given the output and script folders.
        std::string (*plainLine)(const std::string& in, const std::string& out, const std::string& scripts);
    };
    const Kind kinds[] = {
        {"Individual", Individual, "_c.mkv", "", "",
         [](const std::string& in, const std::string& out, const std::string&) {
             return "ffmpeg -i \"" + in + "/plain.mp4\" -c copy -y \"" + out + "/plain_c.mkv\"";
         }},
        {"Segment", Segment, "_s.mkv", "00:00:01", "00:00:02",
         [](const std::string& in, const std::string& out, const std::string&) {
             return "ffmpeg -ss 00:00:01 -i \"" + in + "/plain.mp4\" -t 1.0 -c copy -y \"" + out +
                    "/plain_s.mkv\"";
         }},
        {"Concatenate", Concatenate, "joined.mkv", "", "",
         [](const std::string&, const std::string& out, const std::string& scripts) {
             return "ffmpeg -safe 0 -f concat -i \"" + scripts + "/ffmpegtemplistfile.txt\" -c copy -y \"" + out +
                    "/joined.mkv\"";
         }},
    };
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.what);
        log->Clear();
        TempDir out, scripts, clean;
        SetInputs(inputs);
        SetOutputFolder(out.path());
        UseJob(kind.type, kind.outputSpec, "-c copy", kind.start, kind.end);

        const std::string script = scripts / "job.sh";
        {
            NotificationWatch watch;
            ASSERT_TRUE(watch.IsOk());
            SaveScript(script);
            EXPECT_TRUE(AnnouncedSaved(watch, script));
        }
        EXPECT_TRUE(log->Errors().empty());
        EXPECT_EQ(ListFolder(out.path()), std::vector<std::string>{}) << "a script runs nothing";

        Press(wxID_OK);
        EXPECT_TRUE(log->Errors().empty());
        // A join names the one file it made.
        const wxString joined =
            kind.type == Concatenate ? W("Joined into " + (out / kind.outputSpec) + ".\n") : wxString();
        EXPECT_EQ(log->Messages(),
                  std::vector<wxString>{wxString::Format("Execution complete.\n\nSuccessfully processed %i files.\n",
                                                         static_cast<int>(inputs.size())) + joined});
        const std::map<std::string, double> executed = Outputs(out.path());
        const size_t expectedOutputs = kind.type == Concatenate ? 1 : inputs.size();
        ASSERT_EQ(executed.size(), expectedOutputs);
        EmptyFolder(out.path());

        const ProgramResult run = RunProgram({"sh", script}, clean.path());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(ListFolder(clean.path()), std::vector<std::string>{});
        const std::map<std::string, double> scripted = Outputs(out.path());
        ASSERT_EQ(scripted.size(), executed.size());
        for (auto e = executed.begin(), s = scripted.begin(); e != executed.end(); ++e, ++s)
        {
            EXPECT_EQ(s->first, e->first);
            EXPECT_GT(e->second, 0.5) << e->first;
            EXPECT_NEAR(s->second, e->second, 0.001) << e->first;
        }

        // The file itself: sh's, LF only, UTF-8, runnable, ordinary names as typed.
        const std::string text = ReadFile(script);
        const std::vector<std::string> lines = Lines(text);
        ASSERT_EQ(lines.size(), 1 + (kind.type == Concatenate ? 1 : inputs.size()));
        EXPECT_EQ(lines[0], "#!/bin/sh");
        EXPECT_EQ(text.find('\r'), std::string::npos);
        EXPECT_EQ(text.back(), '\n');
        EXPECT_TRUE(OwnerMayRun(script));
        EXPECT_NE(std::find(lines.begin(), lines.end(), StandingAlone(kind.plainLine(in, out.path(), scripts.path()))),
                  lines.end())
            << text;
        const std::string named = kind.type == Concatenate ? ReadFile(scripts / "ffmpegtemplistfile.txt") : text;
        EXPECT_NE(named.find(unicode), std::string::npos) << "stored as UTF-8";
    }
}

// A second concatenation script in the same folder gets a list of its own;
// the first script and its list stay as they were.
TEST_F(ScriptJob, EachConcatenationScriptKeepsItsOwnList)
{
    const std::string a = Clip("a.mp4", 1.0), b = Clip("b.mp4", 1.0);
    const std::string c = Clip("c.mp4", 1.5), d = Clip("d.mp4", 1.5);
    TempDir out, scripts;
    SetOutputFolder(out.path());
    UseJob(Concatenate, "joined.mp4");
    const auto line = [&](const std::string& list) {
        return StandingAlone("ffmpeg -safe 0 -f concat -i \"" + scripts / list + "\" -c copy -y \"" + out / "joined.mp4\"");
    };

    SetInputs({a, b});
    wxTEST_DIALOG(Press(ID_BATCH), wxExpectModal<PickerFileDialog>(W(scripts / "first.sh"))
                                       .Inspect([&](PickerFileDialog* dlg) {
                                           EXPECT_EQ(dlg->GetMessage(), "Select Batch Script File Name");
                                           EXPECT_EQ(dlg->GetFilename(), "ffmpegScript.sh");
                                           EXPECT_EQ(dlg->GetDirectory(), W(out.path()));
                                           EXPECT_EQ(dlg->GetWildcard(),
                                                     "Shell Script File (*.sh)|*.sh|All Files (*)|*");
                                       }));
    const std::string firstScript = ReadFile(scripts / "first.sh");
    const std::string firstList = ReadFile(scripts / "ffmpegtemplistfile.txt");
    EXPECT_EQ(firstScript, "#!/bin/sh\n" + line("ffmpegtemplistfile.txt") + "\n");
    EXPECT_EQ(firstList, "file '" + a + "'\nfile '" + b + "'\n");

    SetInputs({c, d});
    wxTEST_DIALOG(Press(ID_BATCH), wxExpectModal<PickerFileDialog>(W(scripts / "second.sh"))
                                       .Inspect([&](PickerFileDialog* dlg) {
                                           EXPECT_EQ(dlg->GetFilename(), "first.sh");
                                           EXPECT_EQ(dlg->GetDirectory(), W(scripts.path()));
                                       }));
    EXPECT_EQ(ReadFile(scripts / "second.sh"), "#!/bin/sh\n" + line("ffmpegtemplistfile(1).txt") + "\n");
    EXPECT_EQ(ReadFile(scripts / "ffmpegtemplistfile(1).txt"), "file '" + c + "'\nfile '" + d + "'\n");
    EXPECT_EQ(ReadFile(scripts / "first.sh"), firstScript);
    EXPECT_EQ(ReadFile(scripts / "ffmpegtemplistfile.txt"), firstList);

    // A script given the next list's name pushes its list one number on.
    SaveScript(scripts / "ffmpegtemplistfile(2).txt");
    EXPECT_EQ(ReadFile(scripts / "ffmpegtemplistfile(2).txt"), "#!/bin/sh\n" + line("ffmpegtemplistfile(3).txt") + "\n");
    EXPECT_EQ(ReadFile(scripts / "ffmpegtemplistfile(3).txt"), "file '" + c + "'\nfile '" + d + "'\n");
    EXPECT_EQ(log->Errors(), std::vector<wxString>{});

    for (const auto& run : {std::make_pair("first.sh", 2.0), std::make_pair("second.sh", 3.0),
                            std::make_pair("ffmpegtemplistfile(2).txt", 3.0)})
    {
        SCOPED_TRACE(run.first);
        EmptyFolder(out.path());
        const ProgramResult r = RunProgram({"sh", scripts / run.first}, scripts.path());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NEAR(ProbeDuration(out / "joined.mp4"), run.second, 0.2);
    }
}

// A script or list that did not fully reach the disk, or could not be
// opened, is reported, never announced as saved, and leaves nothing behind.
// A file-size limit stands in for a full disk (a write past it fails as
// one does); the limit lets the list through when the script is to fail.
TEST_F(ScriptJob, UnwrittenScriptIsNeverAnnouncedAsSaved)
{
    const std::string a = Clip("a.mp4", 1.0), b = Clip("b.mp4", 1.0);
    const size_t listSize = ("file '" + a + "'\nfile '" + b + "'\n").size();
    TempDir out;
    struct Case
    {
        const char* what;
        int type;
        const char* scriptName;
        size_t sizeLimit;        // the largest file a save may write, or 0 for no limit
        const char* folderName;  // a folder under this name, or nothing (one that
                                 // holds the list's name only moves the list on
                                 // to the next numbered name)
        wxString status;
        const char* reasonFormat;  // the system's reason, first
        const char* errorFormat;   // then ours, the last word
        const char* errorName;
    };
    const char* const fullDisk = "failed to flush the file '%s' (error 27: File too large)";
    const char* const isAFolder = "can't open file '%s' (error 21: Is a directory)";
    const Case cases[] = {
        {"per-file script on a full disk", Individual, "full.sh", 4, nullptr, kScriptFailed, fullDisk,
         "Error Writing to File:\n%s", "full.sh"},
        {"concatenation script on a full disk", Concatenate, "full.sh", listSize, nullptr, kScriptFailed, fullDisk,
         "Error Writing to File:\n%s", "full.sh"},
        {"concatenation list on a full disk", Concatenate, "join.sh", 4, nullptr, kListFailed, fullDisk,
         "Error Writing to File:\n%s", "ffmpegtemplistfile.txt"},
        {"per-file script that cannot be opened", Individual, "folder.sh", 0, "folder.sh", kScriptFailed,
         isAFolder, "Error - Failed to open file:\n%s", "folder.sh"},
        {"concatenation script that cannot be opened", Concatenate, "folder.sh", 0, "folder.sh",
         kScriptFailed, isAFolder, "Error - Failed to open file:\n%s", "folder.sh"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        log->Clear();
        TempDir scripts;
        if (c.folderName)
        {
            ASSERT_EQ(mkdir((scripts / c.folderName).c_str(), 0700), 0);
        }
        SetInputs({a, b});
        SetOutputFolder(out.path());
        UseJob(c.type, c.type == Concatenate ? "joined.mp4" : "_c.mkv");

        NotificationWatch watch;
        ASSERT_TRUE(watch.IsOk());
        {
            FileSizeLimit limit(c.sizeLimit);
            SaveScript(scripts / c.scriptName);
        }
        EXPECT_FALSE(AnnouncedSaved(watch, scripts / c.scriptName));
        EXPECT_EQ(StatusText(), c.status);
        const wxString path = W(scripts / c.errorName);
        EXPECT_EQ(log->Errors(),
                  (std::vector<wxString>{wxString::Format(c.reasonFormat, path), wxString::Format(c.errorFormat, path)}));
        // Nothing of a failed save stays: no script, no list, no temporary file.
        EXPECT_EQ(ListFolder(scripts.path()),
                  c.folderName ? std::vector<std::string>{c.folderName} : std::vector<std::string>{});
        EXPECT_EQ(ListFolder(out.path()), std::vector<std::string>{});
    }
}

// Script mode looks at no existing output and asks nothing: every line
// replaces with -y. Segment times that cannot be cut refuse the job once,
// before the script is even created.
TEST_F(ScriptJob, ScriptModeNeverAsksAndSkipsImpossibleSegments)
{
    const std::string a = Clip("a.mp4", 1.0), b = Clip("b.mp4", 1.0);
    TempDir out, scripts;
    for (const char* name : {"a_c.mkv", "b_c.mkv", "joined.mkv"})
        WriteFile(out / name, "earlier output");
    SetInputs({a, b});
    SetOutputFolder(out.path());
    const std::string script = scripts / "job.sh";

    struct Case
    {
        const char* what;
        int type;
        const char* outputSpec;
        const char* start;
        const char* end;
        std::string text;
        bool saved;
        size_t errors;
    };
    const Case cases[] = {
        {"per file, outputs exist", Individual, "_c.mkv", "", "",
         "#!/bin/sh\nffmpeg -i \"" + a + "\" -c copy -y \"" + out / "a_c.mkv\"\nffmpeg -i \"" + b +
             "\" -c copy -y \"" + out / "b_c.mkv\"\n",
         true, 0},
        {"concatenation, output exists", Concatenate, "joined.mkv", "", "",
         "#!/bin/sh\nffmpeg -safe 0 -f concat -i \"" + scripts / "ffmpegtemplistfile.txt\" -c copy -y \"" +
             out / "joined.mkv\"\n",
         true, 0},
        {"segment ending before it starts", Segment, "_c.mkv", "00:00:02", "00:00:01", "", false, 1},
        {"segment ending where it starts", Segment, "_c.mkv", "00:00:01", "00:00:01", "", false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        log->Clear();
        unlink(script.c_str());
        UseJob(c.type, c.outputSpec, "-c copy", c.start, c.end);
        NotificationWatch watch;
        ASSERT_TRUE(watch.IsOk());
        // Only the save picker may appear: the harness fails any other dialog.
        SaveScript(script);
        EXPECT_EQ(AnnouncedSaved(watch, script), c.saved);
        if (c.text.empty())
        {
            EXPECT_FALSE(FileExists(script));
        }
        else
        {
            EXPECT_EQ(ReadFile(script), StandingAloneLines(c.text));
            EXPECT_TRUE(OwnerMayRun(script));
        }
        EXPECT_EQ(log->Errors().size(), c.errors) << (log->Errors().empty() ? wxString() : log->Errors()[0]);
        EXPECT_TRUE(log->Messages().empty()) << "no summary for a script";
        for (const char* name : {"a_c.mkv", "b_c.mkv", "joined.mkv"})
            EXPECT_EQ(ReadFile(out / name), "earlier output");
    }
}

// The saved per-file and segment scripts run as they are through GNU
// parallel (each line through a shell of its own, several at once, from
// another folder) and make what Execute makes, whatever the names.
TEST_F(ScriptJob, LinesRunThroughGnuParallelAsExecuteRuns)
{
    const std::vector<std::string> stems = {
        "plain", "it's", "say \"hi\"", "$HOME", "`id`", "a;b&c|d", "-lead", "Ünïcødé 日本", "back\\slash", "star*",
    };
    const std::vector<std::string> inputs = ClipsNamed(stems);
    const struct
    {
        const char* what;
        int type;
        const char* outputSpec;
        const char* start;
        const char* end;
    } kinds[] = {
        {"Individual", Individual, "_c.mkv", "", ""},
        {"Segment", Segment, "_s.mkv", "00:00:00.5", "00:00:01.5"},
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.what);
        log->Clear();
        TempDir out, scripts, elsewhere;
        SetInputs(inputs);
        SetOutputFolder(out.path());
        frame->Execution().SetMaxParallel(2);
        UseJob(kind.type, kind.outputSpec, "-c copy", kind.start, kind.end);
        const std::string script = scripts / "ffmpegScript.sh";
        SaveScript(script);
        ASSERT_TRUE(log->Errors().empty());

        Press(wxID_OK);
        ASSERT_TRUE(log->Errors().empty());
        const std::map<std::string, double> executed = Outputs(out.path());
        ASSERT_EQ(executed.size(), inputs.size());
        EmptyFolder(out.path());

        // The README's command, word for word.
        const ProgramResult run = RunProgram(
            {"sh", "-c", "tail -n +2 \"$0\" | parallel -j 4", script}, elsewhere.path());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(ListFolder(elsewhere.path()), std::vector<std::string>{});
        EXPECT_EQ(ListFolder(scripts.path()), std::vector<std::string>{"ffmpegScript.sh"});
        const std::map<std::string, double> scripted = Outputs(out.path());
        ASSERT_EQ(scripted.size(), executed.size());
        for (auto e = executed.begin(), s = scripted.begin(); e != executed.end(); ++e, ++s)
        {
            EXPECT_EQ(s->first, e->first);
            EXPECT_GT(e->second, 0.5) << e->first;
            EXPECT_NEAR(s->second, e->second, 0.001) << e->first;
        }
        if (const char* home = getenv("HOME"))
        {
            EXPECT_FALSE(FileExists(std::string(home) + "_c.mkv"));
        }
    }
}
