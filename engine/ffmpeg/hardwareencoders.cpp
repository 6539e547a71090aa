/*
 * Holds a fixed table of hardware encoding presets and does the text work around them, while
 * running ffmpeg is left to the caller. A preset's switches become arguments for a trial run, and
 * that run's output is then read for the encoders on offer, the reason of a failure or signs of
 * device trouble. In the other direction, a finished argument list is searched for a preset's
 * switches, which can be swapped for their software counterpart. The table is the only shared
 * state and does not change once built.
 */
#include "engine/ffmpeg/hardwareencoders.h"

#include "engine/ffmpeg/ffmpegcommand.h"

#include <wx/intl.h>
#include <wx/tokenzr.h>

const char* const kDefaultRenderNode = "/dev/dri/renderD128";

namespace
{
const char* const kDevice = "{device}";
}

// Built on the first call and kept until the program ends, so pointers to its presets stay valid.
// The switches are split at blanks with no quote handling, so no argument in them may contain one,
// and {device} must stand as a word of its own to be filled in or matched. wxTRANSLATE only marks
// a label for the catalog; the text stored here is still untranslated.
const std::vector<HardwareFamily>& HardwareFamilies()
{
    static const std::vector<HardwareFamily> families = {
        {"VAAPI",
         DeviceKind::RenderNode,
         {{"h264_vaapi", wxTRANSLATE("H.264 on the graphics chip (VAAPI)"),
           "-vaapi_device {device} -vf format=nv12,hwupload -c:v h264_vaapi -qp 23",
           "-vf format=yuv420p -c:v libx264 -crf 23", "-sn -c:a aac"},
          {"hevc_vaapi", wxTRANSLATE("HEVC on the graphics chip (VAAPI)"),
           "-vaapi_device {device} -vf format=nv12,hwupload -c:v hevc_vaapi -qp 25",
           "-vf format=yuv420p -c:v libx265 -crf 26", "-sn -c:a aac"}}},
        {"NVENC",
         DeviceKind::None,
         {{"h264_nvenc", wxTRANSLATE("H.264 on the NVIDIA chip (NVENC)"), "-c:v h264_nvenc -cq 23",
           "-c:v libx264 -crf 23", "-sn -c:a aac"},
          {"hevc_nvenc", wxTRANSLATE("HEVC on the NVIDIA chip (NVENC)"), "-c:v hevc_nvenc -cq 25",
           "-c:v libx265 -crf 26", "-sn -c:a aac"}}},
        {"Quick Sync",
         DeviceKind::None,
         {{"h264_qsv", wxTRANSLATE("H.264 with Intel Quick Sync (QSV)"), "-c:v h264_qsv -global_quality 23",
           "-c:v libx264 -crf 23", "-sn -c:a aac"},
          {"hevc_qsv", wxTRANSLATE("HEVC with Intel Quick Sync (QSV)"), "-c:v hevc_qsv -global_quality 25",
           "-c:v libx265 -crf 26", "-sn -c:a aac"}}},
        {"V4L2 M2M",
         DeviceKind::None,
         {{"h264_v4l2m2m", wxTRANSLATE("H.264 on the video device (V4L2 M2M)"), "-c:v h264_v4l2m2m -b:v 4M",
           "-c:v libx264 -crf 23", "-sn -c:a aac"}}},
        {"OpenMAX",
         DeviceKind::None,
         {{"h264_omx", wxTRANSLATE("H.264 with OpenMAX (OMX)"), "-c:v h264_omx -b:v 4M", "-c:v libx264 -crf 23",
           "-sn -c:a aac"}}},
    };
    return families;
}

wxArrayString HardwareArguments(const HardwarePreset& preset, const wxString& device)
{
    // Splitting comes before the device is filled in, so a device path with a blank in it stays
    // one argument.
    wxArrayString arguments = wxStringTokenize(preset.hardware, " ", wxTOKEN_STRTOK);
    for (wxString& argument : arguments)
        if (argument == kDevice)
            argument = device;
    return arguments;
}

// Text form of the preset, with the switches in `rest` placed ahead of the hardware ones.
wxString HardwareSwitches(const HardwarePreset& preset, const wxString& device)
{
    wxString hardware = preset.hardware;
    hardware.Replace(kDevice, device);
    return wxString(preset.rest) + " " + hardware;
}

std::set<wxString> ParseEncoderList(const wxString& output)
{
    // " V....D h264_vaapi   H.264/AVC (VAAPI) (codec h264)": six flag
    // letters, then the name; the legend above the list has "=" in it.
    std::set<wxString> encoders;
    for (const wxString& line : wxStringTokenize(output, "\r\n", wxTOKEN_STRTOK))
    {
        const wxArrayString words = wxStringTokenize(line, " \t", wxTOKEN_STRTOK);
        // The legend's " V..... = Video" also starts with six characters, so its "=" has to be
        // tested for. The dashed line under the legend is a single word and fails the size test.
        if (words.size() >= 2 && words[0].length() == 6 && words[1] != "=" && !words[1].StartsWith("="))
            encoders.insert(words[1]);
    }
    return encoders;
}

// Encodes one frame of a generated test picture and discards the result through the null muxer, so
// the trial needs no input file and leaves no output. The preset's arguments come after the input
// and before "-f null -", which makes its codec and filter switches apply to that output.
wxArrayString ProbeArguments(const wxString& ffmpeg, const HardwarePreset& preset, const wxString& device)
{
    wxArrayString arguments;
    for (const char* word : {"-hide_banner", "-nostdin", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25",
                             "-frames:v", "1"})
        arguments.push_back(word);
    arguments.insert(arguments.begin(), ffmpeg);
    for (const wxString& argument : HardwareArguments(preset, device))
        arguments.push_back(argument);
    for (const char* word : {"-an", "-f", "null", "-"})
        arguments.push_back(word);
    return arguments;
}

namespace
{
// "[h264_vaapi @ 0x55d0c8] Cannot load libcuda.so.1" -> the component
// ("h264_vaapi") and the words after the bracket.
bool SplitComponent(const wxString& line, wxString& component, wxString& words)
{
    if (!line.StartsWith("["))
        return false;
    const size_t close = line.find("] ");
    if (close == wxString::npos)
        return false;
    // The component ends at the first blank, which cuts off the "@ 0x55d0c8" address that differs
    // from run to run.
    component = line.Mid(1, close - 1).BeforeFirst(' ');
    words = line.Mid(close + 2).Strip(wxString::both);
    return !words.empty();
}

bool LooksLikeError(const wxString& line)
{
    const wxString lower = line.Lower();
    return lower.Contains("error") || lower.Contains("failed") || lower.Contains("cannot") ||
           lower.Contains("not found") || lower.Contains("invalid") || lower.Contains("unknown encoder");
}
}

// Picks the most specific explanation there is. Messages from the preset's encoder or from
// AVHWDeviceContext win, joined with "; " and with repeats left out. Next comes the first line
// without a component that looks like an error, then the last line that isn't blank, and a fixed
// text when there was no output.
wxString ProbeFailureReason(const wxString& output, const HardwarePreset& preset)
{
    wxArrayString own;
    wxString firstError, last;
    for (const wxString& line : wxStringTokenize(output, "\r\n", wxTOKEN_STRTOK))
    {
        if (!line.Strip(wxString::both).empty())
            last = line.Strip(wxString::both);
        wxString component, words;
        if (SplitComponent(line, component, words))
        {
            if ((component == preset.id || component == "AVHWDeviceContext") && own.Index(words) == wxNOT_FOUND)
                own.push_back(words);
        }
        else if (firstError.empty() && LooksLikeError(line))
        {
            firstError = line.Strip(wxString::both);
        }
    }
    if (!own.empty())
    {
        wxString joined = own[0];
        for (size_t i = 1; i < own.size(); ++i)
            joined += "; " + own[i];
        return joined;
    }
    if (!firstError.empty())
        return firstError;
    if (!last.empty())
        return last;
    return _("ffmpeg failed without saying why");
}

bool IsDeviceError(const wxString& output)
{
    // Compared with lowered output, so new signs must be written in lower case.
    static const char* const kSigns[] = {
        "va display", "vaapi", "device creation failed", "hwupload", "hw_device", "hardware device",
        "/dev/dri", "libcuda", "nvenc", "cuda", "mfx session", "qsv", "valid device", "omx",
        "hwaccel", "no device available", "failed to initialise",
    };
    const wxString lower = output.Lower();
    for (const char* sign : kSigns)
        if (lower.Contains(sign))
            return true;
    return false;
}

namespace
{
// {device} in the pattern accepts whatever argument stands there, while other words must be equal:
// "-cq 24" does not match a preset with "-cq 23".
bool MatchesAt(const wxArrayString& arguments, size_t at, const wxArrayString& pattern)
{
    if (at + pattern.size() > arguments.size())
        return false;
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != kDevice && pattern[i] != arguments[at + i])
            return false;
    return true;
}
}

// The order of the table decides, not the position in `arguments`: with two presets present, the
// one listed earlier is returned even if it stands later. `at` and `length` may be null, and are
// left untouched when nothing matches.
const HardwarePreset* FindHardwarePreset(const wxArrayString& arguments, size_t* at, size_t* length)
{
    for (const HardwareFamily& family : HardwareFamilies())
        for (const HardwarePreset& preset : family.presets)
        {
            const wxArrayString pattern = wxStringTokenize(preset.hardware, " ", wxTOKEN_STRTOK);
            for (size_t i = 0; i < arguments.size(); ++i)
                if (MatchesAt(arguments, i, pattern))
                {
                    if (at)
                        *at = i;
                    if (length)
                        *length = pattern.size();
                    return &preset;
                }
        }
    return nullptr;
}

// Replaces just the matched run of arguments and keeps what is around it. In "-sn -c:a aac -c:v
// h264_nvenc -cq 23 out", at is 3 and length 4, which gives "-sn -c:a aac -c:v libx264 -crf 23
// out". `fallback` must be a different array from `arguments`, as it is cleared before they are
// copied; without a match it keeps its old content.
bool SoftwareFallback(const wxArrayString& arguments, wxArrayString& fallback)
{
    size_t at = 0, length = 0;
    const HardwarePreset* preset = FindHardwarePreset(arguments, &at, &length);
    if (!preset)
        return false;
    fallback.clear();
    for (size_t i = 0; i < at; ++i)
        fallback.push_back(arguments[i]);
    for (const wxString& argument : wxStringTokenize(preset->software, " ", wxTOKEN_STRTOK))
        fallback.push_back(argument);
    for (size_t i = at + length; i < arguments.size(); ++i)
        fallback.push_back(arguments[i]);
    return true;
}
