/*
 * Turns the argument vector into a CommandLineRequest without printing anything. A headless job is
 * looked for first and takes the whole line to ParseRunCommandLine; otherwise a wxCmdLineParser is
 * set up from fixed switches plus a table of toolkit options, and the same table is walked again
 * after parsing to rebuild those that were given. What the parser would print is captured during
 * Parse and becomes the text of a misuse. Help and misuse return before any option is looked up,
 * and the version before any file is collected.
 */
#include "engine/settings/commandline.h"

#include <wx/cmdline.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgout.h>

namespace
{
// Keeps what the parser would print, so the caller decides where it goes.
class CollectedOutput : public wxMessageOutput
{
public:
    void Output(const wxString& text) override { collected += text; }
    wxString collected;
};

// Puts a collecting output in place for as long as it lives.
class OutputCollector
{
public:
    // Set returns the output it replaces, which the destructor puts back. m_output is declared
    // first, so it is already built when its address becomes the global output.
    OutputCollector() : m_previous(wxMessageOutput::Set(&m_output)) {}
    ~OutputCollector() { wxMessageOutput::Set(m_previous); }
    // A copy would put the previous output back while the original is still collecting.
    OutputCollector(const OutputCollector&) = delete;
    OutputCollector& operator=(const OutputCollector&) = delete;
    const wxString& Text() const { return m_output.collected; }

private:
    CollectedOutput m_output;
    wxMessageOutput* m_previous;
};

// The options every GTK 3 program takes; GTK reads them when the window
// starts, which is after the command line has been answered.
// Only --display is listed in the help; the others are for developers.
struct ToolkitOption
{
    const char* name;
    // Null keeps the option out of the help. wxTRANSLATE only marks the text for the catalogs;
    // DescribeOptions translates it at run time, since a static table is filled before a language
    // is chosen.
    const char* description;
    bool takesValue;
};
const ToolkitOption kToolkitOptions[] = {
    {"display", wxTRANSLATE("X display to use"), true},
    {"class", nullptr, true},
    {"name", nullptr, true},
    {"gtk-module", nullptr, true},
    {"g-fatal-warnings", nullptr, false},
    {"gdk-debug", nullptr, true},
    {"gdk-no-debug", nullptr, true},
    {"gtk-debug", nullptr, true},
    {"gtk-no-debug", nullptr, true},
};

void DescribeOptions(wxCmdLineParser& parser)
{
    // Only a dash starts an option, so an absolute path such as /tmp/a.mkv counts as a file.
    parser.SetSwitchChars("-");
    parser.SetLogo(_("Quorvid runs ffmpeg on many media files at once: it converts each file,\n"
                     "joins them all into one or cuts the same segment out of each.\n"
                     "The files named here start as the window's list of input files.\n"));
    // The help flag makes Parse return -1, which ParseCommandLine tells apart from an error.
    parser.AddSwitch("h", "help", _("show this help and exit"), wxCMD_LINE_OPTION_HELP);
    parser.AddLongSwitch("version", _("show the program's version and exit"));
    // Described so that the help lists it. Its value is not looked up after parsing, because
    // AsksForHeadlessRun decides before this parser exists.
    parser.AddLongSwitch("run", _("run a job without a window (quorvid --run --help tells how)"));
    parser.AddLongSwitch("new-window", _("open a window of its own, even when Quorvid runs already"));
    for (const ToolkitOption& option : kToolkitOptions)
    {
        const wxString description = option.description ? wxGetTranslation(option.description) : wxString();
        const int flags = option.description ? 0 : wxCMD_LINE_HIDDEN;
        if (option.takesValue)
            parser.AddLongOption(option.name, description, wxCMD_LINE_VAL_STRING, flags);
        else
            parser.AddLongSwitch(option.name, description, flags);
    }
    parser.AddParam(_("file"), wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE);
}

wxString ProgramName(int argc, wxChar** argv)
{
    // A program can be started with no arguments at all or an empty name, so argv[0] is checked
    // before use; "/usr/bin/quorvid" gives "quorvid".
    if (argc < 1 || !argv[0] || !*argv[0])
        return "quorvid";
    return wxFileName(argv[0]).GetFullName();
}
}  // namespace

namespace
{
CommandLineRequest HeadlessRequest(int argc, wxChar** argv)
{
    CommandLineRequest request;
    request.run = ParseRunCommandLine(argc, argv, wxGetCwd());
    request.text = request.run.text;
    // The inner Run becomes Headless, because Run in the outer request means opening the window.
    switch (request.run.action)
    {
    case RunRequest::Action::Run:
        request.action = CommandLineRequest::Action::Headless;
        break;
    case RunRequest::Action::Help:
        request.action = CommandLineRequest::Action::Help;
        break;
    case RunRequest::Action::Misused:
        request.action = CommandLineRequest::Action::Misused;
        break;
    }
    return request;
}
}  // namespace

CommandLineRequest ParseCommandLine(int argc, wxChar** argv, const wxString& version)
{
    if (AsksForHeadlessRun(argc, argv))
        return HeadlessRequest(argc, argv);
    CommandLineRequest request;
    wxCmdLineParser parser(argc, argv);
    DescribeOptions(parser);
    int outcome = 0;
    wxString printed;
    {
        OutputCollector collector;
        // False stops Parse from showing the usage itself. The result is -1 for help, 0 for
        // success and positive for a mistake; the messages are copied out before the collector
        // goes away.
        outcome = parser.Parse(false);
        printed = collector.Text();
    }
    if (outcome == -1)
    {
        request.action = CommandLineRequest::Action::Help;
        request.text = parser.GetUsageString();
        return request;
    }
    if (outcome != 0)
    {
        request.action = CommandLineRequest::Action::Misused;
        request.text = printed;
        // The hint goes on a line of its own, whether or not the parser ended its message with a
        // newline.
        if (!request.text.empty() && !request.text.EndsWith("\n"))
            request.text += "\n";
        request.text += wxString::Format(_("Try '%s --help' for more information."), ProgramName(argc, argv)) + "\n";
        return request;
    }
    if (parser.Found("version"))
    {
        request.action = CommandLineRequest::Action::Version;
        request.text = "Quorvid " + version + "\n";
        return request;
    }
    for (const ToolkitOption& option : kToolkitOptions)
    {
        wxString value;
        // Both "--display :1" and "--display=:1" come out as the single string "--display=:1", in
        // the table's order rather than the order typed.
        if (option.takesValue && parser.Found(option.name, &value))
            request.toolkitOptions.push_back("--" + wxString(option.name) + "=" + value);
        else if (!option.takesValue && parser.Found(option.name))
            request.toolkitOptions.push_back("--" + wxString(option.name));
    }
    request.newWindow = parser.Found("new-window");
    // An empty argument names no file.
    for (size_t i = 0; i < parser.GetParamCount(); ++i)
        if (!parser.GetParam(i).empty())
            request.files.push_back(parser.GetParam(i));
    return request;
}
