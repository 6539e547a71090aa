#include "ui/widgets/accessibility.h"

#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <gtk/gtk.h>

namespace
{
// The widget inside a wx control that takes the keyboard focus: wx wraps
// lists and multi-line texts in a scrolled window, and a combo box holds
// an entry. A choice (a combo box without one) takes the focus itself: its
// child only draws the chosen entry.
GtkWidget* FocusWidget(wxWindow* control)
{
    GtkWidget* widget = control ? control->GetHandle() : nullptr;
    while (widget && GTK_IS_BIN(widget) && !GTK_IS_BUTTON(widget))
    {
        if (GTK_IS_COMBO_BOX(widget) && !gtk_combo_box_get_has_entry(GTK_COMBO_BOX(widget)))
            break;
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
        if (!child)
            break;
        widget = child;
    }
    return widget;
}

GtkWidget* LabelWidget(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (widget && GTK_IS_FRAME(widget))
        return gtk_frame_get_label_widget(GTK_FRAME(widget));
    return widget && GTK_IS_LABEL(widget) ? widget : nullptr;
}

void Name(GtkWidget* widget, const wxString& name, const wxString& description)
{
    AtkObject* accessible = widget ? gtk_widget_get_accessible(widget) : nullptr;
    if (!accessible)
        return;
    atk_object_set_name(accessible, name.utf8_str());
    if (!description.empty())
        atk_object_set_description(accessible, description.utf8_str());
}
} // namespace

void Accessibility::SetName(wxWindow* control, const wxString& name, const wxString& description)
{
    if (!control)
        return;
    GtkWidget* outer = control->GetHandle();
    GtkWidget* inner = FocusWidget(control);
    Name(outer, name, description);
    if (inner != outer)
        Name(inner, name, description);
}

namespace
{
bool Link(GtkWidget* label, GtkWidget* target)
{
    if (!label || !target || gtk_label_get_mnemonic_widget(GTK_LABEL(label)) == target)
        return false;
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), target);
    return true;
}
} // namespace

bool Accessibility::LinkLabel(wxStaticText* label, wxWindow* control)
{
    return Link(LabelWidget(label), FocusWidget(control));
}

bool Accessibility::LabelGroup(wxStaticBox* box)
{
    return Link(LabelWidget(box), box ? box->GetHandle() : nullptr);
}

void Accessibility::SetStatusText(wxWindow* statusBar, const wxString& text)
{
    GtkWidget* widget = statusBar ? statusBar->GetHandle() : nullptr;
    AtkObject* accessible = widget ? gtk_widget_get_accessible(widget) : nullptr;
    if (!accessible)
        return;
    atk_object_set_role(accessible, ATK_ROLE_STATUSBAR);
    atk_object_set_name(accessible, text.utf8_str());
}

wxString Accessibility::GetName(wxWindow* control)
{
    GtkWidget* widget = FocusWidget(control);
    AtkObject* accessible = widget ? gtk_widget_get_accessible(widget) : nullptr;
    const char* name = accessible ? atk_object_get_name(accessible) : nullptr;
    return name ? wxString::FromUTF8(name) : wxString();
}

wxString Accessibility::SpokenLabel(const wxStaticText* label)
{
    wxString text = label->GetLabelText();
    text = text.BeforeFirst('\n');
    if (text.EndsWith(":"))
        text.RemoveLast();
    return text;
}

wxString BuildPlatform()
{
    return wxString::Format("Linux, GTK %d, wxWidgets %d.%d.%d", GTK_MAJOR_VERSION, wxMAJOR_VERSION,
                            wxMINOR_VERSION, wxRELEASE_NUMBER);
}

void SetWindowDecorated(wxTopLevelWindow* window, bool decorated)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget))
        return;
    gtk_window_set_decorated(GTK_WINDOW(widget), decorated);
    // wx hands its own record of the decorations to the window manager when
    // the window is realized, and sizes the window by it: change that record.
    window->m_gdkDecor = decorated ? GDK_DECOR_ALL : 0;
    if (GdkWindow* gdkWindow = gtk_widget_get_window(widget))
        gdk_window_set_decorations(gdkWindow, GdkWMDecoration(window->m_gdkDecor));
}

bool IsWindowDecorated(wxTopLevelWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget) || !gtk_window_get_decorated(GTK_WINDOW(widget)))
        return false;
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    GdkWMDecoration decorations;
    // Realized: what the window manager is told; GDK reports nothing until
    // something set decorations explicitly, which means the default (all).
    if (gdkWindow && gdk_window_get_decorations(gdkWindow, &decorations))
        return decorations != 0;
    return true;
}

void SetWindowResizable(wxTopLevelWindow* window, bool resizable)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget))
        return;
    gtk_window_set_resizable(GTK_WINDOW(widget), resizable);
    // A window that becomes resizable opens at its default size, which wx
    // set only for a fixed one: give it the client size wx has now.
    const wxSize client = window->GetClientSize();
    if (client.x > 0 && client.y > 0)
        gtk_window_set_default_size(GTK_WINDOW(widget), client.x, client.y);
}

bool IsWindowResizable(wxTopLevelWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    return widget && GTK_IS_WINDOW(widget) && gtk_window_get_resizable(GTK_WINDOW(widget));
}

void KeepScrollbarsVisible(wxWindow* scrolled)
{
    GtkWidget* widget = scrolled ? scrolled->GetHandle() : nullptr;
    if (widget && GTK_IS_SCROLLED_WINDOW(widget))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(widget), FALSE);
}
