// The segment-time parser and the switches built from two times: any text
// gives a time or a refusal, a time's text form reads back exactly, and the
// switches are well formed.
#include "fuzz/common.h"

#include "engine/job/segmenttime.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Start and end are separated by the first NUL, if any.
    size_t split = 0;
    while (split < size && data[split] != 0)
        ++split;
    const wxString start = TextFromBytes(data, split);
    const wxString end = split < size ? TextFromBytes(data + split + 1, size - split - 1) : wxString();

    // A time read is never negative, and its text form reads back the same.
    for (const wxString& field : {start, end})
    {
        long long microseconds = -1;
        if (ParseSegmentTime(field, microseconds))
        {
            if (microseconds < 0)
                abort();
            long long again = -1;
            if (!ParseSegmentTime(FormatSeconds(microseconds), again) || again != microseconds)
                abort();
        }
    }

    wxString seek, duration, error;
    if (!BuildSegmentSwitches(start, end, seek, duration, error))
    {
        // A refusal always says why.
        if (error.empty())
            abort();
        return 0;
    }
    if (!seek.empty() && !seek.StartsWith("-ss "))
        abort();
    if (!duration.empty() && (!duration.StartsWith("-t ") || duration.Contains(",")))
        abort();
    return 0;
}
