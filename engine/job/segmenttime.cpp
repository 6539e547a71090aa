#include "engine/job/segmenttime.h"

#include <wx/arrstr.h>
#include <wx/translation.h>

namespace
{
const long long kMicro = 1000000;

bool IsDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

// Reads a run of digits at `pos` into `value`; false when there is none or
// it is longer than maxDigits (which keeps every sum below in range).
bool ReadDigits(const wxString& text, size_t& pos, size_t maxDigits, long long& value, size_t& count)
{
    value = 0;
    count = 0;
    while (pos < text.length() && IsDigit(text[pos]))
    {
        if (++count > maxDigits)
            return false;
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    return count > 0;
}

wxString FieldName(bool start)
{
    return start ? _("Input Start Time") : _("Input End Time");
}

wxString NotATime(bool start, const wxString& text)
{
    return wxString::Format(_("%s \"%s\" is not a time.\nEnter [[HH:]MM:]SS[.fraction] with minutes and seconds "
                            "below 60, for example 00:01:30.5 or 1:30.5, or a number of seconds such as 90.5."),
                            FieldName(start), text);
}
} // namespace

bool ParseSegmentTime(const wxString& rawText, long long& microseconds)
{
    wxString text = rawText;
    text.Trim(true).Trim(false);
    // Up to three colon-separated fields; the last one holds the seconds.
    wxArrayString fields;
    size_t begin = 0;
    for (;;)
    {
        const size_t colon = text.find(':', begin);
        fields.push_back(text.substr(begin, colon == wxString::npos ? wxString::npos : colon - begin));
        if (colon == wxString::npos)
            break;
        begin = colon + 1;
    }
    if (fields.size() > 3)
        return false;

    long long total = 0;
    const size_t last = fields.size() - 1;
    for (size_t i = 0; i < fields.size(); ++i)
    {
        const wxString& field = fields[i];
        size_t pos = 0;
        long long value = 0;
        size_t count = 0;
        const bool hours = fields.size() == 3 && i == 0;
        // A plain number of seconds may be long; minutes and seconds after
        // a colon take one or two digits, as ffmpeg reads them. Hours stop
        // at eight digits so that every time read fits in a plain number of
        // seconds this parser also reads (a duration is written that way).
        size_t maxDigits = 2;
        if (hours)
            maxDigits = 8;
        else if (fields.size() == 1)
            maxDigits = 12;
        else if (i == 0)
            maxDigits = 2;
        if (!ReadDigits(field, pos, maxDigits, value, count))
            return false;
        if (!hours && fields.size() > 1 && value >= 60)
            return false;
        if (i < last)
        {
            if (pos != field.length())
                return false;
            total = (total + value) * 60;
            continue;
        }
        total = (total + value) * kMicro;
        if (pos == field.length())
            break;
        if (field[pos] != '.')
            return false;
        ++pos;
        long long scale = kMicro / 10;
        size_t fractionDigits = 0;
        for (; pos < field.length() && IsDigit(field[pos]); ++pos, ++fractionDigits)
        {
            total += scale * (field[pos] - '0');
            scale /= 10;
        }
        if (fractionDigits == 0 || pos != field.length())
            return false;
    }
    microseconds = total;
    return true;
}

wxString FormatSeconds(long long microseconds)
{
    const bool negative = microseconds < 0;
    const unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(microseconds) : static_cast<unsigned long long>(microseconds);
    // Plain integer digits: no locale can put a comma here.
    wxString fraction = wxString::Format("%06llu", magnitude % kMicro);
    while (fraction.length() > 1 && fraction.Last() == '0')
        fraction.RemoveLast();
    return wxString::Format("%s%llu.", negative ? "-" : "", magnitude / kMicro) + fraction;
}

bool BuildSegmentSwitches(const wxString& startText, const wxString& endText,
                          wxString& seekSwitch, wxString& durationSwitch, wxString& error)
{
    seekSwitch.clear();
    durationSwitch.clear();
    wxString start = startText;
    start.Trim(true).Trim(false);
    wxString end = endText;
    end.Trim(true).Trim(false);

    long long startMicro = 0;
    if (!start.empty() && !ParseSegmentTime(start, startMicro))
    {
        error = NotATime(true, startText);
        return false;
    }
    long long endMicro = 0;
    if (!end.empty() && !ParseSegmentTime(end, endMicro))
    {
        error = NotATime(false, endText);
        return false;
    }
    if (!end.empty() && endMicro <= startMicro)
    {
        error = _("End time must be later than Start time!");
        return false;
    }
    // ffmpeg reads the start exactly as it was checked here; a start of zero
    // needs no seek at all.
    if (startMicro > 0)
        seekSwitch = "-ss " + start;
    if (!end.empty())
        durationSwitch = "-t " + FormatSeconds(endMicro - startMicro);
    return true;
}
