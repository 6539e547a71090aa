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

#endif
