/*
 * Lists awkward file names in two tables, each paired with the output name a test should expect.
 * In every pair the text from the last dot on gives way to "_x.mkv", and a name without a dot just
 * gains it, so a new entry has to follow the same rule.
 */
#include "tests/support/hostilenames.h"

std::vector<OddName> ShellLookingNames()
{
    // With ".mp4" the input is 200 bytes long, and with "_x.mkv" the output is 202.
    const std::string longStem(196, 'n');
    return {
        {"with  two spaces.mp4", "with  two spaces_x.mkv"},
        {"it's.mp4", "it's_x.mkv"},
        {"say \"hi\".mp4", "say \"hi\"_x.mkv"},
        {"$(touch PWNED).mp4", "$(touch PWNED)_x.mkv"},
        {"$HOME.mp4", "$HOME_x.mkv"},
        {"`touch PWNED`.mp4", "`touch PWNED`_x.mkv"},
        {"a;touch PWNED.mp4", "a;touch PWNED_x.mkv"},
        {"a & b.mp4", "a & b_x.mkv"},
        {"a | b.mp4", "a | b_x.mkv"},
        {"back\\slash.mp4", "back\\slash_x.mkv"},
        {"-leading.mp4", "-leading_x.mkv"},
        {".hidden.mp4", ".hidden_x.mkv"},
        {"é.mp4", "é_x.mkv"},
        {"日本語.mp4", "日本語_x.mkv"},
        {"😀.mp4", "😀_x.mkv"},
        {longStem + ".mp4", longStem + "_x.mkv"},
    };
}

std::vector<OddName> LineBreakingNames()
{
    // In "trailing.mp4\n\n" the line breaks count as part of the extension and go with it.
    return {
        {"\nleading.mp4", "\nleading_x.mkv"},
        {"in\nner.mp4", "in\nner_x.mkv"},
        {"two\n\nbreaks\n.mp4", "two\n\nbreaks\n_x.mkv"},
        // The input's own argument ends in line breaks.
        {"trailing.mp4\n\n", "trailing_x.mkv"},
        {"no extension\n", "no extension\n_x.mkv"},
        {"\n", "\n_x.mkv"},
        {"cr\r.mp4", "cr\r_x.mkv"},
        {"tab\t.mp4", "tab\t_x.mkv"},
        {"it's\n\"$HOME\"\n`touch PWNED`\\.mp4", "it's\n\"$HOME\"\n`touch PWNED`\\_x.mkv"},
        {"-\nleading dash.mp4", "-\nleading dash_x.mkv"},
        {"bad\xFF\xFE.mp4", "bad\xFF\xFE_x.mkv"},
        {"bad\xFF\n\xE9.mp4", "bad\xFF\n\xE9_x.mkv"},
    };
}
