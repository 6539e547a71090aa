#include "app/core/scriptfile.h"

#include <sys/stat.h>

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
    return !m_file.IsOpened() || m_file.Close();
}

ScriptWriter::OpenResult ScriptWriter::Open(const wxString& path)
{
    m_path = path;
    if (!m_writer.Open(path))
        return OpenFailed;
    return m_writer.WriteLine("#!/bin/sh") ? Opened : WriteFailed;
}

bool ScriptWriter::Close()
{
    const bool closed = m_writer.Close();
    struct stat info;
    const wxScopedCharBuffer name = m_path.fn_str();
    if (stat(name, &info) == 0)
        chmod(name, info.st_mode | S_IXUSR);
    return closed;
}
