#ifndef QUORVID_DAMAGEWORDS_H
#define QUORVID_DAMAGEWORDS_H

// ffmpeg's own words for damage it read past: a run can exit 0 after
// "File ended prematurely" and write a file that ends early. Fed a run's
// output (standard error and output together, raw bytes in pieces of any
// size), it keeps the first such phrase.

#include "engine/ffmpeg/linesplitter.h"

#include <string>

class DamageWords
{
public:
    DamageWords();
    void Feed(const char* data, size_t size);
    // The phrase as ffmpeg's messages spell it ("File ended prematurely"),
    // "" when none came.
    const std::string& First() const { return m_first; }
    // How many lines held one.
    int Lines() const { return m_lines; }

private:
    void Look(const std::string& line);

    LineSplitter m_splitter;
    std::string m_first;
    int m_lines = 0;
};

#endif
