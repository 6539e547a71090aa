/*
 * Runs short ffmpeg commands through a queue and turns their outcomes into one report of which
 * hardware presets work on which render devices. Start asks for the version and, when the cache
 * cannot fit, probes alongside; otherwise OnVersion chooses between cache and probing. Results may
 * come in any order: they meet in m_states, where the encoder list overrules a probe's own result,
 * and Pump calls Finish once nothing runs or waits and both version and list are known. Callbacks
 * posted with CallAfter hold a weak_ptr to m_alive, so they do nothing once the probe is gone.
 */
#include "engine/run/encoderprobe.h"

#include "engine/ffmpeg/ffmpegversion.h"
#include "engine/ffmpeg/textdecode.h"
#include "engine/run/processrunner.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/timer.h>

#include <algorithm>

namespace
{
// ffmpeg's words are kept to this much: a probe's reason is in its first lines.
const size_t kOutputLimit = 64 * 1024;
// After the cut, ffmpeg (or whatever hangs in its place) is killed this soon.
const int kCutGraceMs = 100;

wxArrayString Arguments(std::initializer_list<wxString> words)
{
    wxArrayString arguments;
    for (const wxString& word : words)
        arguments.push_back(word);
    return arguments;
}
}

// One ffmpeg run of the probe: its output kept, its end told, cut when it
// takes too long.
class EncoderProbe::Task : public RunObserver, public wxTimer
{
public:
    struct Outcome
    {
        bool ok = false;
        bool cut = false;
        wxString output;  // or, when it could not start, why
    };
    using Ended = std::function<void(const Outcome&)>;

    Task(Ended ended, int timeoutMs) : m_ended(std::move(ended)), m_timeoutMs(timeoutMs) {}

    bool Start(const wxArrayString& arguments)
    {
        // The timeout is armed only after the runner has started, so a refused start leaves no
        // timer behind; the caller then asks StartFailure() for the reason.
        if (!m_runner.Start(arguments, wxString(), this))
            return false;
        StartOnce(m_timeoutMs);
        return true;
    }
    wxString StartFailure() const { return DescribeRun(m_runner.StartFailure()); }

    void OnRunOutput(const char* data, size_t size) override
    {
        // Only the bytes past the limit are dropped, not the whole chunk: with 65000 held, a chunk
        // of 1000 adds 536 and later ones add nothing.
        if (m_output.size() < kOutputLimit)
            m_output.append(data, std::min(size, kOutputLimit - m_output.size()));
    }
    void OnRunEnded(const RunResult& result) override
    {
        // Stopped first, so that Notify cannot mark a run as cut when it has already ended.
        wxTimer::Stop();
        Outcome outcome;
        outcome.cut = m_cut;
        // A run that was cut counts as failed even if ffmpeg still exits with success during its
        // grace time.
        outcome.ok = !m_cut && result.Succeeded();
        outcome.output = DecodeUtf8OrLatin1(m_output);
        // A failed run that printed nothing but blanks would leave no reason to show, so the way
        // it ended is described instead.
        if (!outcome.ok && outcome.output.Strip(wxString::both).empty())
            outcome.output = DescribeRun(result);
        Ended ended = std::move(m_ended);
        ended(outcome);
    }
    void Notify() override
    {
        // The timeout has passed. m_cut is set before Stop because OnRunEnded reads it, and the
        // runner's grace settings are changed first so that they are in place for this Stop.
        m_cut = true;
        m_runner.m_interruptGraceMs = kCutGraceMs;
        m_runner.m_killAfterInterrupt = true;
        m_runner.Stop();
    }

private:
    Ended m_ended;
    int m_timeoutMs;
    ProcessRunner m_runner;
    std::string m_output;
    bool m_cut = false;
};

EncoderProbe* EncoderProbe::s_forProgram = nullptr;

EncoderProbe::EncoderProbe(const Options& options) : m_options(options) {}

EncoderProbe::~EncoderProbe()
{
    *m_alive = false;
    // The static pointer does not own the probe; clearing it makes ForProgram() return null rather
    // than a destroyed object.
    if (s_forProgram == this)
        s_forProgram = nullptr;
}

int EncoderProbe::Subscribe(Listener listener)
{
    const int id = m_nextListener++;
    m_listeners[id] = std::move(listener);
    if (m_done)
    {
        std::weak_ptr<bool> alive = m_alive;
        wxAppConsole::GetInstance()->CallAfter([this, alive, id] {
            if (!alive.lock())
                return;
            // Looked up again by id, since the listener may have been unsubscribed between posting
            // this call and running it.
            auto found = m_listeners.find(id);
            if (found != m_listeners.end())
                found->second();
        });
    }
    return id;
}

void EncoderProbe::Unsubscribe(int id)
{
    m_listeners.erase(id);
}

wxArrayString EncoderProbe::DevicesOf(const HardwareFamily& family) const
{
    wxArrayString devices;
    // One empty name rather than an empty list, so that the loops over devices still visit a
    // family that needs no device.
    if (family.devices == DeviceKind::None)
        devices.push_back(wxString());
    else if (m_identity.devices.empty())
        devices.push_back(kDefaultRenderNode);  // still asked, so that ffmpeg says why not
    else
        devices = m_identity.devices;
    return devices;
}

void EncoderProbe::Start()
{
    if (m_started)
        return;
    m_started = true;
    // Filled before anything else, because both DevicesOf and the check of the cache read it.
    m_identity.devices = ListRenderNodes(m_options.deviceFolder);
    if (m_options.ffmpeg.empty() || !ReadFileFacts(m_options.ffmpeg, m_identity))
    {
        MarkAll(_("No ffmpeg was found on PATH"));
        return;
    }
    Run(Arguments({m_options.ffmpeg, "-version"}), [this](bool ok, const wxString& output) { OnVersion(ok, output); });
    // A cache for another binary or other devices cannot serve whatever the
    // version says: the probe need not wait for it.
    if (!EncoderCacheMayFit(m_options.cachePath, m_identity))
        StartProbing();
}

void EncoderProbe::StartProbing()
{
    // Start and OnVersion can both get here; the guard keeps the list and the first probes from
    // being queued twice.
    if (m_probing)
        return;
    m_probing = true;
    ++m_probesRun;
    Run(Arguments({m_options.ffmpeg, "-hide_banner", "-nostdin", "-encoders"}),
        [this](bool ok, const wxString& output) { OnEncoderList(ok, output); });
    // Each family is tried alongside: an encoder the list lacks is then
    // told as missing, whatever its probe said.
    for (const HardwareFamily& family : HardwareFamilies())
        for (const wxString& device : DevicesOf(family))
            Probe(family, 0, device);
}

bool EncoderProbe::Lacks(const HardwarePreset& preset) const
{
    // False until the list has come, so a probe that ends earlier is settled by its own result and
    // OnEncoderList corrects it afterwards.
    return m_haveList && m_encoders.count(preset.id) == 0;
}

wxString EncoderProbe::Missing(const HardwarePreset& preset)
{
    return wxString::Format(_("This ffmpeg has no %s encoder"), wxString(preset.id));
}

void EncoderProbe::Run(const wxArrayString& arguments, std::function<void(bool, const wxString&)> ended)
{
    // The task is made only when Pump takes this entry, so a waiting run has no process or timer
    // yet.
    m_queue.push_back([this, arguments, ended] {
        const int timeoutMs = m_options.timeoutMs;
        auto onEnd = [this, ended, timeoutMs](const Task::Outcome& outcome) {
            // The slot is freed before `ended` runs, so that a follow-up run it asks for can start
            // at once. The Pump afterwards starts what still waits or notices the end.
            --m_running;
            ended(outcome.ok, outcome.cut ? wxString::Format(_("ffmpeg gave no answer within %d s"),
                                                             timeoutMs / 1000)
                                          : outcome.output);
            Pump();
        };
        // Held by pointer, so the task the runner reports to stays in place when the vector grows.
        // A finished task is not erased here, since its own OnRunEnded is still on the stack.
        m_tasks.emplace_back(new Task(onEnd, timeoutMs));
        Task& task = *m_tasks.back();
        // Counted before Start. After a failed start the slot is given back only in the posted
        // call, so Pump cannot finish the probe before that failure has been handled.
        ++m_running;
        if (!task.Start(arguments))
        {
            const wxString why = task.StartFailure();
            // Told from the loop, like any other end.
            std::weak_ptr<bool> alive = m_alive;
            wxAppConsole::GetInstance()->CallAfter([this, alive, ended, why] {
                if (!alive.lock())
                    return;
                --m_running;
                ended(false, why);
                Pump();
            });
        }
    });
    Pump();
}

void EncoderProbe::Pump()
{
    // A limit of 0 is treated as 1, or nothing would ever start. With 4, the version, the list and
    // two probes can run while the others wait; each entry called raises m_running itself.
    while (m_running < std::max<size_t>(1, m_options.maxAtOnce) && !m_queue.empty())
    {
        std::function<void()> next = std::move(m_queue.front());
        m_queue.pop_front();
        next();
    }
    // m_done keeps runs that trail in after MarkAll, or the Pump that follows a cache hit, from
    // finishing the probe a second time.
    if (m_running == 0 && m_queue.empty() && !m_done && !m_identity.version.empty() && m_haveList)
        Finish();
}

void EncoderProbe::OnVersion(bool ok, const wxString& output)
{
    m_identity.version = ok ? FfmpegVersionLine(output) : wxString();
    if (m_identity.version.empty())
    {
        MarkAll(wxString::Format(_("%s -version failed: %s"), m_options.ffmpeg,
                                 ProbeFailureReason(output, HardwarePreset{"", "", "", "", ""})));
        return;
    }
    // If probing has already begun, Start found that the cache could not fit, so it is not read.
    // On a hit m_report is filled from the cache and m_states stays unused.
    if (!m_probing && LoadEncoderCache(m_options.cachePath, m_identity, m_report))
    {
        m_usedCache = true;
        m_done = true;
        Finish();
        return;
    }
    StartProbing();
}

void EncoderProbe::OnEncoderList(bool ok, const wxString& output)
{
    if (!ok)
    {
        MarkAll(ProbeFailureReason(output, HardwarePreset{"", "", "", "", ""}));
        return;
    }
    m_encoders = ParseEncoderList(output);
    m_haveList = true;
    // Overwrites what probes that ended before the list may have settled; those that end later
    // check Lacks themselves.
    for (const HardwareFamily& family : HardwareFamilies())
        for (const wxString& device : DevicesOf(family))
            for (const HardwarePreset& preset : family.presets)
                if (Lacks(preset))
                    Settle(preset, device, false, Missing(preset));
}

void EncoderProbe::Probe(const HardwareFamily& family, size_t index, const wxString& device)
{
    const HardwarePreset& preset = family.presets[index];
    // Known before it runs, so the end waits for it.
    m_states[{preset.id, device}] = EncoderState{preset.id, device, false, wxString()};
    ++m_probesRun;
    // The family is captured by reference, so HardwareFamilies() must return objects that outlive
    // the run; the device is copied because it comes from a temporary list.
    Run(ProbeArguments(m_options.ffmpeg, preset, device), [this, &family, index, device](bool ok,
                                                                                        const wxString& output) {
        const HardwarePreset& probed = family.presets[index];
        if (Lacks(probed))
            Settle(probed, device, false, Missing(probed));
        else
            Settle(probed, device, ok, ok ? wxString() : ProbeFailureReason(output, probed));
        if (index != 0)
            return;
        // The family's first preset tells whether its device works at all:
        // the others are tried only where it does.
        for (size_t other = 1; other < family.presets.size(); ++other)
        {
            // With three presets, a pass of index 0 queues probes for 1 and 2, while a failure
            // gives both its reason without running ffmpeg. Those the list lacks are told as
            // missing either way.
            const HardwarePreset& next = family.presets[other];
            if (Lacks(next))
                Settle(next, device, false, Missing(next));
            else if (!ok)
                Settle(next, device, false, m_states[{probed.id, device}].reason);
            else
                Probe(family, other, device);
        }
    });
}

void EncoderProbe::Settle(const HardwarePreset& preset, const wxString& device, bool available,
                          const wxString& reason)
{
    m_states[{preset.id, device}] = EncoderState{preset.id, device, available, reason};
}

void EncoderProbe::MarkAll(const wxString& reason)
{
    // Replaces results already settled as well, so that one reason holds for the whole report.
    for (const HardwareFamily& family : HardwareFamilies())
        for (const wxString& device : DevicesOf(family))
            for (const HardwarePreset& preset : family.presets)
                Settle(preset, device, false, reason);
    // Nothing is kept of a probe that never reached ffmpeg.
    m_done = true;
    Finish();
}

void EncoderProbe::Finish()
{
    m_done = true;
    if (!m_usedCache)
    {
        // Rebuilt in family, preset, device order, which the map's key order does not give:
        // presets a and b on devices d1 and d2 come out as a/d1, a/d2, b/d1, b/d2.
        m_report.states.clear();
        for (const HardwareFamily& family : HardwareFamilies())
            for (const HardwarePreset& preset : family.presets)
                for (const wxString& device : DevicesOf(family))
                {
                    auto found = m_states.find({preset.id, device});
                    if (found != m_states.end())
                        m_report.states.push_back(found->second);
                }
        if (!m_identity.version.empty() && !m_options.cachePath.empty())
            SaveEncoderCache(m_options.cachePath, m_identity, m_report, m_cacheError);
    }
    // Told from the loop: a listener may be one that is being set up.
    std::weak_ptr<bool> alive = m_alive;
    wxAppConsole::GetInstance()->CallAfter([this, alive] {
        if (!alive.lock())
            return;
        // A copy is walked because a listener may subscribe or unsubscribe while it is called; the
        // count check passes over one that an earlier listener removed.
        const std::map<int, Listener> listeners = m_listeners;
        for (const auto& entry : listeners)
            if (m_listeners.count(entry.first))
                entry.second();
    });
}
