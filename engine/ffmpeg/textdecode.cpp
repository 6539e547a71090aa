/*
 * Tries UTF-8 first and takes an empty result from non-empty bytes as failure.
 */
#include "engine/ffmpeg/textdecode.h"

wxString DecodeUtf8OrLatin1(const std::string& bytes)
{
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty())
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return text;
}
