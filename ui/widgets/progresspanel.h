#ifndef QUORVID_PROGRESSPANEL_H
#define QUORVID_PROGRESSPANEL_H

// The main window's view of a running job:
//
//   File 2 of 5: clip2.mp4
//   [=========>                    ]  (indeterminate pulse when unknown)
//   Elapsed 0:12   Time left 0:30                              [ Stop ]
//
// It reads a BatchEstimator (owned by the job) on a timer, four times a
// second, so the elapsed time moves even while ffmpeg reports nothing; the
// job tells it the current file. Stop asks the job to stop
// (handler(false)) and shows "Stopping..."; a second press forces it
// (handler(true)) and disables the button.

#include "engine/run/runlistener.h"

#include <wx/panel.h>
#include <wx/timer.h>

#include <functional>

class BatchEstimator;
class wxButton;
class wxGauge;
class wxStaticText;

class ProgressPanel : public wxPanel, public RunListener
{
public:
    static constexpr int kRefreshMs = 250;
    static constexpr int kGaugeRange = 1000;

    explicit ProgressPanel(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~ProgressPanel() override;

    // A job starts: reads `estimator` (which must outlive Finish()) from now
    // on; `clock` gives the seconds the estimator's times are in.
    void Start(const BatchEstimator* estimator, std::function<double()> clock = std::function<double()>());
    // "File n of N: name"; n counts from 1. The job's first name shows at
    // once, later ones with the next refresh (the latest of them).
    void SetCurrentFile(size_t n, size_t count, const wxString& name);
    // Each run's start names its file.
    void RunBegan(const RunBegin& begin) override { SetCurrentFile(begin.number, begin.count, begin.name); }
    // The job is over: a last refresh, then the panel stops reading the
    // estimator.
    void Finish();

    // force false at the first press of Stop, true at the second.
    void SetStopHandler(std::function<void(bool force)> handler) { m_stop = std::move(handler); }
    // Presses Stop, as the button does.
    void PressStop();

    // Reads the estimator now (the timer does this by itself).
    void ReadEstimator();

    wxString GetFileText() const;
    wxString GetTimeText() const;
    int GetGaugeValue() const;
    bool IsIndeterminate() const { return m_indeterminate; }
    bool IsStopping() const { return m_stopPresses > 0; }
    bool IsRunning() const { return m_estimator != nullptr; }
    wxButton* GetStopButton() const { return m_stopButton; }

private:
    void ShowPendingFile();
    void OnTimer(wxTimerEvent& event);
    void OnStop(wxCommandEvent& event);

    wxStaticText* m_fileText;
    wxGauge* m_gauge;
    wxStaticText* m_timeText;
    wxButton* m_stopButton;
    wxTimer m_timer;
    wxString m_pendingFileText;
    wxString m_pendingFileName;
    bool m_fileTextPending = false;
    bool m_fileShown = false;  // a name has been shown since Start()
    const BatchEstimator* m_estimator = nullptr;
    std::function<double()> m_clock;
    std::function<void(bool)> m_stop;
    int m_stopPresses = 0;
    bool m_indeterminate = false;
};

#endif
