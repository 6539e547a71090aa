// Program entry: the application object is MainApp.
#include "app/mainapp.h"

#include <wx/log.h>

wxIMPLEMENT_APP_NO_MAIN(MainApp);

int main(int argc, char** argv)
{
#ifdef NDEBUG
    wxSetAssertHandler(nullptr);
#endif
    // Debug and trace messages never reach the user.
    wxLog::SetLogLevel(wxLOG_Info);
    return wxEntry(argc, argv);
}
