#ifndef QUORVID_OVERWRITEEXPECT_H
#define QUORVID_OVERWRITEEXPECT_H

// Answers the question about an existing output (OverwriteDialog) in GUI
// tests, with wx's own expectations:
//
//   #include "tests/support/overwriteexpect.h"
//
//   wxTEST_DIALOG(Execute(), wxExpectModal<OverwriteDialog>(OverwriteDialog::SkipAllId));
//
//   // Noting each question's text, in the order they were asked:
//   std::vector<wxString> asked;
//   wxTEST_DIALOG(Execute(), wxExpectModal<OverwriteDialog>(OverwriteDialog::ReplaceId, &asked));

#include "ui/widgets/overwritedialog.h"

#include <wx/testing.h>

#include <vector>

template <>
class wxExpectModal<OverwriteDialog> : public wxExpectModalBase<OverwriteDialog>
{
public:
    explicit wxExpectModal(int button, std::vector<wxString>* asked = nullptr) : m_button(button), m_asked(asked) {}

protected:
    int OnInvoked(OverwriteDialog* dlg) const override
    {
        if (m_asked)
            m_asked->push_back(dlg->GetMessage());
        return m_button;
    }

    wxString GetDefaultDescription() const override { return "overwrite question (OverwriteDialog)"; }

private:
    int m_button;
    std::vector<wxString>* m_asked;
};

#endif
