// Program entry: the application object is MainApp.
#include "engine/settings/commandline.h"
#include "engine/settings/desktoplanguage.h"
#include "ui/app/headlessapp.h"
#include "ui/app/mainapp.h"
#include "ui/desktop/windowservice.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <cstdio>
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

// Starts the application: the files are handed over directly, GTK gets
// its own options and nothing else.
int RunWindow(wxChar* programName, const CommandLineRequest& request)
{
    MainApp::SetCommandLineFiles(request.files);
    std::vector<wxWCharBuffer> buffers;
    std::vector<wxChar*> appArgv{programName};
    for (const wxString& option : request.toolkitOptions)
        buffers.push_back(option.wc_str());
    for (wxWCharBuffer& buffer : buffers)
        appArgv.push_back(buffer.data());
    int appArgc = int(appArgv.size());
    appArgv.push_back(nullptr);
    return wxEntry(appArgc, appArgv.data());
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
    std::vector<wxWCharBuffer> converted;
    std::vector<wxChar*> wideArgv;
    for (int i = 0; i < argc; ++i)
        converted.push_back(fileNames.cMB2WC(argv[i]));
    for (wxWCharBuffer& arg : converted)
        wideArgv.push_back(arg.data());
    wideArgv.push_back(nullptr);

    // Answered before wx starts GTK, which needs a display.
    const CommandLineRequest request = ParseCommandLine(argc, wideArgv.data(), QUORVID_VERSION);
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
        // One Quorvid per desktop: the files go to the window that runs.
        if (request.newWindow || !HandToRunningWindow(request.files, wxGetCwd()))
            status = RunWindow(wideArgv[0], request);
        break;
    case CommandLineRequest::Action::Headless:
        status = RunHeadless(1, wideArgv.data(), request.run);
        break;
    }
    StopUsingTranslations();
    return status;
}
