#ifndef QUORVID_SCRIPTLINES_H
#define QUORVID_SCRIPTLINES_H

// What a saved script's lines are expected to hold, written the way a test
// reads best: as the bare ffmpeg command, turned into the line that stands
// alone.

#include <string>

// A script's command line as the script holds it, standing alone: ffmpeg
// writes a hidden ".partial" name beside the output, renamed into place
// only when it succeeded, removed when it failed. For commands whose last
// argument is a double-quoted output path.
std::string StandingAlone(const std::string& command);

// Every command line of a script's text StandingAlone.
std::string StandingAloneLines(const std::string& script);

#endif
