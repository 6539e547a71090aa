#ifndef QUORVID_STEPCHECK_H
#define QUORVID_STEPCHECK_H

// The check of one step's output after ffmpeg exited 0: its inputs' streams
// are read while ffmpeg runs, the output's once it has exited, both by the
// media reader program; with a full check the output is also decoded to
// its end by ffmpeg. ffmpeg's own words of damage are taken from its
// output as it comes. Nothing here waits: the verdict comes from the event
// loop.
//
//   StepCheck check(reader, plan, fully);
//   check.Begin();                        // at the run's start
//   run output -> check.Feed(data, size)
//   exit 0     -> check.Judge(outputFile, done)  -> done(verdict) later

#include "engine/ffmpeg/damagewords.h"
#include "engine/ffmpeg/streamsreader.h"
#include "engine/job/outputjudge.h"
#include "engine/run/processrunner.h"

#include <functional>
#include <memory>
#include <vector>

class StepCheck : private RunObserver
{
public:
    using Done = std::function<void(const OutputVerdict& verdict)>;

    StepCheck(StreamsReader& reader, const CheckPlan& plan, bool decodeFully);
    ~StepCheck() override;
    StepCheck(const StepCheck&) = delete;
    StepCheck& operator=(const StepCheck&) = delete;

    void Begin();
    void Feed(const char* data, size_t size) { m_damage.Feed(data, size); }
    // Reads (and decodes) `outputFile`; `done` is called once, later.
    void Judge(const wxString& outputFile, Done done);
    // The user stopped the job: a decode under way ends, and the verdict
    // is of what was read so far.
    void Stop();

private:
    void OnInputRead(size_t input, const StreamsRead& read);
    void OnOutputRead(const StreamsRead& read);
    void OnRunOutput(const char* data, size_t size) override;
    void OnRunEnded(const RunResult& result) override;
    // Gives the verdict once everything it needs has come.
    void Conclude();

    StreamsReader& m_reader;
    CheckPlan m_plan;
    bool m_decodeFully;
    DamageWords m_damage;
    std::vector<MediaStreams> m_inputs;
    size_t m_inputsLeft = 0;
    wxString m_outputFile;
    MediaStreams m_output;
    wxString m_outputProblem;
    bool m_outputRead = false;
    ProcessRunner m_decoder;
    bool m_decoding = false;
    int m_decodeErrors = 0;
    LineSplitter m_decodeLines;
    Done m_done;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

#endif
