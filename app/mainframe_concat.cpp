// The concatenation job: all inputs joined into one output through a list
// file that ffmpeg's concat reader reads.
#include "app/mainframe.h"

#include "app/core/concatlist.h"
#include "app/core/ffmpegcommand.h"
#include "app/core/fileidentity.h"
#include "app/core/privatetempfolder.h"
#include "app/core/scriptfile.h"
#include "app/ffmpegrunner.h"
#include "common/kwxfilecommon.h"

#include <wx/datetime.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace
{
const char* const kListFileName = "ffmpegtemplistfile.txt";
const char* const kNumberedListFileName = "ffmpegtemplistfile(%i).txt";
const char* const kListFailedStatus = "Execution failed - could not create concatenation list file.\n";
const char* const kScriptFailedStatus = "Execution failed - could not create batch script file.\n";

bool WriteListFile(const wxString& path, const wxString& list)
{
    TextFileWriter writer;
    if (!writer.Open(path, TextFileWriter::CreateNew))
    {
        wxLogStatus(kListFailedStatus);
        ksFileCommon::OpenFailedMessage(path);
        return false;
    }
    const bool written = writer.Write(list);
    if (!writer.Close() || !written)
    {
        wxLogStatus(kListFailedStatus);
        ksFileCommon::FileWriteErrorMessage(path);
        return false;
    }
    return true;
}

// Gives the process its current folder back when it goes away, even if
// that folder has been deleted meanwhile: a job must not leave the program
// sitting in the user's folder, where it would keep a drive from being
// unmounted and, once the folder is deleted, make every later look-up of
// the current folder fail.
class CurrentFolderKeeper
{
public:
    CurrentFolderKeeper() : m_fd(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~CurrentFolderKeeper()
    {
        if (m_fd >= 0)
        {
            if (fchdir(m_fd) != 0)
            {
                // Nothing to go back to; the folder the job chose stays.
            }
            close(m_fd);
        }
    }
    CurrentFolderKeeper(const CurrentFolderKeeper&) = delete;
    CurrentFolderKeeper& operator=(const CurrentFolderKeeper&) = delete;

private:
    int m_fd;
};

// A script's list goes beside the script under the first free numbered
// name, so an earlier script's list stays intact, and never under the
// script's own name, which the script is about to take.
bool ChooseScriptListFile(const wxString& scriptPath, wxFileName& listFile)
{
    wxFileName script(scriptPath);
    script.MakeAbsolute();
    listFile = wxFileName(script.GetPath(), kListFileName);
    if (!ksFileCommon::MakeNumberedVersion(listFile))
        return false;
    if (!listFile.SameAs(script))
        return true;
    for (int n = 1; n <= 9999; ++n)
    {
        const wxFileName candidate(script.GetPath(), wxString::Format(kNumberedListFileName, n));
        if (!ksFileCommon::NameTaken(candidate) && !candidate.SameAs(script))
        {
            listFile = candidate;
            return true;
        }
    }
    return false;
}
}

int MainFrame::DoConcatenate(int* failedCount, int* processedCount, bool toBatch)
{
    const int n = static_cast<int>(m_inputFiles.GetCount());
    // ffmpeg runs in the first input's folder; the program's own folder
    // comes back when the job ends.
    const CurrentFolderKeeper keeper;
    wxFileName::SetCwd(wxFileName(m_inputFiles[0]).GetPath());
    wxDateTime modTime;
    if (m_keepFileTime)
        wxFileName(m_inputFiles[0]).GetTimes(nullptr, &modTime, nullptr);
    wxLogStatus("Concatenating %i files to Create: %s\n", n, m_outputSpec);

    wxArrayString switches;
    if (!SplitSwitchesForJob(switches))
        return -1;

    wxString list, unlistable;
    if (!MakeConcatList(m_inputFiles, list, unlistable))
    {
        wxLogStatus(kListFailedStatus);
        wxLogError("Error - A file name with a line break cannot be joined:\n%s\n", unlistable);
        return -1;
    }

    // Only the name and extension count: the output goes into the output folder.
    wxFileName output;
    const wxString outputName = m_outputSpec.AfterLast('/');
    output.SetFullName(outputName);
    if (outputName.empty() || outputName.StartsWith(".") || !output.IsOk() || !output.HasExt())
    {
        wxLogStatus("Invalid output file name.");
        wxLogError("Invalid output file name:\n%s\n", m_outputSpec);
        return -1;
    }
    output.SetPath(m_outputFolder);
    wxString outputPath = output.GetFullPath();
    if (!FindReplacedInput(outputPath, m_inputFiles).empty())
    {
        wxLogStatus("Invalid output file name.");
        wxLogError("Error - Cannot overwrite Input file:\n%s\n", outputPath);
        return -1;
    }

    // A run's list lives in a private folder removed on every way out; a
    // script's list stays beside the script, which names it.
    std::unique_ptr<PrivateTempFolder> runFolder;
    wxFileName listFile;
    if (toBatch)
    {
        if (!ChooseScriptListFile(m_batchFile, listFile))
        {
            wxLogStatus(kListFailedStatus);
            wxLogError("Error saving to duplicate file name:\n%s", listFile.GetFullPath());
            return -1;
        }
    }
    else
    {
        runFolder.reset(new PrivateTempFolder(wxStandardPaths::Get().GetTempDir()));
        listFile = wxFileName(runFolder->IsOk() ? runFolder->GetPath() : wxStandardPaths::Get().GetTempDir(),
                              kListFileName);
        if (!runFolder->IsOk())
        {
            wxLogStatus(kListFailedStatus);
            ksFileCommon::OpenFailedMessage(listFile.GetFullPath());
            return -1;
        }
    }
    const wxString listPath = listFile.GetFullPath();
    if (!WriteListFile(listPath, list))
        return -1;

    if (!toBatch && output.FileExists())
    {
        if (!ksFileCommon::CanWriteFile(output))
        {
            wxLogStatus("Execution cancelled.\n");
            return -1;
        }
        const int answer = AskOverwriteDuringJob(outputPath, nullptr, false);
        if (answer == wxID_DUPLICATE)
            UseNumberedOutput(output, outputPath);
        else if (answer != wxID_YES)
        {
            wxLogStatus("Execution cancelled.\n");
            return -1;
        }
    }
    if (outputPath.empty())
        return 255;

    const FfmpegCommand command = MakeJoinCommand(listPath, switches, outputPath);

    if (toBatch)
    {
        ScriptWriter script;
        const ScriptWriter::OpenResult opened = script.Open(m_batchFile);
        if (opened == ScriptWriter::OpenFailed)
        {
            wxRemoveFile(listPath);  // a failed save leaves nothing behind
            wxLogStatus(kScriptFailedStatus);
            ksFileCommon::OpenFailedMessage(m_batchFile);
            return -1;
        }
        const bool written = opened == ScriptWriter::Opened && script.WriteLine(command.ScriptLine());
        if (!script.Close() || !written)
        {
            wxRemoveFile(listPath);
            wxLogStatus(kScriptFailedStatus);
            ksFileCommon::FileWriteErrorMessage(m_batchFile);
            return -1;
        }
        wxLogStatus(wxEmptyString);
        DoNotify("Batch File saved.", wxICON_INFORMATION, 5);
        return 0;
    }

    const int r = RunFfmpeg(command);
    DoNotify("Execution complete.", wxICON_INFORMATION, 5);
    if (r == kRunNotStarted)
    {
        ReportStartFailure();
        *failedCount = n;
        return -1;
    }
    if (r != 0)
    {
        *failedCount = n;
        return r;
    }
    *processedCount = n;
    if (m_keepFileTime && output.FileExists() && modTime.IsValid())
        output.SetTimes(nullptr, &modTime, nullptr);
    return 0;
}
