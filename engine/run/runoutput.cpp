/*
 * Turns ffmpeg's raw output into readable text and picks out the line that best explains a
 * failure. OutputTail takes chunks of bytes, keeps the last kMaxLines finished lines undecoded,
 * and decodes them only when Lines or Text is called. PickErrorLine works on decoded lines: it
 * ranks each one against tables of known wordings and returns the highest. The tables are matched
 * as case-sensitive substrings, so a message worded differently can only reach the looser rank 2.
 */
#include "engine/run/runoutput.h"

#include "engine/ffmpeg/textdecode.h"

#include <wx/arrstr.h>

wxString DecodeOutputLine(const std::string& bytes)
{
    wxString text = DecodeUtf8OrLatin1(bytes);
    // Control characters, escape and delete among them, become U+FFFD one for one, so the text
    // keeps its length; tabs stay.
    for (wxString::iterator c = text.begin(); c != text.end(); ++c)
        if ((*c < 0x20 && *c != '\t') || *c == 0x7f)
            *c = wxUniChar(0xFFFD);
    return text;
}

namespace
{
// Texts that name the cause of a failure, as ffmpeg and its libraries word
// them.
const char* const kCauses[] = {
    "Unknown encoder",
    "Unknown decoder",
    "Encoder not found",
    "Decoder not found",
    "No such filter",
    "No such file or directory",
    "Invalid data found when processing input",
    "Permission denied",
    "No space left on device",
    "Is a directory",
    "Read-only file system",
    "Unrecognized option",
    "Missing argument for option",
    "Unable to find a suitable output format",
    "Unknown input format",
    "Unknown option",
    "Invalid duration specification",
    "Invalid frame size",
    "Invalid pixel format",
    "Invalid encoder type",
    "Invalid audio stream",
    "does not contain any stream",
    "matches no streams",
    "Protocol not found",
    "Could not find tag for codec",
    "Could not write header",
    "Option not found",
    "incorrect codec parameters",
    "Error parsing",
    "Error opening",
    "Error initializing",
    "Error while opening",
    "Failed to open",
    "At least one output file must be specified",
    "Output file #0 does not contain",
    "Trailing option(s) found",
};

// Lines that are ffmpeg's generic follow-ups of an error named before.
const char* const kGeneric[] = {
    "Conversion failed!",
    "Error splitting the argument list",
    "Error while processing the decoded data",
    "Error reinitializing filters",
    "Failed to inject frame into filter network",
    "Error while filtering",
    "Error closing",
    "Error writing trailer",
    "Exiting normally",
    "Error opening output files",
    "Error opening input files",
    "Error opening output file",
};

// Lines that carry no reason at all: stats and the encoders' summaries.
bool IsNoise(const wxString& line)
{
    // Only leading blanks are trimmed, on a copy, so that the prefix tests below also match
    // indented lines.
    const wxString trimmed = wxString(line).Trim(false);
    if (trimmed.empty())
        return true;
    if ((trimmed.StartsWith("frame=") || trimmed.StartsWith("size=")) && trimmed.Contains("time="))
        return true;
    if (trimmed.StartsWith("video:") && trimmed.Contains("muxing overhead"))
        return true;
    // Found anywhere in the line, these make it noise even if it also says "error", since Rank
    // asks here first.
    static const char* const kSummaries[] = {"Qavg:", "frames left in the queue", "kb/s:", "frame I:",
                                             "frame P:", "frame B:", "mb I", "mb P", "mb B", "ref P",
                                             "ref B", "Weighted P-Frames", "consecutive B-frames",
                                             "8x8 transform", "coded y,uvDC", "i16 v,h", "i8 v,h",
                                             "i4 v,h", "direct mvs", "final ratefactor"};
    for (const char* summary : kSummaries)
        if (trimmed.Contains(summary))
            return true;
    return false;
}

// The count is passed along because an array decays to a pointer here, where WXSIZEOF could no
// longer measure it.
bool ContainsAny(const wxString& line, const char* const* texts, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (line.Contains(texts[i]))
            return true;
    return false;
}

// 3: names a cause; 2: says "error" or "failed"; 1: a generic follow-up;
// 0: no error at all.
int Rank(const wxString& line)
{
    if (IsNoise(line))
        return 0;
    // Tested before the causes because the tables overlap: "Error opening output files" also
    // contains the cause "Error opening" and would otherwise get 3 instead of 1.
    const bool generic = ContainsAny(line, kGeneric, WXSIZEOF(kGeneric));
    if (!generic && ContainsAny(line, kCauses, WXSIZEOF(kCauses)))
        return 3;
    if (generic)
        return 1;
    const wxString lower = line.Lower();
    if (lower.Contains("error") || lower.Contains("failed") || lower.Contains("invalid") ||
        lower.Contains("cannot") || lower.Contains("could not") || lower.Contains("unable to") ||
        lower.Contains("not found"))
        return 2;
    return 0;
}
}

OutputTail::OutputTail()
    : m_splitter(LineSplitter::Return::RestartsLine, kMaxLineBytes, LineSplitter::OverLong::Truncate)
{
}

void OutputTail::Feed(const char* data, size_t size)
{
    // A chunk may end in mid-line; that remainder waits in the splitter, where Lines finds it as
    // Current.
    m_splitter.Feed(data, size, [this](const std::string& line) { AddLine(line); });
}

void OutputTail::AddLine(const std::string& line)
{
    m_lines.push_back(line);
    while (m_lines.size() > kMaxLines)
        m_lines.pop_front();
}

wxArrayString OutputTail::Lines() const
{
    wxArrayString lines;
    // The unfinished line takes the place of the oldest one.
    const std::string& current = m_splitter.Current();
    // Keeps the result within kMaxLines: a line is dropped only when the store is full and an
    // unfinished line follows.
    const size_t skip = !current.empty() && m_lines.size() == kMaxLines ? 1 : 0;
    for (size_t i = skip; i < m_lines.size(); ++i)
        lines.push_back(DecodeOutputLine(m_lines[i]));
    if (!current.empty())
        lines.push_back(DecodeOutputLine(current));
    return lines;
}

wxString OutputTail::Text() const
{
    // The '\0' turns off wxJoin's escaping, which would otherwise add backslashes.
    return wxJoin(Lines(), '\n', '\0');
}

void OutputTail::Clear()
{
    m_lines.clear();
    // Without this, a half line from before would be glued to the next output.
    m_splitter.Clear();
}

wxString PickErrorLine(const wxArrayString& lines)
{
    int bestRank = 0;
    wxString best;
    for (const wxString& line : lines)
    {
        const int rank = Rank(line);
        // On equal rank the later line wins: ranks 3, 1, 3, 2 give the third line. Rank 0 is
        // excluded explicitly, as it would equal the starting bestRank; with no ranked line the
        // result is empty.
        if (rank > 0 && rank >= bestRank)
        {
            bestRank = rank;
            best = line;
        }
    }
    return wxString(best).Trim(true).Trim(false);
}
