#ifndef QUORVID_SAMPLETRY_H
#define QUORVID_SAMPLETRY_H

#include "engine/job/firststep.h"
#include "engine/run/runoutput.h"
#include "engine/run/processrunner.h"

#include <functional>
#include <memory>

// A trial of a job before the batch: its first step's command, cut to a few
// seconds of output and written into a folder of the caller's (never the
// output folder), run without waiting; the caller hears of its end.
class SampleTry : public RunObserver
{
public:
    using EndedHandler = std::function<void(SampleTry& trial)>;

    // `input`: the file a per-file job's trial samples.
    SampleTry(const JobSettings& settings, const wxString& folder, size_t input, EndedHandler ended);
    ~SampleTry() override;
    SampleTry(const SampleTry&) = delete;
    SampleTry& operator=(const SampleTry&) = delete;

    // False when it could not start; Reason() then says why.
    bool Start();
    // Asks ffmpeg to finish early; the end is reported as for any run.
    void Stop();
    bool IsRunning() const { return m_runner.IsRunning(); }

    bool Succeeded() const { return m_succeeded; }
    bool WasStopped() const { return m_stopRequested; }
    // The sample, once made.
    const wxString& SamplePath() const { return m_samplePath; }
    // Why there is no sample: ffmpeg's own words where it gave any.
    const wxString& Reason() const { return m_reason; }
    // The input the sample is taken from.
    const wxString& InputName() const { return m_inputName; }

    void OnRunOutput(const char* data, size_t size) override { m_tail.Feed(data, size); }
    void OnRunEnded(const RunResult& result) override;

private:
    JobSettings m_settings;
    EndedHandler m_ended;
    std::unique_ptr<FirstStep> m_first;  // keeps a join's list file until the run ends
    ProcessRunner m_runner;
    OutputTail m_tail;
    wxString m_samplePath;
    wxString m_reason;
    wxString m_inputName;
    bool m_succeeded = false;
    bool m_stopRequested = false;
};

#endif
