/*
 * Turns a command line into a RunRequest, so that a job can be run without a window.
 * AsksForHeadlessRun is a plain scan of the arguments, and ParseRunCommandLine does the real
 * reading: it describes the options to wx's parser, runs it with its messages caught, then hands
 * the parser to a chain of readers. They share one request, each filling its part or calling
 * Misused, and the first refusal ends the chain. The kind is read first because later readers
 * depend on it. The request may be half filled after a refusal, so its action must be looked at
 * before its settings.
 */
#include "engine/settings/runcommandline.h"

#include "engine/settings/presets.h"
#include "engine/settings/userpresets.h"

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgout.h>

namespace
{
// Keeps what the parser would print, so the caller decides where it goes.
class CollectedOutput : public wxMessageOutput
{
public:
    // Appends, so that nothing is lost should the parser write in several pieces.
    void Output(const wxString& text) override { collected += text; }
    wxString collected;
};

struct NamedKind
{
    const char* name;
    JobKind kind;
};
// These words are matched exactly and are not translated. The help text and ReadKind's messages
// spell them out again, so a new kind has to be added there too.
const NamedKind kKinds[] = {{"each", JobKind::Convert}, {"join", JobKind::Join}, {"segment", JobKind::Cut}};

struct NamedPolicy
{
    const char* name;
    IfExists policy;
};
const NamedPolicy kPolicies[] = {{"ask", IfExists::Ask},
                                 {"skip", IfExists::Skip},
                                 {"replace", IfExists::Replace},
                                 {"keep", IfExists::Keep},
                                 {"fail", IfExists::Fail}};

// The long names given here are the keys the readers pass to Found, so a renamed option must be
// changed in both places.
void DescribeOptions(wxCmdLineParser& parser)
{
    // Only a dash starts an option: an argument such as /videos/a.mkv is a file on any platform.
    parser.SetSwitchChars("-");
    parser.SetLogo(_("quorvid --run runs one job without a window: the same kinds, presets and\n"
                     "safe outputs as Execute. One line a file on standard output as each ends.\n"
                     "Exit status: 0 all done, 1 some failed, 2 a wrong command line,\n"
                     "128 + the signal's number when stopped by one (130 after Ctrl+C).\n"));
    parser.AddSwitch("h", "help", _("show this help and exit"), wxCMD_LINE_OPTION_HELP);
    parser.AddLongSwitch("run", _("run the job without a window"));
    parser.AddLongOption("kind", _("each (convert each file), join (all into one) or segment (cut each)"));
    parser.AddLongOption("preset", _("the switches of a built-in or saved preset, by its name"));
    parser.AddLongOption("switches", _("ffmpeg's switches for each output, as typed in the window"));
    parser.AddLongOption("out", _("the output folder"));
    parser.AddLongOption("name", _("each, segment: added to each input's name; join: the output's file name"));
    parser.AddLongOption("start", _("segment: where each cut starts (seconds, or H:MM:SS.s)"));
    parser.AddLongOption("end", _("segment: where each cut ends"));
    // The parser itself refuses a value that is no number, which leaves only the range for
    // ReadPolicy to check.
    parser.AddLongOption("jobs", _("how many files are converted at once (default 1)"), wxCMD_LINE_VAL_NUMBER);
    parser.AddLongOption("if-exists",
                         _("for an output that exists: ask (on a terminal), skip, replace, keep (a numbered "
                           "name beside it) or fail (the default: that file fails)"));
    parser.AddLongSwitch("json", _("one JSON record a file instead of a line of text"));
    // Repeatable but not optional: the parser reports an error when no file is given at all.
    parser.AddParam(_("file"), wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_MULTIPLE);
}

wxString Absolute(const wxString& path, const wxString& cwd)
{
    // Not through wxFileName: it would expand a leading "~" of a real name.
    if (path.StartsWith("/"))
        return path;
    // Joined as plain text, with "." and ".." left in place: "a.mkv" in "/v" gives "/v/a.mkv", and
    // in "/" it gives "/a.mkv", without a doubled slash.
    return cwd.EndsWith("/") ? cwd + path : cwd + "/" + path;
}

// Returns false in every case, so that a reader can refuse and leave in one statement.
bool Misused(RunRequest& request, const wxString& text)
{
    request.action = RunRequest::Action::Misused;
    request.text = text + "\n" + _("Try 'quorvid --run --help' for more information.") + "\n";
    return false;
}

// The switches of the preset called `name`: a built-in one, by its name in
// the user's language or in English, or one the user saved.
bool FindPreset(const wxString& name, wxString& switches)
{
    // The order decides between equal names: translated built-in, English built-in, then saved,
    // and the first match wins.
    std::vector<NamedPreset> presets = NamedBuiltInPresets(true);
    const std::vector<NamedPreset> english = NamedBuiltInPresets(false);
    presets.insert(presets.end(), english.begin(), english.end());
    const std::vector<NamedPreset> saved = UserPresetStore().Load();
    presets.insert(presets.end(), saved.begin(), saved.end());
    for (const NamedPreset& preset : presets)
    {
        // Case is ignored. Saved lines without a name are passed over, or an empty --preset would
        // pick the first of them.
        if (!preset.name.empty() && preset.name.CmpNoCase(name) == 0)
        {
            switches = preset.switches;
            return true;
        }
    }
    return false;
}

bool ReadKind(const wxCmdLineParser& parser, RunRequest& request)
{
    wxString kind;
    if (!parser.Found("kind", &kind))
        return Misused(request, _("--kind is needed: each, join or segment."));
    for (const NamedKind& named : kKinds)
    {
        if (kind == named.name)
        {
            request.settings.kind = named.kind;
            return true;
        }
    }
    return Misused(request, wxString::Format(_("Unknown --kind '%s': each, join or segment."), kind));
}

bool ReadSwitches(const wxCmdLineParser& parser, RunRequest& request)
{
    wxString preset;
    const bool hasPreset = parser.Found("preset", &preset);
    const bool hasSwitches = parser.Found("switches", &request.settings.switches);
    // Equal means both were given or neither was; exactly one is accepted.
    if (hasPreset == hasSwitches)
        return Misused(request, _("Give either --preset or --switches."));
    if (hasPreset && !FindPreset(preset, request.settings.switches))
        return Misused(request, wxString::Format(_("No preset is called '%s'."), preset));
    return true;
}

bool ReadSegment(const wxCmdLineParser& parser, RunRequest& request)
{
    // Both are looked up before the kind is tested, so either one alone is refused for another
    // kind. For a segment, a missing time is not refused here, and the times are kept as typed.
    const bool hasStart = parser.Found("start", &request.settings.startTime);
    const bool hasEnd = parser.Found("end", &request.settings.endTime);
    if (request.settings.kind != JobKind::Cut && (hasStart || hasEnd))
        return Misused(request, _("--start and --end are for --kind segment only."));
    return true;
}

bool ReadOutput(const wxCmdLineParser& parser, const wxString& cwd, RunRequest& request)
{
    wxString folder;
    if (!parser.Found("out", &folder) || folder.empty())
        return Misused(request, _("--out is needed: the output folder."));
    request.settings.outputFolder = Absolute(folder, cwd);
    if (!parser.Found("name", &request.settings.outputSpec) || request.settings.outputSpec.empty())
        return Misused(request, request.settings.kind == JobKind::Join
                                    ? _("--name is needed: the joined output's file name.")
                                    : _("--name is needed: what is added to each input's name, as \"_x.mkv\"."));
    return true;
}

// Without --jobs the count stays 1, and without --if-exists the request keeps its default, Fail.
// The range check comes before the conversion to int, so no value is cut: 0 and 257 are both
// refused.
bool ReadPolicy(const wxCmdLineParser& parser, RunRequest& request)
{
    long jobs = 1;
    if (parser.Found("jobs", &jobs) && (jobs < 1 || jobs > 256))
        return Misused(request, _("--jobs takes a number from 1 to 256."));
    request.settings.maxParallel = int(jobs);
    wxString policy;
    if (!parser.Found("if-exists", &policy))
        return true;
    for (const NamedPolicy& named : kPolicies)
    {
        if (policy == named.name)
        {
            request.ifExists = named.policy;
            return true;
        }
    }
    return Misused(request,
                   wxString::Format(_("Unknown --if-exists '%s': ask, skip, replace, keep or fail."), policy));
}
}  // namespace

bool AsksForHeadlessRun(int argc, wxChar** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        // The scan stops at "--", since what follows are file names: in "quorvid -- --run" the
        // last argument is a file.
        const wxString arg = argv[i];
        if (arg == "--")
            return false;
        if (arg == "--run")
            return true;
    }
    return false;
}

RunRequest ParseRunCommandLine(int argc, wxChar** argv, const wxString& cwd)
{
    RunRequest request;
    wxCmdLineParser parser(argc, argv);
    DescribeOptions(parser);
    CollectedOutput output;
    // wx reports parse errors through the global message output. The previous one must be put back
    // before this function returns, because `output` is a local object.
    wxMessageOutput* previous = wxMessageOutput::Set(&output);
    const int outcome = parser.Parse(false);
    wxMessageOutput::Set(previous);
    // Parse gives -1 when help was asked for, 0 when all was well and a positive number for a
    // syntax error.
    if (outcome == -1)
    {
        request.action = RunRequest::Action::Help;
        request.text = parser.GetUsageString();
        return request;
    }
    if (outcome != 0)
    {
        // Misused adds its own line break, so those at the end of the parser's message are taken
        // off first.
        Misused(request, output.collected.Strip(wxString::trailing));
        return request;
    }
    request.json = parser.Found("json");
    request.settings.hideConsole = true;
    if (!ReadKind(parser, request) || !ReadSwitches(parser, request) || !ReadSegment(parser, request) ||
        !ReadOutput(parser, cwd, request) || !ReadPolicy(parser, request))
        return request;
    // An empty name is dropped, as Absolute would turn it into the current folder: "" in "/v"
    // becomes "/v/".
    for (size_t i = 0; i < parser.GetParamCount(); ++i)
        if (!parser.GetParam(i).empty())
            request.settings.inputs.push_back(Absolute(parser.GetParam(i), cwd));
    // Reached with no inputs when each name given was empty.
    if (request.settings.inputs.empty())
        Misused(request, _("Name at least one file."));
    return request;
}
