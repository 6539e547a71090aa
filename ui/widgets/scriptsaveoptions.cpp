/*
 * Adds the existing-outputs choice to the save dialog and keeps the answer in m_existing after the
 * dialog closes.
 */
#include "ui/widgets/scriptsaveoptions.h"

#include <wx/intl.h>

wxArrayString ScriptSaveOptions::Labels()
{
    wxArrayString labels;
    labels.push_back(_("Existing outputs: Replace (as before)"));
    labels.push_back(_("Existing outputs: Skip"));
    return labels;
}

void ScriptSaveOptions::AddCustomControls(wxFileDialogCustomize& customizer)
{
    const wxArrayString labels = Labels();
    m_choice = customizer.AddChoice(labels.size(), &labels[0]);
    // Positions follow Labels(): 0 is Replace, 1 is Skip.
    m_choice->SetSelection(m_existing == ScriptExisting::Skip ? 1 : 0);
}

void ScriptSaveOptions::TransferDataFromCustomControls()
{
    if (m_choice)
        m_existing = m_choice->GetSelection() == 1 ? ScriptExisting::Skip : ScriptExisting::Replace;
    // The dialog owns the control, so the pointer is dropped.
    m_choice = nullptr;
}
