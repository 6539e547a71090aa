#include "engine/job/outputjudge.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
// Outputs that can hold no video (cover art aside), and none that can hold audio.
const std::set<wxString> kAudioOnly = {"mp3", "m4a", "wav", "flac", "opus", "aac", "ac3", "eac3", "oga",
                                       "wma", "mka", "aif", "aiff", "amr", "mp2", "ape", "wv"};
const std::set<wxString> kSilent = {"gif", "png", "jpg", "jpeg", "bmp", "webp", "apng", "tif", "tiff", "y4m",
                                    "h264", "264", "h265", "265", "hevc", "m2v", "ivf"};
// Switches that make the output shorter or longer on purpose.
const std::set<wxString> kLengthSwitches = {"-t", "-to", "-ss", "-sseof", "-frames", "-vframes", "-aframes",
                                            "-dframes", "-shortest", "-fs", "-itsscale"};
// Filters that change how long what they filter lasts.
const char* const kLengthFilters[] = {"atempo", "setpts", "asetpts", "trim", "atrim", "select", "aselect",
                                      "loop", "aloop", "tpad", "apad", "rubberband", "concat"};

bool IsFilterSwitch(const wxString& name)
{
    return name == "-vf" || name == "-af" || name == "-lavfi" || name.StartsWith("-filter");
}

bool ChangesLengthByFilter(const wxString& graph)
{
    for (const char* filter : kLengthFilters)
    {
        const wxString name(filter);
        for (size_t at = graph.find(name); at != wxString::npos; at = graph.find(name, at + 1))
        {
            // A whole filter name, not a part of another ("fps" in "afps").
            const bool startsWord = at == 0 || !wxIsalnum(graph[at - 1]);
            const size_t end = at + name.length();
            const bool endsWord = end == graph.length() || !(wxIsalnum(graph[end]) || graph[end] == '_');
            if (startsWord && endsWord)
                return true;
        }
    }
    return false;
}

// What a -map value's stream specifier (after "file:") may select: the
// kind letter, or 0 when it may select any kind (a whole file, an index,
// a program, a filter graph's label).
wxChar MappedKind(const wxString& value)
{
    const size_t colon = value.find(':');
    if (value.StartsWith("[") || colon == wxString::npos || colon + 1 >= value.length())
        return 0;
    const wxChar kind = wxTolower(value[colon + 1]);
    return wxString("vasdt").Find(kind) == wxNOT_FOUND ? 0 : kind;
}

// Whether the -map values leave out every stream of `kind` ('v' or 'a').
bool MapsLeaveOut(const wxArrayString& maps, wxChar kind)
{
    bool any = false;
    for (const wxString& value : maps)
    {
        if (value.StartsWith("-"))
            continue;  // a negative map only takes away
        any = true;
        const wxChar mapped = MappedKind(value);
        if (mapped == 0 || mapped == kind)
            return false;
    }
    return any;
}
} // namespace

AskedOutput AskedBySwitches(const wxArrayString& switches, const wxString& outputPath)
{
    AskedOutput asked;
    wxArrayString maps;
    for (size_t i = 0; i < switches.size(); ++i)
    {
        const wxString& name = switches[i];
        const wxString value = i + 1 < switches.size() ? switches[i + 1] : wxString();
        const wxString bare = name.BeforeFirst(':');
        if (name == "-vn")
            asked.dropsVideo = true;
        else if (name == "-an")
            asked.dropsAudio = true;
        else if (name == "-map")
            maps.push_back(value);
        else if (kLengthSwitches.count(bare))
            asked.changesLength = true;
        else if (IsFilterSwitch(bare) && ChangesLengthByFilter(value))
            asked.changesLength = true;
    }
    asked.dropsVideo = asked.dropsVideo || MapsLeaveOut(maps, 'v');
    asked.dropsAudio = asked.dropsAudio || MapsLeaveOut(maps, 'a');
    const wxString extension = wxFileName(outputPath).GetExt().Lower();
    asked.dropsVideo = asked.dropsVideo || kAudioOnly.count(extension) > 0;
    asked.dropsAudio = asked.dropsAudio || kSilent.count(extension) > 0;
    return asked;
}

double ExpectedSeconds(const LengthRule& rule, const std::vector<double>& inputSeconds)
{
    if (inputSeconds.empty())
        return -1;
    double sum = 0;
    for (double seconds : inputSeconds)
    {
        if (seconds < 0)
            return -1;
        sum += seconds;
    }
    if (rule.kind == LengthRule::Sum)
        return sum;
    const double input = inputSeconds.front();
    if (rule.kind == LengthRule::Whole)
        return input;
    const double left = std::max(0.0, input - rule.start);
    return rule.length < 0 ? left : std::min(rule.length, left);
}

wxString SecondsText(double seconds)
{
    // A point whatever the locale, as every time the program shows.
    const long long tenths = std::llround(std::max(0.0, seconds) * 10);
    return wxString::Format("%lld.%lld s", tenths / 10, tenths % 10);
}

namespace
{
bool IsMedia(const MediaStreams& input)
{
    return input.opened && (input.Has('v') || input.Has('a'));
}

bool AnyInputHas(const std::vector<MediaStreams>& inputs, char kind)
{
    return std::any_of(inputs.begin(), inputs.end(), [kind](const MediaStreams& input) { return input.Has(kind); });
}

bool AllInputsRead(const std::vector<MediaStreams>& inputs)
{
    return std::all_of(inputs.begin(), inputs.end(), [](const MediaStreams& input) { return input.opened; });
}

// Why the output's streams are not those asked for; "" when they are.
wxString MissingStreams(const MediaStreams& output, const std::vector<MediaStreams>& inputs, const AskedOutput& asked)
{
    if (!output.opened)
        return wxString::Format(_("the output does not open: %s"), wxString::FromUTF8(output.why));
    if (output.streams.empty())
        return _("no streams in the output");
    if (AnyInputHas(inputs, 'v') && !asked.dropsVideo && !output.Has('v'))
        return _("no video stream");
    if (AnyInputHas(inputs, 'a') && !asked.dropsAudio && !output.Has('a'))
        return _("no audio stream");
    return wxString();
}

double LengthTolerance(const MediaStreams& output, const std::vector<MediaStreams>& inputs)
{
    double rate = output.VideoRate();
    for (const MediaStreams& input : inputs)
        if (rate <= 0)
            rate = input.VideoRate();
    return std::max(0.5, rate > 0 ? 2 / rate : 0.0);
}
} // namespace

OutputVerdict JudgeOutput(const MediaStreams& output, const std::vector<MediaStreams>& inputs,
                          const AskedOutput& asked, const LengthRule& rule, const RunSigns& signs)
{
    OutputVerdict verdict;
    verdict.actual = output.opened ? output.seconds : -1;
    // Inputs that are no media the reader opens (a playlist it does not
    // follow, a file it takes for text without sound or picture) leave
    // nothing to judge against: ffmpeg's word stands.
    if (!inputs.empty() && std::none_of(inputs.begin(), inputs.end(), IsMedia))
        return verdict;
    verdict.text = MissingStreams(output, inputs, asked);
    if (!verdict.text.empty())
    {
        verdict.kind = OutputVerdict::Failed;
        return verdict;
    }
    std::vector<double> inputSeconds;
    for (const MediaStreams& input : inputs)
        inputSeconds.push_back(input.seconds);
    if (!asked.changesLength && AllInputsRead(inputs))
        verdict.expected = ExpectedSeconds(rule, inputSeconds);
    // Only shortness is judged: a stream copy's segment starts at the
    // keyframe before its start and is longer than asked, and no damage
    // makes an output longer.
    const double tolerance = LengthTolerance(output, inputs);
    if (verdict.expected >= 0 && verdict.actual >= 0 && verdict.actual < verdict.expected - tolerance)
    {
        verdict.kind = OutputVerdict::Short;
        verdict.text = wxString::Format(_("%s of %s"), SecondsText(verdict.actual), SecondsText(verdict.expected));
    }
    else if (!signs.damage.empty())
    {
        verdict.kind = OutputVerdict::Warned;
        verdict.text = wxString::Format(_("ffmpeg reported '%s'"), signs.damage);
    }
    else if (signs.decodeErrors > 0)
    {
        verdict.kind = OutputVerdict::Warned;
        verdict.text = wxString::Format(wxPLURAL("%d decoding error", "%d decoding errors", signs.decodeErrors),
                                        signs.decodeErrors);
    }
    return verdict;
}
