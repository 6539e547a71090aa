#include "app/core/presets.h"

#include "common/kwxfilecommon.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/utils.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
struct BuiltIn
{
    const char* name;  // marked for translation, translated when shown
    const char* switches;
};

const BuiltIn kBuiltIns[] = {
    {wxTRANSLATE("Copy streams unchanged"), "-vcodec copy -acodec copy"},
    {wxTRANSLATE("H.264 video, no sound"), "-sn -an -crf 20 -vcodec libx264"},
    {wxTRANSLATE("H.264 video, AAC sound"), "-sn -crf 20 -vcodec libx264 -acodec aac"},
    {wxTRANSLATE("H.264 for any player (yuv420p), AAC sound"),
     "-sn -crf 20 -vcodec libx264 -vf format=yuv420p -acodec aac"},
    {wxTRANSLATE("H.264 video, surround sound mixed to stereo"),
     "-sn -crf 20 -vcodec libx264 -b:a 256k -ac 2 -clev 1.414 -slev .5"},
    {wxTRANSLATE("Video unchanged, surround sound mixed to stereo"),
     "-sn -vcodec copy -b:a 256k -ac 2 -clev 1.414 -slev .5"},
    {wxTRANSLATE("H.264 at 720 pixels wide, sound copied"),
     "-sn -crf 20 -vcodec libx264 -filter:v scale=720:trunc(ow/a/2)*2 -c:a copy"},
    {wxTRANSLATE("H.264 at 720 pixels high, AAC sound"),
     "-sn -crf 20 -vcodec libx264 -filter:v scale=trunc(oh*a/2)*2:720 -c:a aac"},
    {wxTRANSLATE("H.264 at 720 pixels wide, surround mixed to stereo"),
     "-sn -crf 20 -vcodec libx264 -filter:v scale=720:trunc(ow/a/2)*2 -b:a 256k -ac 2 -clev 1.414 -slev .5"},
    {wxTRANSLATE("H.264 and AAC, for files that fail with too many packets"),
     "-sn -vcodec libx264 -acodec aac -max_muxing_queue_size 9999"},
    {wxTRANSLATE("Turn the picture 90\u00B0 (a tag only, streams copied)"),
     "-metadata:s:v rotate=\"-90\" -codec copy"},
    {wxTRANSLATE("MP3 audio only"), "-sn -vn -acodec libmp3lame"},
};

// Longer switches are cut in the drop-down, which would otherwise grow as
// wide as the longest line of a presets file.
const size_t kMaxLabelSwitches = 160;
}

wxArrayString BuiltInPresets()
{
    wxArrayString list;
    for (const BuiltIn& preset : kBuiltIns)
        list.push_back(preset.switches);
    return list;
}

std::vector<NamedPreset> NamedBuiltInPresets()
{
    std::vector<NamedPreset> list;
    // Names are translated on each call, so the list follows the language in use at that time.
    for (const BuiltIn& preset : kBuiltIns)
        list.push_back({wxGetTranslation(wxString::FromUTF8(preset.name)), preset.switches});
    return list;
}

wxString PresetLabel(const NamedPreset& preset)
{
    wxString switches = preset.switches;
    // For display only: 200 characters become 160 and an ellipsis, so the switches to run must
    // come from the preset and not from its label.
    if (switches.length() > kMaxLabelSwitches)
        switches = switches.Left(kMaxLabelSwitches) + wxString::FromUTF8("\u2026");
    if (preset.name.empty())
        return switches;
    return preset.name + wxString::FromUTF8(" \u2014 ") + switches;
}

wxString UserConfigFolder()
{
    wxString base;
    // An unset, empty or relative XDG_CONFIG_HOME is ignored in favour of ~/.config.
    if (!wxGetEnv("XDG_CONFIG_HOME", &base) || !wxIsAbsolutePath(base))
        base = wxFileName::GetHomeDir() + "/.config";
    return base + "/quorvid";
}

namespace
{
// A code point decoded from UTF-16 or UTF-32; anything that is not a
// character (a lone surrogate, a value past U+10FFFF) becomes U+FFFD.
void AppendCodePoint(wxString& text, uint32_t c)
{
    // NUL is replaced as well, so no decoded line holds one.
    if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = 0xFFFD;
    text += wxUniChar(c);
}

// Decodes units of `width` bytes (2 or 4) in the given byte order.
std::vector<uint32_t> Units(const std::string& bytes, size_t start, int width, bool bigEndian)
{
    std::vector<uint32_t> units;
    // An incomplete unit at the end is dropped: 5 bytes of width 2 give two units.
    for (size_t i = start; i + width <= bytes.size(); i += width)
    {
        uint32_t unit = 0;
        for (int b = 0; b < width; ++b)
        {
            // Takes the most significant byte first in either order: for little-endian 41 00, it
            // reads 00, then 41, giving 0x0041.
            const uint32_t byte = static_cast<unsigned char>(bytes[i + (bigEndian ? b : width - 1 - b)]);
            unit = (unit << 8) | byte;
        }
        units.push_back(unit);
    }
    return units;
}

wxString DecodeUtf16Line(const std::vector<uint32_t>& units, size_t begin, size_t end)
{
    wxString line;
    for (size_t i = begin; i < end; ++i)
    {
        const uint32_t unit = units[i];
        // Only a high surrogate directly followed by a low one, within the same line, makes a
        // pair; a lone one reaches AppendCodePoint and becomes U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < end && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendCodePoint(line, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        }
        else
        {
            AppendCodePoint(line, unit);
        }
    }
    return line;
}

// A line of a file without a wide byte-order mark: UTF-8 when it is valid
// UTF-8, else Latin-1, which takes any byte, so the line is still offered
// rather than cut short.
wxString DecodeByteLine(const std::string& bytes, size_t begin, size_t end)
{
    const char* data = bytes.data() + begin;
    const size_t length = end - begin;
    if (length == 0)
        return wxString();
    // The null target makes this a check only. A line with a NUL is decoded as Latin-1 too, where
    // AppendCodePoint replaces the NUL.
    if (wxConvUTF8.ToWChar(nullptr, 0, data, length) != wxCONV_FAILED && memchr(data, '\0', length) == nullptr)
        return wxString::FromUTF8(data, length);
    wxString line;
    for (size_t i = 0; i < length; ++i)
        AppendCodePoint(line, static_cast<unsigned char>(data[i]));
    return line;
}

void Offer(wxArrayString& presets, wxString line)
{
    ksFileCommon::TrimLeading(line, " \t");
    ksFileCommon::TrimTrailing(line, " \t");
    if (!line.empty())
        presets.push_back(line);
}

// Splits at LF, CR LF and a lone CR alike; `isBreak(i)` tells whether unit
// i is CR (1) or LF (2), `decode(begin, end)` gives the text of a line.
template <typename IsBreak, typename Decode>
void SplitLines(size_t count, IsBreak isBreak, Decode decode, wxArrayString& presets)
{
    size_t begin = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const int kind = isBreak(i);
        if (kind == 0)
            continue;
        Offer(presets, decode(begin, i));
        // CR LF is one break: in "a\r\nb" the CR at 1 ends "a", the LF at 2 is skipped and the
        // next line begins at 3.
        if (kind == 1 && i + 1 < count && isBreak(i + 1) == 2)
            ++i;
        begin = i + 1;
    }
    // The last line needs no break after it.
    if (begin < count)
        Offer(presets, decode(begin, count));
}
}

wxArrayString ParsePresetsText(const std::string& bytes)
{
    wxArrayString presets;
    auto startsWith = [&](const char* mark, size_t length) {
        return bytes.size() >= length && bytes.compare(0, length, mark, length) == 0;
    };
    // Without a mark the text is taken as bytes from the very start.
    int width = 1;
    bool bigEndian = false;
    size_t start = 0;
    // UTF-32 LE's mark begins with UTF-16 LE's: test the longer one first.
    if (startsWith("\xFF\xFE\x00\x00", 4))
        width = 4, start = 4;
    else if (startsWith("\x00\x00\xFE\xFF", 4))
        width = 4, bigEndian = true, start = 4;
    else if (startsWith("\xFF\xFE", 2))
        width = 2, start = 2;
    else if (startsWith("\xFE\xFF", 2))
        width = 2, bigEndian = true, start = 2;
    else if (startsWith("\xEF\xBB\xBF", 3))
        start = 3;

    if (width == 1)
    {
        // Splitting before decoding works for UTF-8, as the bytes of CR and LF never occur inside
        // a longer sequence. The indices count from after the mark, hence the added start.
        SplitLines(
            bytes.size() - start,
            [&](size_t i) { return bytes[start + i] == '\r' ? 1 : bytes[start + i] == '\n' ? 2 : 0; },
            [&](size_t b, size_t e) { return DecodeByteLine(bytes, start + b, start + e); }, presets);
        return presets;
    }
    // Wide text must be split by units, not bytes: U+010A contains a 0A byte but is no line break.
    const std::vector<uint32_t> units = Units(bytes, start, width, bigEndian);
    SplitLines(
        units.size(), [&](size_t i) { return units[i] == '\r' ? 1 : units[i] == '\n' ? 2 : 0; },
        [&](size_t b, size_t e) {
            // Only UTF-16 has surrogate pairs to join; a UTF-32 unit is a whole code point.
            if (width == 2)
                return DecodeUtf16Line(units, b, e);
            wxString line;
            for (size_t i = b; i < e; ++i)
                AppendCodePoint(line, units[i]);
            return line;
        },
        presets);
    return presets;
}

wxArrayString ReadPresetsFile(const wxString& path)
{
    // A missing or unreadable file (a folder under its name) is no error
    // worth a message: the presets files are optional.
    const wxLogNull quiet;
    wxFFile file;
    if (!file.Open(path, "rb"))
        return wxArrayString();
    std::string bytes;
    char buffer[65536];
    size_t got;
    while ((got = file.Read(buffer, sizeof buffer)) > 0)
        bytes.append(buffer, got);
    if (file.Error())
        return wxArrayString();
    return ParsePresetsText(bytes);
}

// Only builds the paths, without looking whether the files exist; ReadPresetsFile gives an empty
// list for a missing one.
wxArrayString PresetsFileLocations(const wxString& resourcesDir, const wxString& userConfigDir)
{
    wxArrayString files;
    files.push_back(wxFileName(resourcesDir, "commandlines.txt").GetFullPath());
    files.push_back(wxFileName(userConfigDir, "commandlines.txt").GetFullPath());
    return files;
}
