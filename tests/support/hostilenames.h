#ifndef QUORVID_HOSTILENAMES_H
#define QUORVID_HOSTILENAMES_H

// Input names a shell would take apart, with the output each makes with
// the output name "_x.mkv": the corpus every test of names shares, so a
// run through the window, a saved script and `quorvid --run` all face the
// same ones.

#include <string>
#include <vector>

struct OddName
{
    std::string input;
    std::string output;  // with the output name "_x.mkv"
};

// Quotes, expansions, command separators, a leading dash, a hidden name,
// letters beyond ASCII and a 200-byte name.
std::vector<OddName> ShellLookingNames();
// Line breaks (leading, inner, repeated, trailing), a carriage return, a
// tab and bytes that are not UTF-8.
std::vector<OddName> LineBreakingNames();


// Names as users' files have them, each a way a name has broken an output
// somewhere: characters a USB stick refuses, shell expansions, line breaks,
// names ending in dots or blanks, and a long title that any added text takes
// past 255 bytes. Each is a different file on every file system (no two
// differ only in case or in a refused character). For the name patterns.
// 83 characters of three bytes each: with ".mp4" about the longest name
// a file can have, so that any pattern adding to it goes past 255 bytes.
inline std::string LongJapaneseTitle()
{
    std::string title;
    for (int i = 0; i < 8; ++i)
        title += "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe9\x95\xb7\xe3\x81\x84\xe9\xa1\x8c"
                 "\xe5\x90\x8d\xe5\x89\x8d\xe3\x81\xa0";
    return title + "\xe7\xac\xac\xe4\xb8\x80\xe8\xa9\xb1";
}

inline const std::vector<std::string>& HostileNames()
{
    static const std::vector<std::string> names = {
        "plain.mp4",
        "Episode 1: The Start.mp4",
        "what? *really*.mkv",
        "quoted \"title\" <b>|pipe|.avi",
        "back\\slash.mov",
        "ends in dots...mp4",
        "ends in a blank .mp4",
        "$HOME.mp4",
        "$(touch pwned) `id`.mp4",
        "-leading dash.mp4",
        "line\nbreak.mp4",
        "tab\tand\x01" "control.mp4",
        "emoji \xf0\x9f\x8e\xac clip.webm",
        "Stra\xc3\x9f" "e.mp4",
        "no extension",
        ".hidden.mp4",
        LongJapaneseTitle() + ".mp4",
    };
    return names;
}

#endif
