/*
 * Moves selected entries of a list by one place or to a drop position and returns their new
 * indices. Both functions first turn the selection into one flag per entry, so repeated indices
 * count once and those past the end are ignored.
 */
#include "engine/files/listorder.h"

#include <algorithm>

namespace
{
std::vector<bool> Marks(size_t size, const std::vector<size_t>& selected)
{
    std::vector<bool> marks(size, false);
    for (size_t i : selected)
        if (i < size)
            marks[i] = true;
    return marks;
}

std::vector<size_t> Marked(const std::vector<bool>& marks)
{
    std::vector<size_t> indices;
    for (size_t i = 0; i < marks.size(); ++i)
        if (marks[i])
            indices.push_back(i);
    return indices;
}
}

std::vector<size_t> MoveEntries(wxArrayString& list, const std::vector<size_t>& selected, int step)
{
    std::vector<bool> marks = Marks(list.size(), selected);
    const size_t n = list.size();
    if (n < 2)
        return Marked(marks);
    // Walk from the end the entries move to, so a block moves as one.
    for (size_t k = 0; k < n; ++k)
    {
        const size_t i = step < 0 ? k : n - 1 - k;
        if (!marks[i])
            continue;
        if (step < 0 ? i == 0 : i == n - 1)
            continue;
        const size_t j = step < 0 ? i - 1 : i + 1;
        // A neighbour still marked could not move itself, so this entry stays too: with 0 and 1
        // selected and step -1, neither moves.
        if (marks[j])
            continue;
        std::swap(list[i], list[j]);
        marks[i] = false;
        marks[j] = true;
    }
    return Marked(marks);
}

std::vector<size_t> MoveEntriesTo(wxArrayString& list, const std::vector<size_t>& selected, size_t target)
{
    const std::vector<bool> marks = Marks(list.size(), selected);
    wxArrayString moving, staying;
    size_t insertAt = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (marks[i])
            moving.push_back(list[i]);
        else
        {
            // `target` counts the moving entries too, `insertAt` only the staying ones: moving A
            // in A B C D to target 3 gives 2, hence B C A D.
            if (i < target)
                ++insertAt;
            staying.push_back(list[i]);
        }
    }
    wxArrayString result;
    std::vector<size_t> placed;
    // Runs one past the last staying entry, so that an insertion at the end still happens.
    for (size_t i = 0; i <= staying.size(); ++i)
    {
        if (i == insertAt)
            for (const wxString& entry : moving)
            {
                placed.push_back(result.size());
                result.push_back(entry);
            }
        if (i < staying.size())
            result.push_back(staying[i]);
    }
    list.swap(result);
    return placed;
}
