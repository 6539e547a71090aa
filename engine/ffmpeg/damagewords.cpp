/*
 * Searches a run's output for a fixed list of phrases that report damage. Feed passes raw bytes to
 * the line splitter, which hands lines to Look; state carries over between calls, so one object
 * should serve one run.
 */
#include "engine/ffmpeg/damagewords.h"

#include <algorithm>
#include <cctype>

namespace
{
const char* const kPhrases[] = {"File ended prematurely", "Invalid data found when processing input",
                                "error while decoding", "Truncating packet", "partial file"};

bool ContainsIgnoringCase(const std::string& line, const std::string& phrase)
{
    // The casts matter: tolower is undefined for a negative char, which bytes above 127 can be.
    const auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    return std::search(line.begin(), line.end(), phrase.begin(), phrase.end(), same) != line.end();
}
} // namespace

DamageWords::DamageWords() : m_splitter(LineSplitter::Return::EndsLine, 1024, LineSplitter::OverLong::Truncate) {}

void DamageWords::Feed(const char* data, size_t size)
{
    m_splitter.Feed(data, size, [this](const std::string& line) { Look(line); });
}

void DamageWords::Look(const std::string& line)
{
    for (const char* phrase : kPhrases)
        if (ContainsIgnoringCase(line, phrase))
        {
            // Stores the list's spelling, not the line's. The return below counts a line once even
            // if it holds two phrases.
            if (m_first.empty())
                m_first = phrase;
            ++m_lines;
            return;
        }
}
