#ifndef QUORVID_SCRIPTFILE_H
#define QUORVID_SCRIPTFILE_H

#include <wx/arrstr.h>
#include <wx/ffile.h>
#include <wx/string.h>

#include <string>

// A text file written line by line as UTF-8 with LF line ends, each line
// flushed and checked, so a full or failing device is noticed at the line
// that did not reach the disk rather than never.
//
// A save either completes or leaves nothing: in Replace mode the text goes
// to a fresh temporary name in the same folder and takes the file's name
// only when Close succeeds after every write did, so a file it replaces
// stays as it was until then, and a link at the name is replaced, never
// written through. In CreateNew mode the file is created with
// O_CREAT|O_EXCL|O_NOFOLLOW (any entry at the name, a dangling link too,
// makes Open fail) and removed again when the save fails.
class TextFileWriter
{
public:
    enum Mode
    {
        Replace,
        CreateNew
    };
    ~TextFileWriter();
    // False when the file cannot be created (TakeErrors says why).
    bool Open(const wxString& path, Mode mode = Replace);
    // Writes `line` and a line feed; false when it did not all reach the file.
    bool WriteLine(const wxString& line) { return Write(line + "\n"); }
    // Writes `text` as it is; false when it did not all reach the file.
    bool Write(const wxString& text);
    // Writes `bytes` exactly as they are; false when they did not all reach the file.
    bool WriteBytes(const std::string& bytes);
    // Finishes the save; false when it could not be completed (a write
    // failed before, or closing or renaming failed), and then nothing of
    // it is left behind.
    bool Close();
    // Abandons the save: what it created is removed.
    void Discard();
    bool IsOpened() const { return m_file.IsOpened(); }
    // Lets the owner run the open file; false when its mode cannot be changed.
    bool AddOwnerExecute();
    // What the system said about each failure since Open or the last call,
    // oldest first, each naming the file ("can't open file '/o/a.sh'
    // (error 13: Permission denied)"). The writer reports nothing itself:
    // its caller tells the user, before its own message.
    wxArrayString TakeErrors();
    // The error number of the first failure since Open; 0 when none.
    int FirstErrorCode() const { return m_firstErrorCode; }

private:
    bool CloseStream();
    void RemoveCreated();
    // Notes a failure: `what` names the file, `code` is the system's error.
    void Failed(const wxString& what, int code);

    wxFFile m_file;
    Mode m_mode = Replace;
    wxString m_path;              // the name the file ends up with
    std::string m_createdName;    // what Open created, in file-system bytes
    std::string m_finalName;
    bool m_failed = false;
    wxArrayString m_errors;
    int m_firstErrorCode = 0;
};

// A POSIX sh script: "#!/bin/sh", then one command per line; made
// executable for its owner as soon as it is opened. It replaces a file of
// the same name only once it is complete.
class ScriptWriter
{
public:
    enum OpenResult
    {
        Opened,
        OpenFailed,   // the file could not be created (TakeErrors says why)
        WriteFailed   // created, but its first line did not reach it
    };
    OpenResult Open(const wxString& path);
    bool WriteLine(const wxString& line) { return m_writer.WriteLine(line); }
    // Completes the save; false, leaving nothing behind, when any line failed.
    bool Close();
    void Discard() { m_writer.Discard(); }
    wxArrayString TakeErrors() { return m_writer.TakeErrors(); }

private:
    TextFileWriter m_writer;
};

#endif
