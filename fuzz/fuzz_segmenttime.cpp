// The segment-time parser and the switches built from two times: any text
// gives a finite answer or a refusal, and the switches are well formed.
#include "fuzz/common.h"

#include "app/core/segmenttime.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Start and end are separated by the first NUL, if any.
    size_t split = 0;
    while (split < size && data[split] != 0)
        ++split;
    const wxString start = TextFromBytes(data, split);
    const wxString end = split < size ? TextFromBytes(data + split + 1, size - split - 1) : wxString();

    const double seconds = ParseSegmentTime(start);
    if (std::isnan(seconds))
        abort();
    ParseSegmentTime(end);

    wxString seek, duration;
    if (BuildSegmentSwitches(start, end, seek, duration))
    {
        if (!seek.empty() && !seek.StartsWith("-ss "))
            abort();
        if (!duration.empty() && (!duration.StartsWith("-t ") || duration.Contains(",")))
            abort();
    }
    return 0;
}
