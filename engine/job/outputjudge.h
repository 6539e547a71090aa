#ifndef QUORVID_OUTPUTJUDGE_H
#define QUORVID_OUTPUTJUDGE_H

// Whether a finished output is what was asked for: it opens, holds a
// stream, holds video and audio where its inputs have them and the
// switches keep them, lasts as long as what it was made from, and ffmpeg
// said nothing of damage while making it.

#include "engine/ffmpeg/readerprotocol.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

// What the user's switches (already split) and the output's name ask for.
struct AskedOutput
{
    bool dropsVideo = false;     // -vn, a -map without video, an audio-only extension
    bool dropsAudio = false;     // -an, a -map without audio, a picture or video-only format
    bool changesLength = false;  // -t, -to, -frames, -ss, atempo, setpts, -shortest...: not judged
};
AskedOutput AskedBySwitches(const wxArrayString& switches, const wxString& outputPath);

// How long the output should last, from its inputs' durations.
struct LengthRule
{
    enum Kind
    {
        Whole,    // the one input's
        Segment,  // from `start` for `length` (negative: to the end), cut to the input's end
        Sum       // the inputs' together (a join)
    };
    Kind kind = Whole;
    double start = 0;
    double length = -1;
};
// Seconds, or negative where an input's duration is unknown.
double ExpectedSeconds(const LengthRule& rule, const std::vector<double>& inputSeconds);

struct OutputVerdict
{
    enum Kind
    {
        Good,     // Done
        Short,    // kept under its name; "Short: 6.0 s of 10.0 s"
        Warned,   // kept under its name; "Check: ..."
        Failed    // a failed file; "no video stream"...
    };
    Kind kind = Good;
    wxString text;         // the words after "Short: ", "Check: " or "Failed: "
    double expected = -1;  // seconds asked for, negative when not judged
    double actual = -1;    // seconds the output lasts, negative when unknown
};

// What the run said besides its exit status.
struct RunSigns
{
    wxString damage;       // ffmpeg's first damage phrase, "" for none
    int decodeErrors = 0;  // from a full decode of the output
};

// `inputs` as the reader found them (an input it could not read is not
// judged against; when it found sound or picture in none, the output is
// not judged).
OutputVerdict JudgeOutput(const MediaStreams& output, const std::vector<MediaStreams>& inputs,
                          const AskedOutput& asked, const LengthRule& rule, const RunSigns& signs);

// "6.0 s"
wxString SecondsText(double seconds);

// What the check of one step's output reads and judges it against.
struct CheckPlan
{
    wxArrayString inputs;  // the files the output is made from
    LengthRule rule;
    AskedOutput asked;
};

// How a step's check came out, as its row and the summary tell it.
struct StepCheckResult
{
    bool checked = false;  // a check ran (an output was made and read)
    OutputVerdict verdict;
    // The Trash option: the input went there, or why it stayed.
    bool trashed = false;
    wxString keptBecause;
};

#endif
