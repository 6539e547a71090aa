#include "engine/settings/presets.h"

#include "engine/files/pathtext.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
struct BuiltIn
{
    const char* name;  // marked for translation, translated when shown
    const char* switches;
    const char* output;  // suffix and extension: the container that holds these streams
};

const BuiltIn kBuiltIns[] = {
    {wxTRANSLATE("Copy streams unchanged"), "-vcodec copy -acodec copy", "_copy.mkv"},
    {wxTRANSLATE("H.264 video, no sound"), "-sn -an -crf 20 -vcodec libx264", "_h264.mp4"},
    {wxTRANSLATE("H.264 video, AAC sound"), "-sn -crf 20 -vcodec libx264 -acodec aac", "_h264.mp4"},
    {wxTRANSLATE("H.264 for any player (yuv420p), AAC sound"),
     "-sn -crf 20 -vcodec libx264 -vf format=yuv420p -acodec aac", "_h264.mp4"},
    {wxTRANSLATE("H.264 video, surround sound mixed to stereo"),
     "-sn -crf 20 -vcodec libx264 -b:a 256k -ac 2 -clev 1.414 -slev .5", "_stereo.mp4"},
    {wxTRANSLATE("Video unchanged, surround sound mixed to stereo"),
     "-sn -vcodec copy -b:a 256k -ac 2 -clev 1.414 -slev .5", "_stereo.mkv"},
    {wxTRANSLATE("H.264 at 720 pixels wide, sound copied"),
     "-sn -crf 20 -vcodec libx264 -filter:v scale=720:trunc(ow/a/2)*2 -c:a copy", "_720w.mkv"},
    {wxTRANSLATE("H.264 at 720 pixels high, AAC sound"),
     "-sn -crf 20 -vcodec libx264 -filter:v scale=trunc(oh*a/2)*2:720 -c:a aac", "_720p.mp4"},
    {wxTRANSLATE("H.264 at 720 pixels wide, surround mixed to stereo"),
     "-sn -crf 20 -vcodec libx264 -filter:v scale=720:trunc(ow/a/2)*2 -b:a 256k -ac 2 -clev 1.414 -slev .5", "_720w.mp4"},
    {wxTRANSLATE("H.264 and AAC, for files that fail with too many packets"),
     "-sn -vcodec libx264 -acodec aac -max_muxing_queue_size 9999", "_h264.mp4"},
    {wxTRANSLATE("Turn the picture 90\u00B0 (a tag only, streams copied)"),
     "-metadata:s:v rotate=\"-90\" -codec copy", "_turned.mp4"},
    {wxTRANSLATE("MP3 audio only"), "-sn -vn -acodec libmp3lame", ".mp3"},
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

std::vector<NamedPreset> NamedBuiltInPresets(bool translated)
{
    std::vector<NamedPreset> list;
    for (const BuiltIn& preset : kBuiltIns)
    {
        const wxString name = wxString::FromUTF8(preset.name);
        list.push_back({translated ? wxGetTranslation(name) : name, preset.switches, preset.output});
    }
    return list;
}

wxString PresetLabel(const NamedPreset& preset)
{
    wxString switches = preset.switches;
    if (switches.length() > kMaxLabelSwitches)
        switches = switches.Left(kMaxLabelSwitches) + wxString::FromUTF8("\u2026");
    if (preset.name.empty())
        return switches;
    return preset.name + wxString::FromUTF8(" \u2014 ") + switches;
}

wxString UserConfigFolder()
{
    wxString base;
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
    if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = 0xFFFD;
    text += wxUniChar(c);
}

// Decodes units of `width` bytes (2 or 4) in the given byte order.
std::vector<uint32_t> Units(const std::string& bytes, size_t start, int width, bool bigEndian)
{
    std::vector<uint32_t> units;
    for (size_t i = start; i + width <= bytes.size(); i += width)
    {
        uint32_t unit = 0;
        for (int b = 0; b < width; ++b)
        {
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
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < end && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        {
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
    if (wxConvUTF8.ToWChar(nullptr, 0, data, length) != wxCONV_FAILED && memchr(data, '\0', length) == nullptr)
        return wxString::FromUTF8(data, length);
    wxString line;
    for (size_t i = 0; i < length; ++i)
        AppendCodePoint(line, static_cast<unsigned char>(data[i]));
    return line;
}

wxString Trimmed(wxString line)
{
    PathText::TrimLeading(line, " \t");
    PathText::TrimTrailing(line, " \t");
    return line;
}

void Offer(wxArrayString& presets, const wxString& line)
{
    const wxString trimmed = Trimmed(line);
    if (!trimmed.empty())
        presets.push_back(trimmed);
}

// Splits at LF, CR LF and a lone CR alike; `isBreak(i)` tells whether unit
// i is CR (1) or LF (2), `onLine(begin, end)` takes each line's units.
template <typename IsBreak, typename OnLine>
void SplitLines(size_t count, IsBreak isBreak, OnLine onLine)
{
    size_t begin = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const int kind = isBreak(i);
        if (kind == 0)
            continue;
        onLine(begin, i);
        if (kind == 1 && i + 1 < count && isBreak(i + 1) == 2)
            ++i;
        begin = i + 1;
    }
    if (begin < count)
        onLine(begin, count);
}

// The file's encoding, from its byte-order mark: units of `width` bytes
// from `start` on.
struct Encoding
{
    int width = 1;
    bool bigEndian = false;
    size_t start = 0;
};

Encoding EncodingOf(const std::string& bytes)
{
    auto startsWith = [&](const char* mark, size_t length) {
        return bytes.size() >= length && bytes.compare(0, length, mark, length) == 0;
    };
    // UTF-32 LE's mark begins with UTF-16 LE's: test the longer one first.
    if (startsWith("\xFF\xFE\x00\x00", 4))
        return {4, false, 4};
    if (startsWith("\x00\x00\xFE\xFF", 4))
        return {4, true, 4};
    if (startsWith("\xFF\xFE", 2))
        return {2, false, 2};
    if (startsWith("\xFE\xFF", 2))
        return {2, true, 2};
    if (startsWith("\xEF\xBB\xBF", 3))
        return {1, false, 3};
    return {};
}

wxString DecodeWideLine(const std::vector<uint32_t>& units, int width, size_t begin, size_t end)
{
    if (width == 2)
        return DecodeUtf16Line(units, begin, end);
    wxString line;
    for (size_t i = begin; i < end; ++i)
        AppendCodePoint(line, units[i]);
    return line;
}

int UnitBreak(uint32_t unit)
{
    return unit == '\r' ? 1 : unit == '\n' ? 2 : 0;
}

// Calls `onLine` with the text of each line of `bytes`, blank ones too:
// bytes(begin, end) for a file of bytes, or the decoded text of a wide one.
template <typename OnByteLine, typename OnWideLine>
void EachLine(const std::string& bytes, OnByteLine onByteLine, OnWideLine onWideLine)
{
    const Encoding encoding = EncodingOf(bytes);
    const size_t start = encoding.start;
    if (encoding.width == 1)
    {
        SplitLines(
            bytes.size() - start, [&](size_t i) { return UnitBreak(static_cast<unsigned char>(bytes[start + i])); },
            [&](size_t b, size_t e) { onByteLine(start + b, start + e); });
        return;
    }
    const std::vector<uint32_t> units = Units(bytes, start, encoding.width, encoding.bigEndian);
    SplitLines(
        units.size(), [&](size_t i) { return UnitBreak(units[i]); },
        [&](size_t b, size_t e) { onWideLine(DecodeWideLine(units, encoding.width, b, e)); });
}
}

wxArrayString ParsePresetsText(const std::string& bytes)
{
    wxArrayString presets;
    EachLine(
        bytes, [&](size_t b, size_t e) { Offer(presets, DecodeByteLine(bytes, b, e)); },
        [&](const wxString& line) { Offer(presets, line); });
    return presets;
}

std::vector<std::string> PresetsFileLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    EachLine(
        bytes, [&](size_t b, size_t e) { lines.push_back(bytes.substr(b, e - b)); },
        [&](const wxString& line) { lines.push_back(line.utf8_string()); });
    return lines;
}

wxString DecodePresetsLine(const std::string& line)
{
    return Trimmed(DecodeByteLine(line, 0, line.size()));
}

namespace
{
// What a refusal by the system means for a presets file.
PresetsFileText Refused(int code)
{
    PresetsFileText text;
    if (code == ENOENT || code == ENOTDIR)
        return text;
    text.state.status = PresetsFileState::Unreadable;
    text.state.error = code;
    return text;
}

// Only a regular file is read: a pipe would wait for a writer for ever, a
// device could give bytes without end.
bool IsRegular(const struct stat& info, PresetsFileText& text)
{
    if (S_ISREG(info.st_mode))
        return true;
    text.state.status = S_ISDIR(info.st_mode) ? PresetsFileState::Folder : PresetsFileState::NotAFile;
    return false;
}

// Reads up to `limit` bytes, and one more to tell whether there was more.
void ReadUpTo(int fd, size_t limit, PresetsFileText& text)
{
    const size_t wanted = limit == SIZE_MAX ? limit : limit + 1;
    char buffer[65536];
    while (text.bytes.size() < wanted)
    {
        const ssize_t got = read(fd, buffer, std::min(sizeof buffer, wanted - text.bytes.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            text = Refused(errno);
            return;
        }
        if (got == 0)
            break;
        text.bytes.append(buffer, size_t(got));
    }
    text.state.status = PresetsFileState::Read;
    if (text.bytes.size() <= limit)
        return;
    // Cut after the last whole line within the limit.
    text.state.cut = true;
    text.bytes.resize(limit);
    const size_t lastBreak = text.bytes.find_last_of("\r\n");
    text.bytes.resize(lastBreak == std::string::npos ? 0 : lastBreak + 1);
}
}

PresetsFileText ReadPresetsBytes(const wxString& path, size_t limit)
{
    PresetsFileText text;
    const wxCharBuffer name = path.fn_str();
    if (!name.data())
        return text;
    struct stat info;
    // Looked at before it is opened, through any link: opening a device may
    // do something of its own.
    if (stat(name.data(), &info) != 0)
        return Refused(errno);
    if (!IsRegular(info, text))
        return text;
    // O_NONBLOCK: should the name have become a pipe since, opening it
    // does not wait for a writer.
    const int fd = open(name.data(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Refused(errno);
    if (fstat(fd, &info) != 0)
        text = Refused(errno);
    else if (IsRegular(info, text))
        ReadUpTo(fd, limit, text);
    close(fd);
    return text;
}

wxString PresetsFileNote(const wxString& path, const PresetsFileState& state)
{
    const wxString shown = PathText::DisplayLine(path);
    if (state.status == PresetsFileState::NotAFile)
        return wxString::Format(_("The presets file %s was not read: it is not a regular file."), shown);
    if (state.status == PresetsFileState::Unreadable)
        return wxString::Format(_("The presets file %s could not be read: %s"), shown, wxSysErrorMsgStr(state.error));
    if (state.cut)
        return wxString::Format(_("Only the first 1 MB of the presets file %s was read: the rest is ignored."), shown);
    return wxString();
}

wxArrayString ReadPresetsFile(const wxString& path, PresetsFileState* state)
{
    const PresetsFileText text = ReadPresetsBytes(path);
    if (state)
        *state = text.state;
    return ParsePresetsText(text.bytes);
}

wxArrayString PresetsFileLocations(const wxString& resourcesDir, const wxString& userConfigDir)
{
    wxArrayString files;
    files.push_back(wxFileName(resourcesDir, "commandlines.txt").GetFullPath());
    files.push_back(wxFileName(userConfigDir, "commandlines.txt").GetFullPath());
    return files;
}
