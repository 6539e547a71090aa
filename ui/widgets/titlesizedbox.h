#ifndef QUORVID_TITLESIZEDBOX_H
#define QUORVID_TITLESIZEDBOX_H

#include <wx/statbox.h>

// A group box as wide as its title asks, whatever its contents: GTK
// measures a box by where its contents lie now, so a box once laid out
// wide would keep the window from ever narrowing its groups again.
class TitleSizedBox : public wxStaticBox
{
public:
    using wxStaticBox::wxStaticBox;

protected:
    wxSize DoGetBestSize() const override
    {
        return GetTextExtent(GetLabelText()) + wxSize(2 * GetCharWidth(), GetCharHeight());
    }
};

#endif
