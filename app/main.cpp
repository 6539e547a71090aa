// Program entry: the application object is MainApp.
#include "app/mainapp.h"

#include <wx/log.h>
#include <wx/strconv.h>

#include <vector>

wxIMPLEMENT_APP_NO_MAIN(MainApp);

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
    wxMBConvUTF8 fileNames(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    std::vector<wxWCharBuffer> converted;
    std::vector<wxChar*> wideArgv;
    for (int i = 0; i < argc; ++i)
        converted.push_back(fileNames.cMB2WC(argv[i]));
    for (wxWCharBuffer& arg : converted)
        wideArgv.push_back(arg.data());
    wideArgv.push_back(nullptr);
    return wxEntry(argc, wideArgv.data());
}
