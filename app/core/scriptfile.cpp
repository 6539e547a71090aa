#include "app/core/scriptfile.h"

#include <wx/log.h>

#include <sys/stat.h>

#include <stdio.h>

bool TextFileWriter::Open(const wxString& path)
{
    return m_file.Open(path, "w");
}

bool TextFileWriter::Write(const wxString& text)
{
    if (!m_file.IsOpened())
        return false;
    const wxScopedCharBuffer bytes = text.utf8_str();
    return m_file.Write(bytes.data(), bytes.length()) == bytes.length() && m_file.Flush() && !m_file.Error();
}

bool TextFileWriter::Close()
{
    if (!m_file.IsOpened())
        return true;
    // wxFFile::Close keeps the stream when fclose fails, and its destructor
    // would then close the freed stream a second time: the stream is taken
    // from it first, so it is closed exactly once whatever fclose says.
    const wxString name = m_file.GetName();
    FILE* stream = m_file.Detach();
    if (fclose(stream) == 0)
        return true;
    wxLogSysError("can't close file '%s'", name);
    return false;
}

bool TextFileWriter::AddOwnerExecute()
{
    if (!m_file.IsOpened())
        return false;
    // Through the open handle, and only for a regular file: a name that
    // leads to a device (a link to /dev/full, say) must not change its mode.
    const int fd = fileno(m_file.fp());
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    return fchmod(fd, (info.st_mode & 07777) | S_IXUSR) == 0;
}

ScriptWriter::OpenResult ScriptWriter::Open(const wxString& path)
{
    if (!m_writer.Open(path))
        return OpenFailed;
    m_writer.AddOwnerExecute();
    return m_writer.WriteLine("#!/bin/sh") ? Opened : WriteFailed;
}

bool ScriptWriter::Close()
{
    return m_writer.Close();
}
