/*
 * Detects an output that would land on one of the inputs, first by name, then by the file on disk.
 */
#include "app/core/fileidentity.h"

#include <sys/stat.h>

bool WouldReplaceInput(const wxString& output, const wxString& input)
{
    if (output.CmpNoCase(input) == 0)
        return true;
    struct stat outputInfo, inputInfo;
    // stat follows symbolic links; an output that does not exist yet is no input under another
    // name.
    if (stat(output.fn_str(), &outputInfo) != 0 || stat(input.fn_str(), &inputInfo) != 0)
        return false;
    return outputInfo.st_dev == inputInfo.st_dev && outputInfo.st_ino == inputInfo.st_ino;
}

wxString FindReplacedInput(const wxString& output, const wxArrayString& inputs)
{
    for (const wxString& input : inputs)
        if (WouldReplaceInput(output, input))
            return input;
    return wxString();
}
