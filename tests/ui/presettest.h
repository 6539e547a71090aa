#ifndef QUORVID_TESTS_PRESETTEST_H
#define QUORVID_TESTS_PRESETTEST_H

// Shared by the tests of the presets, the command shown and Try: a window
// whose configuration folder is a temporary one, and real button presses.

#include "tests/ui/jobtest.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>

#include <cstdlib>

class PresetWindowTest : public FolderJobTest
{
protected:
    void SetUp() override
    {
        // The user's configuration folder, for this test only: what it saves
        // is read back from there, and the developer's own is never touched.
        config = tmp / "config";
        const char* old = getenv("XDG_CONFIG_HOME");
        hadConfig = old != nullptr;
        if (old)
            oldConfig = old;
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        FolderJobTest::SetUp();
    }
    void TearDown() override
    {
        FolderJobTest::TearDown();
        if (hadConfig)
            setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    // The window closed and opened again, as at the program's next start.
    void Restart()
    {
        frame->Destroy();
        PumpEvents();
        frame = new MainFrame;
        wxTheApp->SetTopWindow(frame);
        frame->Show(true);
        PumpEvents();
    }

    void Click(wxButton* button)
    {
        button->UpdateWindowUI();
        ASSERT_TRUE(button->IsEnabled()) << U(button->GetLabel());
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    // Chooses entry `index` of the drop-down the way GTK reports a choice:
    // the entry's text in the box, then the event.
    void Choose(int index)
    {
        wxComboBox* combo = frame->SwitchesGroup().SwitchesCombo();
        combo->SetSelection(index);
        wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
        event.SetEventObject(combo);
        event.SetInt(index);
        event.SetString(combo->GetString(index));
        combo->ProcessWindowEvent(event);
    }

    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels;
        for (unsigned i = 0; i < frame->SwitchesGroup().SwitchesCombo()->GetCount(); ++i)
            labels.push_back(U(frame->SwitchesGroup().SwitchesCombo()->GetString(i)));
        return labels;
    }

    // The command shown once the window has had time to follow a change.
    std::string CommandShown(const std::string& containing)
    {
        WaitFor([&] { return U(frame->SwitchesGroup().CommandText()->GetValue()).find(containing) != std::string::npos; }, 3000);
        return U(frame->SwitchesGroup().CommandText()->GetValue());
    }

    std::string config;
    bool hadConfig = false;
    std::string oldConfig;
};

#endif
