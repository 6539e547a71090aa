#ifndef QUORVID_TEXTDECODE_H
#define QUORVID_TEXTDECODE_H

#include <wx/string.h>

#include <string>

// Bytes from ffmpeg or the file system as text: UTF-8 when they are valid
// UTF-8, else Latin-1, which takes any byte, so nothing is lost to an
// empty string.
wxString DecodeUtf8OrLatin1(const std::string& bytes);

#endif
