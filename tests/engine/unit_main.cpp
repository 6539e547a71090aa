// Entry point of the window-free test binary.
//
// setlocale(LC_ALL, "") makes the process follow LC_ALL/LANG the way a real
// desktop session does (GTK switches it on for the program), so running the
// binary under LC_ALL=de_DE.UTF-8 shows whether numbers still use a point.
// wxInitializer sets up wxBase (application traits for wxStandardPaths,
// the log) without any window.

#include <gtest/gtest.h>
#include <wx/init.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    // The media reader the build made (this binary is not beside it).
    setenv("QUORVID_READER", QUORVID_READER_PROGRAM, 0);
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer wx;
    if (!wx.IsOk())
    {
        fprintf(stderr, "wxWidgets could not be initialised\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
