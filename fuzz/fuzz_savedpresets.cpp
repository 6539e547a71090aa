// A saved preset's line: any name and switches (UTF-8 text without NUL,
// which no text field holds) come back exactly from the file, as the store
// writes it and reads it back.
#include "fuzz/common.h"

#include "engine/settings/presets.h"
#include "engine/settings/userpresets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.find('\0') != std::string::npos)
        return 0;
    // Name, a 0x01 byte, switches.
    const size_t split = bytes.find('\x01');
    if (split == std::string::npos)
        return 0;
    NamedPreset preset;
    preset.name = wxString::FromUTF8(bytes.data(), split);
    preset.switches = wxString::FromUTF8(bytes.data() + split + 1, bytes.size() - split - 1);
    // Not UTF-8 (FromUTF8 gives nothing), or empty: nothing the store saves.
    if (preset.name.empty() || preset.switches.empty())
        return 0;
    // wx takes 4-byte sequences past U+10FFFF, which no text field holds.
    for (const wxString* text : {&preset.name, &preset.switches})
        for (wxUniChar c : *text)
            if (c.GetValue() > 0x10FFFF || (c.GetValue() >= 0xD800 && c.GetValue() <= 0xDFFF))
                return 0;
    const NamedPreset direct = DecodePresetLine(EncodePresetLine(preset));
    if (direct.name != preset.name || direct.switches != preset.switches)
        abort();
    // Through the file's reader, after the mark and another line.
    const std::string file = "\xEF\xBB\xBF" "a\tb\n" + std::string(EncodePresetLine(preset).utf8_str()) + "\n";
    const wxArrayString lines = ParsePresetsText(file);
    if (lines.size() != 2)
        abort();
    const NamedPreset read = DecodePresetLine(lines[1]);
    if (read.name != preset.name || read.switches != preset.switches)
        abort();
    return 0;
}
