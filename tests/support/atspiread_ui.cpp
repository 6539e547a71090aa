#include "tests/support/atspiread.h"

#include <wx/evtloop.h>
#include <wx/process.h>
#include <wx/stream.h>
#include <wx/timer.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

namespace
{
std::string Unescape(const wxString& text)
{
    std::string s = text.utf8_string(), out;
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == '\\' && i + 1 < s.size())
        {
            out += s[i + 1] == 'n' ? '\n' : s[i + 1];
            ++i;
        }
        else
            out += s[i];
    }
    return out;
}
} // namespace

// Runs the AT-SPI reader on this process while the real main loop keeps
// serving it: no idle processing is forced meanwhile, exactly as when a
// screen reader talks to the program.
AtspiView ReadOverAtspi(const wxString& setText)
{
    const wxString script = wxString::FromUTF8(QUORVID_ATSPI_DUMP);
    std::vector<wxString> args = {"/usr/bin/python3", script, wxString::Format("%lu", wxGetProcessId())};
    if (!setText.empty())
        args.push_back(setText);
    std::vector<const wchar_t*> argv;
    for (const wxString& a : args)
        argv.push_back(a.wc_str());
    argv.push_back(nullptr);

    wxGUIEventLoop loop;
    struct Reader : wxProcess
    {
        explicit Reader(wxGUIEventLoop& l) : wxProcess(wxPROCESS_REDIRECT), loop(l) {}
        void OnTerminate(int, int) override
        {
            done = true;
            loop.ScheduleExit();
        }
        wxGUIEventLoop& loop;
        bool done = false;
    };
    Reader* reader = new Reader(loop);
    AtspiView view;
    // The reader's output is read whole once it has ended; a dump is small.
    if (wxExecute(const_cast<wchar_t**>(argv.data()), wxEXEC_ASYNC, reader) <= 0)
        return view;
    wxTimer safety;
    safety.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.ScheduleExit(); });
    safety.StartOnce(30000);
    // Nothing else runs meanwhile: a timer here would make wx go idle and
    // hide a control state that only idle time brings up to date. The
    // reader's output is far smaller than a pipe holds.
    std::string out;
    loop.Run();
    if (wxInputStream* in = reader->GetInputStream())
        while (in->CanRead() || !in->Eof())
        {
            char buffer[4096];
            in->Read(buffer, sizeof buffer);
            if (in->LastRead() == 0)
                break;
            out.append(buffer, in->LastRead());
        }
    view.raw = out;
    wxStringTokenizer lines(wxString::FromUTF8(out), "\n");
    while (lines.HasMoreTokens())
    {
        const wxArrayString fields = wxSplit(lines.GetNextToken(), '\t', 0);
        if (fields.size() == 2 && fields[0] == "execute-enabled-after-ms")
        {
            view.executeEnabledAfterMs = wxAtoi(fields[1]);
            continue;
        }
        if (fields.size() < 5)
            continue;
        Accessible a;
        a.role = Unescape(fields[0]);
        a.name = Unescape(fields[1]);
        a.description = Unescape(fields[2]);
        a.sensitive = fields[3] == "1";
        a.labelledBy = Unescape(fields[4]);
        view.objects.push_back(a);
    }
    if (reader->done)
        delete reader;
    else
        reader->Detach();
    return view;
}
