/*
 * Looks a name up in the compiled-in image table and decodes its PNG bytes anew on each call; the
 * icon is made from the bitmap and the bitmap from the image, so a failed lookup passes through
 * all three.
 */
#include "ui/app/resources.h"

#include "ui/app/embeddedimages.h"

#include <wx/mstream.h>

wxImage LoadResourceImage(const wxString& name)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // The table ends at the entry whose name is null.
    for (const EmbeddedImage* image = kEmbeddedImages; image->name; ++image)
    {
        if (name == image->name)
        {
            wxMemoryInputStream stream(image->data, image->size);
            return wxImage(stream, wxBITMAP_TYPE_PNG);
        }
    }
    return wxImage();
}

wxBitmap LoadResourceBitmap(const wxString& name)
{
    const wxImage image = LoadResourceImage(name);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

wxIcon LoadResourceIcon(const wxString& name)
{
    wxIcon icon;
    const wxBitmap bitmap = LoadResourceBitmap(name);
    if (bitmap.IsOk())
        icon.CopyFromBitmap(bitmap);
    return icon;
}
