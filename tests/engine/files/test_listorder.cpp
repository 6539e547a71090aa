// Moving the selected entries of the input list by hand.

#include "engine/files/listorder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Each letter becomes one entry, so a whole order can be written and compared as a short string.
wxArrayString L(const std::string& letters)
{
    wxArrayString out;
    for (char c : letters)
        out.push_back(wxString(c));
    return out;
}

std::string S(const wxArrayString& list)
{
    std::string out;
    for (const wxString& entry : list)
        out += entry.utf8_string();
    return out;
}

TEST(ListOrder, MoveUpAndDown)
{
    struct Case
    {
        const char* list;
        std::vector<size_t> selected;
        int step;
        const char* after;
        // Indexes of the selected entries after the move, so that the selection can follow them;
        // selected holds their indexes before it.
        std::vector<size_t> placed;
    };
    // Each selected entry goes one place in the direction of the step unless the edge or a
    // selected entry held there blocks it. In "abcde" with {1, 3} and +1, b goes from 1 to 2 and d
    // from 3 to 4, which gives "acbed".
    const Case cases[] = {
        {"abcde", {2}, -1, "acbde", {1}},
        {"abcde", {2}, +1, "abdce", {3}},
        {"abcde", {0}, -1, "abcde", {0}},             // already at the top
        {"abcde", {4}, +1, "abcde", {4}},             // already at the bottom
        {"abcde", {1, 2}, -1, "bcade", {0, 1}},       // a block moves as one
        {"abcde", {1, 2}, +1, "adbce", {2, 3}},
        {"abcde", {0, 2}, -1, "acbde", {0, 1}},       // the top one stays, the other closes up
        {"abcde", {1, 3}, +1, "acbed", {2, 4}},
        {"abcde", {3, 4}, +1, "abcde", {3, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.list) + " step " + std::to_string(c.step));
        wxArrayString list = L(c.list);
        // The list is changed in place, so its new order can only be checked after this call.
        EXPECT_EQ(MoveEntries(list, c.selected, c.step), c.placed);
        EXPECT_EQ(S(list), c.after);
    }
}

TEST(ListOrder, DragToAPlace)
{
    struct Case
    {
        const char* list;
        std::vector<size_t> selected;
        size_t target;
        const char* after;
        std::vector<size_t> placed;
    };
    // The target is a gap in the list as it was before the move, and 5 is the gap after the last
    // entry. For {0, 1} to 4, taking out a and b leaves "cde"; both lay before the gap, so they go
    // in at 4 - 2 = 2, giving "cdabe" and the places 2 and 3.
    const Case cases[] = {
        {"abcde", {0}, 5, "bcdea", {4}},
        {"abcde", {4}, 0, "eabcd", {0}},
        {"abcde", {1, 3}, 0, "bdace", {0, 1}},
        {"abcde", {0, 1}, 4, "cdabe", {2, 3}},
        {"abcde", {2}, 2, "abcde", {2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.list) + " to " + std::to_string(c.target));
        wxArrayString list = L(c.list);
        EXPECT_EQ(MoveEntriesTo(list, c.selected, c.target), c.placed);
        EXPECT_EQ(S(list), c.after);
    }
}
}
