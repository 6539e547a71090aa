#ifndef QUORVID_ATSPIREAD_H
#define QUORVID_ATSPIREAD_H

// Reads this test process's own window through AT-SPI, the way a screen
// reader does (tests/support/atspi-dump.py over the session's real
// accessibility bus), while the real main loop keeps serving it.

#include <wx/string.h>

#include <string>
#include <vector>

// One object as AT-SPI shows it.
struct Accessible
{
    std::string role, name, description, labelledBy;
    bool sensitive = false;
};

struct AtspiView
{
    std::vector<Accessible> objects;
    int executeEnabledAfterMs = -2;
    std::string raw;

    std::vector<const Accessible*> Find(const std::string& role, const std::string& name = "") const
    {
        std::vector<const Accessible*> found;
        for (const Accessible& a : objects)
            if (a.role == role && (name.empty() || a.name == name))
                found.push_back(&a);
        return found;
    }
};

// Runs the reader over this process; with `setText` ("NAME=TEXT") it first
// types TEXT into the editable object NAME and times Execute's enabling.
AtspiView ReadOverAtspi(const wxString& setText = wxString());

#endif
