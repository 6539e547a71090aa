// The sh-line renderer: a script line read back by /bin/sh gives exactly
// the arguments the command runs with, whatever the paths and switches.
#include "fuzz/common.h"

#include "app/core/ffmpegcommand.h"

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
    auto text = [](const std::string& bytes) {
        return TextFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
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

    const wxArrayString arguments = command.Arguments();
    const wxString line = command.ScriptLine();
    std::string output;
    const int status = RunSh("ffmpeg() { for a; do printf '%s\\0' \"$a\"; done; }\n" +
                                 std::string(line.utf8_str()) + "\n",
                             output);
    std::vector<std::string> expected;
    for (size_t i = 1; i < arguments.size(); ++i)
        expected.push_back(std::string(arguments[i].utf8_str()));
    if (status != 0 || NulWords(output) != expected)
    {
        fprintf(stderr, "sh reads the line back differently (status %d): %s\n", status,
                (const char*)line.utf8_str());
        abort();
    }
    return 0;
}
