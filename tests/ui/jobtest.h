#ifndef QUORVID_TESTS_JOBTEST_H
#define QUORVID_TESTS_JOBTEST_H

// Shared by the tests that run jobs through the Execute button: settings
// made through the controls, and small file helpers.

#include "tests/support/guiharness.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

inline wxString W(const std::string& s) { return wxString::FromUTF8(s); }
inline std::string U(const wxString& s) { return s.utf8_string(); }

inline std::vector<std::string> U(const std::vector<wxString>& texts)
{
    std::vector<std::string> out;
    for (const wxString& text : texts)
        out.push_back(U(text));
    return out;
}

inline void MakeFolder(const std::string& path)
{
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
}

inline void CopyFile(const std::string& from, const std::string& to)
{
    WriteFile(to, ReadFile(from));
}

// Every path below `root`, relative to it, sorted; folders end in '/'.
inline void ListTree(const std::string& root, const std::string& prefix, std::vector<std::string>& out)
{
    for (const std::string& name : ListFolder(root + "/" + prefix))
    {
        const std::string rel = prefix.empty() ? name : prefix + "/" + name;
        struct stat info;
        if (lstat((root + "/" + rel).c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        {
            out.push_back(rel + "/");
            ListTree(root, rel, out);
        }
        else
        {
            out.push_back(rel);
        }
    }
}
inline std::vector<std::string> ListTree(const std::string& root)
{
    std::vector<std::string> out;
    ListTree(root, "", out);
    return out;
}

class ExecuteTest : public FrameTest
{
protected:
    // What the user would type and tick. The console window stays away.
    void Settings(const std::string& outputSpec, const std::string& switches, bool notifyEach = false,
                  bool keepFileTime = false)
    {
        frame->SwitchesGroup().OutputSpecText()->SetValue(W(outputSpec));
        frame->SwitchesGroup().SwitchesCombo()->SetValue(W(switches));
        frame->Execution().HideConsoleCheck()->SetValue(true);
        frame->Execution().NotifyEachCheck()->SetValue(notifyEach);
        frame->OutputFolder().KeepFileTimeCheck()->SetValue(keepFileTime);
    }

    void ChooseKind(wxRadioButton* radio)
    {
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
        event.SetEventObject(radio);
        event.SetInt(1);
        radio->ProcessWindowEvent(event);
    }

    void SetSegment(const std::string& start, const std::string& end)
    {
        ChooseKind(frame->KindGroup().SegmentRadio());
        frame->KindGroup().StartTimeText()->SetValue(W(start));
        frame->KindGroup().EndTimeText()->SetValue(W(end));
    }

    // Presses Execute; the job runs to its end inside the handler.
    void Execute()
    {
        log->Clear();
        Press(wxID_OK);
    }

    std::vector<std::string> Errors() const { return U(log->Errors()); }
    std::vector<std::string> Messages() const { return U(log->Messages()); }
    std::vector<std::string> Statuses() const { return U(log->Statuses()); }
};

// A job test with an input folder and an output folder of its own; the
// output folder is chosen in the window.
class FolderJobTest : public ExecuteTest
{
protected:
    void SetUp() override
    {
        ExecuteTest::SetUp();
        in = tmp / "in";
        out = tmp / "out";
        MakeFolder(in);
        MakeFolder(out);
        SetOutputFolder(out);
    }

    std::string in, out;
};

#endif
