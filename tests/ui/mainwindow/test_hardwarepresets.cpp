// The hardware encoders' presets as a user meets them: on this machine,
// which has no graphics chip, each family is offered greyed with ffmpeg's
// reason once the probe has answered, and the window answers throughout
// (how soon, and its longest pause: bench/probe_pauses); with a stand-in
// whose VAAPI passes, its presets are offered and put their switches into
// the box. The About box has a "Hardware encoders" section in ffmpeg's
// words.
#include "tests/ui/presettest.h"

#include "tests/support/loopwatch.h"

#include "engine/run/encoderprobe.h"
#include "tests/support/pickerexpect.h"
#include "tests/support/scriptlines.h"
#include "ui/app/aboutdialog.h"
#include "ui/widgets/inputlist.h"
#include "ui/widgets/transparentstatictext.h"

#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/tooltip.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>

namespace
{
const std::string kDash = "\xE2\x80\x94";



class InspectAbout : public wxExpectModalBase<AboutDialog, InspectAbout>
{
public:
    explicit InspectAbout(std::string* section) : m_section(section) {}

protected:
    int OnInvoked(AboutDialog* dialog) const override
    {
        *m_section = dialog->m_hardwareText ? U(dialog->m_hardwareText->GetLabel()) : "(no section)";
        return wxID_OK;
    }

private:
    std::string* m_section;
};
}

class HardwarePresets : public PresetWindowTest
{
protected:
    void SetUp() override
    {
        setenv("XDG_CACHE_HOME", (tmp / "cache").c_str(), 1);
        PresetWindowTest::SetUp();
    }
    void TearDown() override
    {
        PresetWindowTest::TearDown();
        probe.reset();
        unsetenv("XDG_CACHE_HOME");
    }

    // As at the program's start: its probe, then the window; the probe runs
    // while the window is up.
    void StartWith(const std::string& ffmpeg)
    {
        EncoderProbe::Options options;
        options.ffmpeg = W(ffmpeg);
        options.cachePath = EncoderCachePath();
        probe.reset(new EncoderProbe(options));
        EncoderProbe::SetForProgram(probe.get());
        Restart();
        checking = Labels();
        LoopWatch watch;
        probe->Start();
        // A deadline for the wait only; the ticks are the window's events
        // still being handled while ffmpeg ran.
        EXPECT_TRUE(WaitFor([&] {
            ticksBeforeAnswer = watch.Ticks();
            return Offered("H.264 on the graphics chip (VAAPI)").find("checked") == std::string::npos;
        }, 10000));
    }

    // The drop-down's entry for the preset called `name`, "" when none.
    std::string Offered(const std::string& name) const
    {
        for (const std::string& label : Labels())
            if (label.rfind(name + " " + kDash, 0) == 0)
                return label;
        return "";
    }
    int IndexOf(const std::string& name) const
    {
        const std::vector<std::string> labels = Labels();
        for (size_t i = 0; i < labels.size(); ++i)
            if (labels[i].rfind(name + " " + kDash, 0) == 0)
                return int(i);
        return -1;
    }

    std::unique_ptr<EncoderProbe> probe;
    std::vector<std::string> checking;
    size_t ticksBeforeAnswer = 0;
};

TEST_F(HardwarePresets, WithoutAGraphicsChipEachFamilyIsShownUnavailableWithFfmpegsReason)
{
    StartWith("/usr/bin/ffmpeg");
    // The window went on handling its events while ffmpeg ran.
    EXPECT_GT(ticksBeforeAnswer, 0u);
    // Until the probe has answered, each is being checked.
    EXPECT_NE(std::find(checking.begin(), checking.end(),
                        "H.264 on the NVIDIA chip (NVENC) " + kDash + " unavailable: still being checked"),
              checking.end());

    const struct
    {
        const char* name;
        const char* reason;
    } expected[] = {
        {"H.264 on the graphics chip (VAAPI)", "No VA display found for device /dev/dri/renderD128."},
        {"HEVC on the graphics chip (VAAPI)", "No VA display found for device /dev/dri/renderD128."},
        {"H.264 on the NVIDIA chip (NVENC)", "Cannot load libcuda.so.1"},
        {"HEVC on the NVIDIA chip (NVENC)", "Cannot load libcuda.so.1"},
        {"H.264 with Intel Quick Sync (QSV)", "Error initializing an internal MFX session"},
        {"H.264 on the video device (V4L2 M2M)", "Could not find a valid device"},
        {"H.264 with OpenMAX (OMX)", "libOMX_Core.so not found"},
    };
    const std::string tip = U(frame->SwitchesGroup().SwitchesCombo()->GetToolTipText());
    for (const auto& e : expected)
    {
        const std::string label = Offered(e.name);
        EXPECT_EQ(label.rfind(std::string(e.name) + " " + kDash + " unavailable: " + e.reason, 0), 0u) << label;
        EXPECT_NE(tip.find(std::string(e.name) + ": " + e.reason), std::string::npos) << tip;
    }

    // Choosing one leaves the box as it was and says why.
    frame->SwitchesGroup().SwitchesCombo()->SetValue("-c copy");
    Choose(IndexOf("H.264 on the NVIDIA chip (NVENC)"));
    EXPECT_EQ(U(frame->SwitchesGroup().SwitchesCombo()->GetValue()), "-c copy");
    EXPECT_EQ(U(StatusText()), "H.264 on the NVIDIA chip (NVENC) cannot be used here: Cannot load libcuda.so.1");
}

TEST_F(HardwarePresets, APassingFamilyIsOfferedAndPutsItsSwitchesIntoTheBox)
{
    HardwareStandIn standIn(tmp.path(), "vaapi");
    StartWith(standIn.path());
    const std::string offered = Offered("H.264 on the graphics chip (VAAPI)");
    EXPECT_EQ(offered, "H.264 on the graphics chip (VAAPI) " + kDash +
                           " -sn -c:a aac -vaapi_device /dev/dri/renderD128 -vf format=nv12,hwupload -c:v h264_vaapi -qp 23");
    Choose(IndexOf("H.264 on the graphics chip (VAAPI)"));
    EXPECT_EQ(U(frame->SwitchesGroup().SwitchesCombo()->GetValue()),
              "-sn -c:a aac -vaapi_device /dev/dri/renderD128 -vf format=nv12,hwupload -c:v h264_vaapi -qp 23");
    // The others are still unavailable, and the tooltip names only them.
    EXPECT_NE(Offered("H.264 on the NVIDIA chip (NVENC)").find("unavailable: Cannot load libcuda.so.1"),
              std::string::npos);
    const std::string tip = U(frame->SwitchesGroup().SwitchesCombo()->GetToolTipText());
    EXPECT_EQ(tip.find("VAAPI"), std::string::npos) << tip;
}

TEST_F(HardwarePresets, TheAboutBoxHasAHardwareEncodersSectionInFfmpegsWords)
{
    StartWith("/usr/bin/ffmpeg");
    std::string section;
    wxCommandEvent about(wxEVT_MENU, ID_ABOUT);
    wxTEST_DIALOG(frame->OnAbout(about), InspectAbout(&section));
    EXPECT_EQ(section.rfind("Hardware encoders\n", 0), 0u) << section;
    for (const char* line : {"H.264 on the graphics chip (VAAPI): No VA display found for device /dev/dri/renderD128.",
                             "H.264 on the NVIDIA chip (NVENC): Cannot load libcuda.so.1",
                             "H.264 with OpenMAX (OMX): libOMX_Core.so not found"})
        EXPECT_NE(section.find(line), std::string::npos) << section;
}

// What GTK itself makes of the entries: the cell of an unavailable one is
// insensitive, so its drop-down item is greyed and cannot be chosen.
TEST_F(HardwarePresets, UnavailableEntriesAreInsensitiveInGtksDropDown)
{
    StartWith("/usr/bin/ffmpeg");
    GtkWidget* widget = frame->SwitchesGroup().SwitchesCombo()->GetHandle();
    ASSERT_TRUE(GTK_IS_COMBO_BOX(widget));
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(widget));
    GtkCellArea* area = gtk_cell_layout_get_area(GTK_CELL_LAYOUT(widget));
    const int nvenc = IndexOf("H.264 on the NVIDIA chip (NVENC)");
    ASSERT_GE(nvenc, 0);
    for (int row : {0, nvenc})
    {
        GtkTreeIter iter;
        ASSERT_TRUE(gtk_tree_model_iter_nth_child(model, &iter, nullptr, row));
        gtk_cell_area_apply_attributes(area, model, &iter, FALSE, FALSE);
        GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(widget));
        ASSERT_NE(cells, nullptr);
        gboolean sensitive = TRUE;
        g_object_get(cells->data, "sensitive", &sensitive, nullptr);
        g_list_free(cells);
        EXPECT_EQ(bool(sensitive), row == 0) << row;
    }
}

// The VAAPI preset passed the probe, then every real run fails with a VAAPI
// error (the device went away): each file is made in software, its row
// says why, and the summary counts them.
TEST_F(HardwarePresets, ABatchWhoseDeviceFailsIsDoneInSoftwareRowByRow)
{
    HardwareStandIn standIn(tmp.path(), "vaapi");
    ScopedPath path(tmp.path() + ":/usr/bin:/bin");
    StartWith(standIn.path());
    const std::vector<std::string> names = {"a.mp4", "b.mp4", "c.mp4"};
    wxArrayString inputs;
    for (const std::string& name : names)
    {
        MakeClip(in + "/" + name, 0.5);
        inputs.push_back(W(in + "/" + name));
    }
    ASSERT_TRUE(frame->AddDroppedNames(inputs));
    SetOutputFolder(out);  // the window is a new one
    Settings("_x.mkv", "");
    Choose(IndexOf("H.264 on the graphics chip (VAAPI)"));
    Execute();
    ASSERT_FALSE(frame->IsJobRunning());

    InputFileList* list = frame->InputFiles().InputFilesList();
    ASSERT_EQ(list->GetCount(), 3u);
    for (size_t row = 0; row < 3; ++row)
        EXPECT_EQ(U(list->CellText(row, InputFileList::StatusColumn)),
                  "Done (software: Failed to set value '/dev/dri/renderD128' for option 'vaapi_device': "
                  "Input/output error)");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 3 files.\n"
                                                   "3 files were made in software: their hardware encoder failed.\n"});
    for (const std::string name : {"a_x.mkv", "b_x.mkv", "c_x.mkv"})
    {
        const ProgramResult codec = RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                                "stream=codec_name", "-of", "default=nw=1:nk=1", out + "/" + name});
        EXPECT_EQ(codec.output, "h264\n") << name;
    }
}

// A script runs where Quorvid is not watching: it keeps the hardware
// command as it is, with no software stand-in.
TEST_F(HardwarePresets, AScriptKeepsTheHardwareCommand)
{
    HardwareStandIn standIn(tmp.path(), "vaapi");
    StartWith(standIn.path());
    MakeClip(in + "/a.mp4", 0.5);
    ASSERT_TRUE(frame->AddDroppedNames(wxArrayString(1, W(in + "/a.mp4"))));
    SetOutputFolder(out);
    Settings("_x.mkv", "");
    Choose(IndexOf("H.264 on the graphics chip (VAAPI)"));
    const std::string script = tmp / "hw.sh";
    wxTEST_DIALOG(Press(ID_BATCH), wxExpectModal<PickerFileDialog>(W(script)));
    ASSERT_TRUE(FileExists(script));
    EXPECT_EQ(ReadFile(script),
              StandingAloneLines("#!/bin/sh\nffmpeg -i \"" + in + "/a.mp4\" -sn -c:a aac -vaapi_device /dev/dri/renderD128 "
                                 "-vf format=nv12,hwupload -c:v h264_vaapi -qp 23 -y \"" + out + "/a_x.mkv\"\n"));
}
