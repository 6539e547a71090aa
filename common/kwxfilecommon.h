#ifndef QUORVID_KWXFILECOMMON_H
#define QUORVID_KWXFILECOMMON_H

#include <wx/arrstr.h>

#include <functional>
#include <wx/filename.h>
#include <wx/string.h>

class wxWindow;

// Shared file work: pickers, output checks, the overwrite prompt, numbered
// names, file error messages, and path and text helpers. No state.
// The window-free half lives in kwxfilecommon.cpp, the dialogs in
// kwxfilecommon_ui.cpp.
class ksFileCommon
{
public:
    // Pickers (dialogs).
    static int SelectInputFiles(wxWindow* parent, wxString& rememberedFolder, wxString wildcard,
                                wxArrayString& paths, wxString message, bool sort);
    static int SelectOutputFile(wxWindow* parent, wxString& rememberedFolder, wxString wildcard,
                                wxString& path, wxString& ext, wxString message);
    static int SelectFolder(wxWindow* parent, wxString& folder, wxString message, bool mustExist);
    static wxString GetStartFolder(wxString folder);

    // Output checks and overwrite policy.
    // Whether fileName may be written; false, with `error` saying what the
    // first failed check found, when not. The caller reports it.
    static bool CanWriteFile(wxFileName fileName, wxString& error);
    // Returns wxID_YES (replace), wxID_DUPLICATE (numbered name), wxID_IGNORE
    // (keep the file, skip its input; only with `offerSkip`) or wxID_NO;
    // *applyToAll tells whether the answer holds for later files too.
    // `offerSkip` asks in OverwriteDialog, with every answer for many files.
    static int AskOverwrite(wxWindow* parent, wxString fileName, bool* applyToAll,
                            bool declineAsCancel, bool offerKeepAll, bool offerSkip = false);
    // Leaves fileName alone when nothing holds its name, else moves it to
    // the first free "name(n).ext"; false when none up to 9999 is free.
    static bool MakeNumberedVersion(wxFileName& fileName);
    // The same, where a name also counts as taken when `alsoTaken` says so
    // (a name another step of the job is about to write).
    static bool MakeNumberedVersion(wxFileName& fileName, const std::function<bool(const wxFileName&)>& alsoTaken);
    // True when any directory entry (a dangling link too) holds the name.
    static bool NameTaken(const wxFileName& fileName);
    // The messages for a file that could not be opened or written.
    static wxString OpenFailedText(const wxString& fileName);
    static wxString FileWriteErrorText(const wxString& fileName);

    // Path and text helpers.
    static wxString GetFolderPart(wxString path);
    static wxString GetFullNamePart(wxString path);
    static wxString GetExtPart(wxString path);
    static wxString StripExtension(wxString name);
    // A path as the user should read it: a byte of a file name that is not
    // UTF-8 (carried by the file-name conversion as a private-use
    // character) is shown as \xNN.
    static wxString DisplayName(const wxString& path);
    // The same for a name shown on one line (a label, the status bar, a
    // notification): control characters such as a line break in the name
    // are shown as \xNN as well, so the whole name stays visible.
    static wxString DisplayLine(const wxString& name);
    static void TrimLeading(wxString& text, wxString set);
    static void TrimTrailing(wxString& text, wxString set);
    static long ReadIntToken(wxString& text);
    static double ReadDoubleToken(wxString& text);
};

#endif
