/*
 * Turns bare ffmpeg commands into the lines a saved script holds: StandingAloneLines passes each
 * line starting with "ffmpeg " through StandingAlone and copies the others.
 */
#include "tests/support/scriptlines.h"

std::string StandingAlone(const std::string& command)
{
    // The last space, quote and slash mark the output's start: "/v/out.mkv" gives the partial name
    // "/v/.out.partial.mkv".
    const size_t open = command.rfind(" \"/");
    const std::string output = command.substr(open + 2, command.size() - open - 3);
    const size_t slash = output.rfind('/'), dot = output.rfind('.');
    const std::string partial =
        output.substr(0, slash + 1) + "." + output.substr(slash + 1, dot - slash - 1) + ".partial" + output.substr(dot);
    const std::string quoted = "\"" + partial + "\"";
    return command.substr(0, open + 1) + quoted + " && mv -f " + quoted + " \"" + output + "\" || { rm -f " + quoted +
           "; false; }";
}

std::string StandingAloneLines(const std::string& script)
{
    std::string result;
    size_t start = 0;
    for (size_t end; (end = script.find('\n', start)) != std::string::npos; start = end + 1)
    {
        const std::string line = script.substr(start, end - start);
        result += (line.rfind("ffmpeg ", 0) == 0 ? StandingAlone(line) : line) + "\n";
    }
    // Text after the last line break is added unchanged, even a command.
    return result + script.substr(start);
}
