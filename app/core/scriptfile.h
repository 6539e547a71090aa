#ifndef QUORVID_SCRIPTFILE_H
#define QUORVID_SCRIPTFILE_H

#include <wx/ffile.h>
#include <wx/string.h>

// A text file written line by line as UTF-8 with LF line ends, each line
// flushed and checked, so a full or failing device is noticed at the line
// that did not reach the disk rather than never.
class TextFileWriter
{
public:
    // Creates or empties the file; false when it cannot be opened
    // (wx has logged the system error).
    bool Open(const wxString& path);
    // Writes `line` and a line feed; false when it did not all reach the file.
    bool WriteLine(const wxString& line) { return Write(line + "\n"); }
    // Writes `text` as it is; false when it did not all reach the file.
    bool Write(const wxString& text);
    // False when the file could not be closed cleanly.
    bool Close();
    bool IsOpened() const { return m_file.IsOpened(); }
    // Lets the owner run the open file; false when it is not a regular file
    // or its mode cannot be changed.
    bool AddOwnerExecute();

private:
    wxFFile m_file;
};

// A POSIX sh script: "#!/bin/sh", then one command per line; made
// executable for its owner as soon as it is opened.
class ScriptWriter
{
public:
    enum OpenResult
    {
        Opened,
        OpenFailed,   // the file could not be created (wx has logged why)
        WriteFailed   // created, but its first line did not reach it
    };
    OpenResult Open(const wxString& path);
    bool WriteLine(const wxString& line) { return m_writer.WriteLine(line); }
    bool Close();

private:
    TextFileWriter m_writer;
};

#endif
