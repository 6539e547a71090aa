// The sh-line renderer: a script line and the line shown, read back by
// /bin/sh, give exactly the arguments the command runs with, in file-system
// bytes, whatever the paths and switches; the script line is one line and
// the line shown is text with no control character in it.
#include "fuzz/common.h"

#include "engine/ffmpeg/ffmpegcommand.h"

namespace
{
// File names as the program converts them: a byte that is not UTF-8 is
// carried as a private-use character and written back as that byte.
const wxMBConvUTF8 kFileNames(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);

std::string FileBytes(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.mb_str(kFileNames);
    return std::string(bytes.data(), bytes.length());
}

bool IsPlainText(const wxString& line)
{
    for (wxUniChar c : line)
    {
        const wxUint32 value = c.GetValue();
        if (value < 0x20 || (value >= 0x7F && value < 0xA0) || (value >= 0x100000 && value <= 0x1000FF))
            return false;
    }
    return true;
}

// The words sh hands the ffmpeg in `line`; false when sh failed.
bool WordsShGets(const std::string& line, std::vector<std::string>& words)
{
    std::string output;
    const int status = RunSh("ffmpeg() { for a; do printf '%s\\0' \"$a\"; done; }\n" + line + "\n", output);
    words = NulWords(output);
    return status == 0;
}

void Fail(const char* what, const std::string& line)
{
    fprintf(stderr, "%s: %s\n", what, line.c_str());
    abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 512)
        return 0;
    // Fields separated by NUL: kind, input, output, seek, duration, then switches.
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0)
            fields.emplace_back();
        else
            fields.back() += char(data[i]);
    }
    fields.resize(std::max<size_t>(fields.size(), 5));
    auto text = [](const std::string& bytes) { return wxString(bytes.data(), kFileNames, bytes.size()); };
    wxArrayString switches;
    for (size_t i = 5; i < fields.size(); ++i)
        switches.push_back(text(fields[i]));

    FfmpegCommand command;
    const int kind = fields[0].empty() ? 0 : static_cast<unsigned char>(fields[0][0]) % 4;
    if (kind == 0)
        command = MakeConvertCommand(text(fields[1]), switches, text(fields[2]));
    else if (kind == 3)
        command = MakeJoinCommand(text(fields[1]), switches, text(fields[2]));
    else
        // The seek and duration values come from the segment times: no blanks inside.
        command = MakeCutCommand(fields[3].empty() ? wxString() : "-ss " + text(fields[3]).BeforeFirst(' '),
                                 text(fields[1]),
                                 kind == 1 || fields[4].empty() ? wxString() : "-t " + text(fields[4]).BeforeFirst(' '),
                                 switches, text(fields[2]));

    std::vector<std::string> expected;
    for (const wxString& argument : command.Arguments())
        expected.push_back(FileBytes(argument));
    expected.erase(expected.begin());
    const std::string scriptLine = FileBytes(command.ScriptLine());
    const wxString shown = command.ShownLine();
    std::vector<std::string> words;
    if (scriptLine.find('\n') != std::string::npos)
        Fail("the script line spans lines", scriptLine);
    if (!WordsShGets(scriptLine, words) || words != expected)
        Fail("sh reads the script line back differently", scriptLine);
    if (!IsPlainText(shown))
        Fail("the line shown is not plain text", FileBytes(shown));
    if (!WordsShGets(shown.utf8_string(), words) || words != expected)
        Fail("sh reads the line shown back differently", shown.utf8_string());
    return 0;
}
