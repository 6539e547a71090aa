// The per-file job: one ffmpeg run, or one script line, per input file.
#include "app/mainframe.h"

#include "app/core/ffmpegcommand.h"
#include "app/core/fileidentity.h"
#include "app/core/scriptfile.h"
#include "app/core/segmenttime.h"
#include "app/ffmpegrunner.h"
#include "common/kwxfilecommon.h"

#include <wx/datetime.h>
#include <wx/log.h>
#include <wx/utils.h>

namespace
{
// The name and extension of an input file as it is on disk. The shared path
// helpers expand environment variables, which would turn a file called
// "$HOME.mp4" into an output named after the home folder.
wxString InputNamePart(const wxString& path)
{
    wxFileName name(path);
    if (!name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT))
        return wxString();
    return name.GetFullName();
}
}

int MainFrame::DoIndividual(int* failedCount, int* processedCount, bool toBatch)
{
    const int count = static_cast<int>(m_inputFiles.GetCount());
    int stepResult = 255;
    int answer = wxID_YES;
    bool applyToAll = false;

    wxArrayString switches;
    if (!SplitSwitchesForJob(switches))
        return -1;

    ScriptWriter script;
    bool scriptIncomplete = false;
    if (toBatch)
    {
        const ScriptWriter::OpenResult opened = script.Open(m_batchFile);
        if (opened != ScriptWriter::Opened)
        {
            wxLogStatus("Execution failed - could not create batch script file.\n");
            if (opened == ScriptWriter::OpenFailed)
                ksFileCommon::OpenFailedMessage(m_batchFile);
            else
                ksFileCommon::FileWriteErrorMessage(m_batchFile);
            script.Close();
            return -1;
        }
    }

    // The name-error tail: with nothing processed yet the job has produced
    // nothing, so it ends without a summary when this was its last word.
    auto nameError = [&]() {
        stepResult = 255;
        if (*processedCount == 0)
        {
            stepResult = -1;
            wxLogStatus("Invalid output file name.");
        }
    };

    for (int i = 0; i < count && (answer == wxID_YES || answer == wxID_DUPLICATE); ++i)
    {
        const wxString in = m_inputFiles[i];
        wxDateTime modTime;
        if (m_keepFileTime)
            wxFileName(in).GetTimes(nullptr, &modTime, nullptr);

        const wxString inName = InputNamePart(in);
        wxLogStatus("Processing File %i/%i: %s\n", i + 1, count, inName);

        const wxString outputName = ksFileCommon::StripExtension(inName) + m_outputSpec;
        // Outputs stay inside the output folder: a name with a folder part
        // could lead anywhere (and wxFileName would not take it as a name).
        if (outputName.Find(wxFileName::GetPathSeparator()) != wxNOT_FOUND)
        {
            const wxString folder = wxFileName::DirName(m_outputFolder).GetPath(wxPATH_GET_SEPARATOR);
            wxLogError("Invalid output file name:\n%s\n", folder + outputName);
            nameError();
            continue;
        }
        wxFileName output(m_outputFolder, outputName);
        wxString outputPath = output.GetFullPath();

        // Neither this input nor any other of the job may be written over.
        if (!FindReplacedInput(outputPath, m_inputFiles).empty())
        {
            wxLogError("Error - Cannot overwrite Input file:\n%s\n", outputPath);
            nameError();
            continue;
        }
        if (!output.IsOk() || !output.HasExt())
        {
            wxLogError("Invalid output file name:\n%s\n", outputPath);
            nameError();
            continue;
        }

        if (!toBatch && output.FileExists())
        {
            if (!applyToAll)
            {
                answer = wxID_CANCEL;
                if (!ksFileCommon::CanWriteFile(output))
                {
                    stepResult = 255;
                    continue;
                }
                answer = AskOverwriteDuringJob(outputPath, &applyToAll, true);
                if (answer != wxID_YES && answer != wxID_DUPLICATE)
                    continue;
            }
            if (answer == wxID_DUPLICATE && !UseNumberedOutput(output, outputPath))
                stepResult = 255;
        }
        if (outputPath.empty())
            continue;

        FfmpegCommand command;
        if (m_processType == Segment)
        {
            wxString seekSwitch, durationSwitch;
            if (!BuildSegmentSwitches(m_startTime, m_endTime, seekSwitch, durationSwitch))
            {
                stepResult = 255;
                continue;
            }
            command = MakeCutCommand(seekSwitch, in, durationSwitch, switches, outputPath);
        }
        else
        {
            command = MakeConvertCommand(in, switches, outputPath);
        }

        if (toBatch)
        {
            stepResult = 0;
            if (!script.WriteLine(command.ScriptLine()))
            {
                wxLogStatus("Execution failed - could not create batch script file.\n");
                ksFileCommon::FileWriteErrorMessage(m_batchFile);
                stepResult = -1;
                scriptIncomplete = true;
            }
            else
            {
                wxLogStatus(wxEmptyString);
            }
            continue;
        }

        stepResult = RunFfmpeg(command);
        if (stepResult == kRunNotStarted)
        {
            ReportStartFailure();
            break;
        }
        if (stepResult == kRunInterrupted)
            break;
        if (stepResult != 0)
        {
            ++*failedCount;
            continue;
        }
        ++*processedCount;
        if (m_keepFileTime && output.FileExists() && modTime.IsValid())
            output.SetTimes(nullptr, &modTime, nullptr);
        if (m_notifyEach)
            DoNotify("Completed " + output.GetFullName(), wxICON_INFORMATION, 5);
    }

    if (toBatch)
    {
        if (!script.Close() && stepResult == 0)
        {
            // The last lines never reached the disk.
            wxLogStatus("Execution failed - could not create batch script file.\n");
            ksFileCommon::FileWriteErrorMessage(m_batchFile);
            stepResult = -1;
        }
        // A script that lost a line is never announced as saved.
        if (stepResult == 0 && !scriptIncomplete)
        {
            wxLogStatus(wxEmptyString);
            DoNotify("Batch File saved.", wxICON_INFORMATION, 5);
        }
    }

    if (answer != wxID_YES && answer != wxID_DUPLICATE)
        stepResult = 255;
    return stepResult;
}
