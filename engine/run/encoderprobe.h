#ifndef QUORVID_ENCODERPROBE_H
#define QUORVID_ENCODERPROBE_H

// Finds out, without ever waiting, which hardware encoders the ffmpeg the
// jobs use can really run here: its version (the cache's key), and, when
// the cache does not hold this ffmpeg and these devices, its encoder list
// and a one-frame encode per family and device (then the family's other
// presets where it passed), at most a few runs at once, each cut after a
// while. A cache that cannot fit whatever the version says does not hold
// the probe back until the version is known. Everything comes through the
// event loop.
//
//   EncoderProbe probe({ffmpegPath, EncoderCachePath()});
//   probe.Subscribe([&] { ... probe.Report() ... });   // once it is done
//   probe.Start();

#include "engine/ffmpeg/encodercache.h"
#include "engine/ffmpeg/hardwareencoders.h"

#include <wx/string.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class EncoderProbe
{
public:
    struct Options
    {
        wxString ffmpeg;  // its full path; empty: none was found
        wxString cachePath;
        wxString deviceFolder = "/dev/dri";
        int timeoutMs = 5000;
        size_t maxAtOnce = 4;
    };
    using Listener = std::function<void()>;

    explicit EncoderProbe(const Options& options);
    ~EncoderProbe();
    EncoderProbe(const EncoderProbe&) = delete;
    EncoderProbe& operator=(const EncoderProbe&) = delete;

    // Returns at once; listeners hear of the end from the event loop.
    void Start();
    bool IsDone() const { return m_done; }
    // Called once the probe is done (at once, from the loop, when it is already).
    int Subscribe(Listener listener);
    void Unsubscribe(int id);

    // Every preset on every device, in the order of HardwareFamilies().
    const EncoderReport& Report() const { return m_report; }
    const FfmpegIdentity& Identity() const { return m_identity; }
    bool UsedCache() const { return m_usedCache; }
    // How many ffmpeg runs the probe made besides asking the version.
    size_t ProbesRun() const { return m_probesRun; }
    // Why the cache could not be written; empty when it was.
    const wxString& CacheError() const { return m_cacheError; }

    // The probe the program started for its ffmpeg, which the windows
    // show; null when none was.
    static EncoderProbe* ForProgram() { return s_forProgram; }
    static void SetForProgram(EncoderProbe* probe) { s_forProgram = probe; }

    // The devices a family is tried on.
    wxArrayString DevicesOf(const HardwareFamily& family) const;

private:
    class Task;
    using Key = std::pair<wxString, wxString>;  // preset, device

    void Run(const wxArrayString& arguments, std::function<void(bool, const wxString&)> ended);
    void Pump();
    void OnVersion(bool ok, const wxString& output);
    void OnEncoderList(bool ok, const wxString& output);
    // The encoder list and each family's first probe, at once.
    void StartProbing();
    // The list has come and does not name the preset's encoder.
    bool Lacks(const HardwarePreset& preset) const;
    static wxString Missing(const HardwarePreset& preset);
    void Probe(const HardwareFamily& family, size_t preset, const wxString& device);
    void Settle(const HardwarePreset& preset, const wxString& device, bool available, const wxString& reason);
    void MarkAll(const wxString& reason);
    void Finish();

    Options m_options;
    FfmpegIdentity m_identity;
    std::set<wxString> m_encoders;
    std::map<Key, EncoderState> m_states;
    EncoderReport m_report;
    std::deque<std::function<void()>> m_queue;
    std::vector<std::unique_ptr<Task>> m_tasks;
    size_t m_running = 0;
    size_t m_probesRun = 0;
    bool m_started = false;
    bool m_probing = false;
    bool m_haveList = false;
    bool m_done = false;
    bool m_usedCache = false;
    wxString m_cacheError;
    std::map<int, Listener> m_listeners;
    int m_nextListener = 1;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    static EncoderProbe* s_forProgram;
};

#endif
