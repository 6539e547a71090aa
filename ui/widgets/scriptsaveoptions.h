#ifndef QUORVID_SCRIPTSAVEOPTIONS_H
#define QUORVID_SCRIPTSAVEOPTIONS_H

// The choice the script's save dialog adds: what each line does with an
// output that exists when it runs. "Replace (as before)" is the default;
// "Skip" makes a script that, run again, makes only the missing outputs.

#include "engine/ffmpeg/ffmpegcommand.h"

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/filedlgcustomize.h>

class ScriptSaveOptions : public wxFileDialogCustomizeHook
{
public:
    void AddCustomControls(wxFileDialogCustomize& customizer) override;
    void TransferDataFromCustomControls() override;

    ScriptExisting Existing() const { return m_existing; }

    // Test surface: what the dialog offers, in order, and choosing one as
    // the user would before pressing Save.
    static wxArrayString Labels();
    void Choose(ScriptExisting existing) { m_existing = existing; }

private:
    ScriptExisting m_existing = ScriptExisting::Replace;
    wxFileDialogChoice* m_choice = nullptr;
};

#endif
