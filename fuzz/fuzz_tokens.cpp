// The number token readers: any text is read without a fault, what is left
// is always the tail of what was given, and a value comes only from digits.
#include "fuzz/common.h"

#include "engine/files/pathtext.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const wxString original = TextFromBytes(data, size);
    for (int kind = 0; kind < 2; ++kind)
    {
        wxString text = original;
        // Read tokens until nothing is left, as a caller walking a list would.
        for (int round = 0; round < 64 && !text.empty(); ++round)
        {
            const wxString before = text;
            if (kind == 0)
            {
                const long value = PathText::ReadIntToken(text);
                if (value != 0 && before.find_first_of("0123456789") == wxString::npos)
                    abort();
            }
            else
            {
                const double value = PathText::ReadDoubleToken(text);
                (void)value;
            }
            if (text.length() > before.length() || !before.EndsWith(text))
                abort();
            if (text == before)
                break;  // no number here: the reader leaves the text
        }
    }
    return 0;
}
