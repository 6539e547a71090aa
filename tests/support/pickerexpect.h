#ifndef QUORVID_PICKEREXPECT_H
#define QUORVID_PICKEREXPECT_H

// Answers for the pickers in GUI tests.
//
// The pickers show PickerFileDialog and PickerDirDialog (ui/widgets/pickerdialogs.h).
// Answer them with wx's own wxTEST_DIALOG and the expectations below; the
// chosen paths are handed to the dialog, which then reports them exactly as
// if the user had picked them:
//
//   #include "tests/support/pickerexpect.h"
//
//   wxArrayString picks;                       // full paths, in picking order
//   picks.push_back(clipB);
//   picks.push_back(clipA);
//   wxTEST_DIALOG(frame->OnBrowseIn(event),
//                 wxExpectModal<PickerFileDialog>(picks));
//
//   wxTEST_DIALOG(frame->OnBrowseOut(event),
//                 wxExpectModal<PickerDirDialog>(folder));
//
//   // Cancel, and look at the dialog before answering:
//   wxTEST_DIALOG(Pickers::SelectInputFiles(...),
//                 wxExpectModal<PickerFileDialog>(wxID_CANCEL)
//                     .Inspect([](PickerFileDialog* dlg) {
//                         EXPECT_EQ(dlg->GetMessage(), "Select Input Files...");
//                     }));
//
// A save picker takes one path the same way: wxExpectModal<PickerFileDialog>(path).
// The paths are set only when the answer is wxID_OK.

#include "ui/widgets/pickerdialogs.h"

#include <wx/testing.h>

#include <functional>

template <>
class wxExpectModal<PickerFileDialog> : public wxExpectModalBase<PickerFileDialog>
{
public:
    explicit wxExpectModal(const wxArrayString& paths, int id = wxID_OK) : m_paths(paths), m_id(id) {}
    explicit wxExpectModal(const wxString& path, int id = wxID_OK) : m_id(id) { m_paths.push_back(path); }
    explicit wxExpectModal(int id) : m_id(id) {}

    // Runs `inspect` on the dialog before it is answered.
    wxExpectModal Inspect(std::function<void(PickerFileDialog*)> inspect) const
    {
        wxExpectModal copy(*this);
        copy.m_inspect = std::move(inspect);
        return copy;
    }

protected:
    int OnInvoked(PickerFileDialog* dlg) const override
    {
        if (m_inspect)
            m_inspect(dlg);
        if (m_id == wxID_OK)
            dlg->SetChosenPaths(m_paths);
        return m_id;
    }

    wxString GetDefaultDescription() const override { return "file picker (PickerFileDialog)"; }

private:
    wxArrayString m_paths;
    int m_id;
    std::function<void(PickerFileDialog*)> m_inspect;
};

template <>
class wxExpectModal<PickerDirDialog> : public wxExpectModalBase<PickerDirDialog>
{
public:
    explicit wxExpectModal(const wxString& path, int id = wxID_OK) : m_path(path), m_id(id) {}
    explicit wxExpectModal(int id) : m_id(id) {}

    // Runs `inspect` on the dialog before it is answered.
    wxExpectModal Inspect(std::function<void(PickerDirDialog*)> inspect) const
    {
        wxExpectModal copy(*this);
        copy.m_inspect = std::move(inspect);
        return copy;
    }

protected:
    int OnInvoked(PickerDirDialog* dlg) const override
    {
        if (m_inspect)
            m_inspect(dlg);
        if (m_id == wxID_OK)
            dlg->SetChosenPath(m_path);
        return m_id;
    }

    wxString GetDefaultDescription() const override { return "folder picker (PickerDirDialog)"; }

private:
    wxString m_path;
    int m_id;
    std::function<void(PickerDirDialog*)> m_inspect;
};

#endif
