#ifndef QUORVID_HOSTILENAMES_H
#define QUORVID_HOSTILENAMES_H

// Input file names as users' files have them, each a way a name has broken
// an output somewhere: characters a USB stick refuses, shell expansions,
// line breaks, names that are all dots or blanks at the end, and a long
// title whose UTF-8 is over 255 bytes. Each is a different file on every
// file system (no two differ only in case or in a refused character).

#include <string>
#include <vector>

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
