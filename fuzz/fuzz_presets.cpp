// The presets reader: any bytes give trimmed, non-empty, one-line presets,
// never more than the file has lines, and the same presets again from the
// lines a save writes back.
#include "fuzz/common.h"

#include "engine/settings/presets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const wxArrayString presets = ParsePresetsText(bytes);
    size_t breaks = 1;
    for (char c : bytes)
        if (c == '\n' || c == '\r')
            ++breaks;
    if (presets.size() > breaks)
        abort();
    for (const wxString& preset : presets)
    {
        if (preset.empty() || preset[0] == ' ' || preset[0] == '\t' || preset.Last() == ' ' ||
            preset.Last() == '\t' || preset.find_first_of("\r\n") != wxString::npos ||
            preset.find(wxUniChar(0)) != wxString::npos)
            abort();
    }
    // The lines a save writes back, read as the reader reads them, are the
    // presets the reader gives, in order.
    wxArrayString again;
    for (const std::string& line : PresetsFileLines(bytes))
    {
        const wxString text = DecodePresetsLine(line);
        if (!text.empty())
            again.push_back(text);
    }
    if (again != presets)
        abort();
    // A file without a byte-order mark and with only ASCII is read as it is.
    bool ascii = true;
    for (unsigned char c : bytes)
        ascii = ascii && c >= 1 && c < 0x80;
    if (ascii)
    {
        std::string joined;
        for (const wxString& preset : presets)
            joined += std::string(preset.utf8_str());
        for (char c : joined)
            if (bytes.find(c) == std::string::npos)
                abort();
    }
    return 0;
}
