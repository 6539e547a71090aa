#ifndef QUORVID_ACCESSIBILITY_H
#define QUORVID_ACCESSIBILITY_H

// What screen readers and the window manager see of our windows. wx 3.2
// has no accessibility layer on GTK (wxUSE_ACCESSIBILITY is 0 there), so
// this small platform file talks to GTK and its ATK objects directly; the
// rest of the program only sees these functions.

#include <wx/string.h>

class wxStaticBox;
class wxStaticText;
class wxTopLevelWindow;
class wxWindow;

namespace Accessibility
{
// The name (and, when given, the description) a screen reader announces
// for the control, on the widget that takes the focus as well as on its
// outer widget (a scrolled list, a combo box's entry).
void SetName(wxWindow* control, const wxString& name, const wxString& description = wxString());

// Makes `label` the label of `control`: its mnemonic moves the focus there
// and screen readers read it as the control's label. wx links a label to
// whichever sibling is created next, which is not always the right one.
// Returns true when it had to change the link. wx links a label again
// whenever it recomputes the tab order (at idle time), so callers repeat this.
bool LinkLabel(wxStaticText* label, wxWindow* control);

// A label's text as a field's name: without its mnemonic, line break and
// closing colon.
wxString SpokenLabel(const wxStaticText* label);

// A group is labelled by its own title rather than by another group's.
// Returns true when it had to change the link.
bool LabelGroup(wxStaticBox* box);

// A window drawn by wx (such as its status bar) offers screen readers no
// text: give it the status-bar role and `text` as what they read.
void SetStatusText(wxWindow* statusBar, const wxString& text);

// What a screen reader would announce as the control's name (the focus
// widget's accessible name).
wxString GetName(wxWindow* control);
} // namespace Accessibility

// The platform this binary was built for, as a person names it:
// "Linux, GTK 3, wxWidgets 3.2.2".
wxString BuildPlatform();

// Title bar and frame of a top-level window, set before it is shown.
void SetWindowDecorated(wxTopLevelWindow* window, bool decorated);
bool IsWindowDecorated(wxTopLevelWindow* window);
// Whether the user can change the window's size, changed after creation.
void SetWindowResizable(wxTopLevelWindow* window, bool resizable);
bool IsWindowResizable(wxTopLevelWindow* window);
// Scroll bars that always show, not only while the pointer moves over the
// window, so a user sees at once that there is more.
void KeepScrollbarsVisible(wxWindow* scrolled);

#endif
