// The switch splitter against /bin/sh: for texts made of letters, blanks,
// quotes, backslashes and backslash-newlines, it must give exactly the
// words sh gives, and refuse exactly what sh refuses.
#include "fuzz/common.h"

#include "engine/ffmpeg/ffmpegcommand.h"

namespace
{
// Each input byte picks one piece; other characters are covered by the
// unit tests, these are the ones with rules. A line break comes only
// after "x\\", as a backslash-newline pair or inside quotes: a bare one
// ends the command for sh, while the switches box takes it as a blank.
// ($ is left out: sh expands it, the splitter by design does not.)
const char* const kPieces[] = {"a", "b", " ", "\t", "'", "\"", "\\", "x\\\n", "c d"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64)
        return 0;  // long texts add nothing but sh's start-up time
    std::string text;
    for (size_t i = 0; i < size; ++i)
        text += kPieces[data[i] % (sizeof kPieces / sizeof kPieces[0])];

    wxArrayString words;
    wxString error;
    const bool accepted = SplitSwitches(wxString::FromUTF8(text), words, error);

    // sh reads the text as the arguments of a function that prints each.
    std::string output;
    const int status = RunSh("f() { for a; do printf '%s\\0' \"$a\"; done; }\nf " + text + "\n", output);
    const bool shAccepted = status == 0;

    // A lone backslash at the very end: sh takes it as a literal backslash
    // before the line end we add, the splitter refuses it; both are fine.
    if (!accepted && error.Contains("backslash"))
        return 0;
    if (accepted != shAccepted)
    {
        fprintf(stderr, "accept differs for [%s]: splitter %d, sh %d (%s)\n", text.c_str(), accepted, status,
                (const char*)error.utf8_str());
        abort();
    }
    if (!accepted)
        return 0;
    std::vector<std::string> ours;
    for (const wxString& word : words)
        ours.push_back(std::string(word.utf8_str()));
    if (ours != NulWords(output))
    {
        fprintf(stderr, "words differ for [%s]\n", text.c_str());
        abort();
    }
    return 0;
}
