#include "app/core/jobsummary.h"

wxString JobHeading(int result)
{
    return result == 255 ? "Execution terminated." : "Execution complete.";
}

wxString JobSummary(const wxString& heading, int processed, int failed, int cancelled)
{
    wxString summary = wxString::Format("%s\n\nSuccessfully processed %i file", heading, processed);
    if (processed != 1)
        summary += "s";
    summary += ".\n";
    if (failed > 0)
    {
        summary += wxString::Format("Failed to process %i file", failed);
        if (failed > 1)
            summary += "s";
        summary += ".  \n";
    }
    if (cancelled > 0)
    {
        summary += wxString::Format("Cancelled %i file", cancelled);
        if (cancelled > 1)
            summary += "s";
        summary += ".  \n";
    }
    return summary;
}
