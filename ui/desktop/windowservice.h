#ifndef QUORVID_WINDOWSERVICE_H
#define QUORVID_WINDOWSERVICE_H

// One Quorvid per desktop: the window owns a name of its own on the session
// bus and answers org.freedesktop.Application there, so files opened with
// Quorvid while it runs (a file manager's Open With, `quorvid FILE...` from
// a shell) are handed to it instead of starting a second window.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>

// The name and object the window answers on.
extern const char* const kWindowBusName;
extern const char* const kWindowObjectPath;

// Before any window: hands `files` (names as given, relative ones taken
// from `workingFolder`) to the Quorvid that runs on this session's bus.
// True when one took them; false, having waited a second at most, when
// none runs (or there is no session bus): then this one opens its window.
bool HandToRunningWindow(const wxArrayString& files, const wxString& workingFolder);

// The window's side, while it lives: owns the name and calls `open` with
// the absolute names of the files it is handed (`activate` for a bare
// activation), from the event loop. A name owned by another Quorvid is
// left to it; this one then answers nobody.
class WindowService
{
public:
    using OpenHandler = std::function<void(const wxArrayString& files)>;
    using ActivateHandler = std::function<void()>;

    WindowService(OpenHandler open, ActivateHandler activate);
    ~WindowService();
    WindowService(const WindowService&) = delete;
    WindowService& operator=(const WindowService&) = delete;

    struct Callbacks;

private:
    Callbacks* m_callbacks;
    unsigned m_owner = 0;
};

#endif
