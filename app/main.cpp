// Program entry: the application object is MainApp.
#include "app/core/commandline.h"
#include "app/core/desktoplanguage.h"
#include "app/mainapp.h"

#include <wx/log.h>
#include <wx/strconv.h>

#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(MainApp);

namespace
{
wxString OwnExecutable()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? wxString() : wxString(exe.c_str(), *wxConvFileName);
}

// Takes GTK's own options (--display, ...) out of the arguments as GTK
// would at start-up, without opening a display, so --help works without
// one. Only the part before "--" is GTK's: GLib would drop the "--" itself
// and so turn a file named "--x" after it into an option.
std::vector<char*> WithoutGtkOptions(int argc, char** argv)
{
    int end = 1;
    while (end < argc && std::strcmp(argv[end], "--") != 0)
        ++end;
    std::vector<char*> before(argv, argv + end);
    before.push_back(nullptr);
    int gtkArgc = end;
    char** gtkArgv = before.data();
    gtk_parse_args(&gtkArgc, &gtkArgv);
    std::vector<char*> args(gtkArgv, gtkArgv + gtkArgc);
    args.insert(args.end(), argv + end, argv + argc);
    return args;
}

void Print(FILE* stream, const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    std::fwrite(bytes.data(), 1, bytes.length(), stream);
}
}  // namespace

int main(int argc, char** argv)
{
#ifdef NDEBUG
    wxSetAssertHandler(nullptr);
#endif
    // Debug and trace messages never reach the user.
    wxLog::SetLogLevel(wxLOG_Info);
    // File names are bytes. wx would convert the arguments with the
    // locale's encoding and drop a name that is not valid in it; converted
    // as the program converts every file name, any name comes back to the
    // same bytes when it is opened, run or written.
    static wxMBConvUTF8 fileNames(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    wxConvFileName = &fileNames;
    UseDesktopLanguage(OwnExecutable());
    // The locale is ours to set (just done), as wx would have it.
    gtk_disable_setlocale();
    const std::vector<char*> args = WithoutGtkOptions(argc, argv);

    std::vector<wxWCharBuffer> converted;
    std::vector<wxChar*> wideArgv;
    for (char* arg : args)
        converted.push_back(fileNames.cMB2WC(arg));
    for (wxWCharBuffer& arg : converted)
        wideArgv.push_back(arg.data());
    wideArgv.push_back(nullptr);

    const CommandLineRequest request = ParseCommandLine(int(args.size()), wideArgv.data(), QUORVID_VERSION);
    int status = 0;
    switch (request.action)
    {
    case CommandLineRequest::Action::Help:
    case CommandLineRequest::Action::Version:
        Print(stdout, request.text);
        break;
    case CommandLineRequest::Action::Misused:
        Print(stderr, request.text);
        status = kMisusedCommandLineStatus;
        break;
    case CommandLineRequest::Action::Run:
        MainApp::SetCommandLineFiles(request.files);
        // The files are handed over above; wx gets the program's name only.
        int appArgc = 1;
        status = wxEntry(appArgc, wideArgv.data());
        break;
    }
    StopUsingTranslations();
    return status;
}
