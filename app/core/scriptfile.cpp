#include "app/core/scriptfile.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace
{
std::string FileSystemName(const wxString& path)
{
    const wxCharBuffer bytes = path.fn_str();
    return bytes.data() ? std::string(bytes.data(), bytes.length()) : std::string();
}

// The mode a new file gets from open(..., 0666): what the umask leaves.
mode_t NewFileMode()
{
    const mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}
}

TextFileWriter::~TextFileWriter()
{
    // A save never closed is a save abandoned.
    Discard();
}

bool TextFileWriter::Open(const wxString& path, Mode mode)
{
    Discard();
    m_mode = mode;
    m_path = path;
    m_failed = false;
    m_finalName = FileSystemName(path);
    int fd = -1;
    if (mode == CreateNew)
    {
        fd = open(m_finalName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            m_createdName = m_finalName;
    }
    else
    {
        struct stat existing;
        mode_t fileMode = NewFileMode();
        if (lstat(m_finalName.c_str(), &existing) == 0)
        {
            if (S_ISDIR(existing.st_mode) || (!S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)))
            {
                // A folder, device, pipe or socket is no file to save into.
                errno = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
                wxLogSysError(_("can't open file '%s'"), path);
                return false;
            }
            // A file replaced keeps its permissions.
            if (S_ISREG(existing.st_mode))
                fileMode = existing.st_mode & 07777;
        }
        const wxFileName name(path);
        std::string pattern = FileSystemName(wxFileName(name.GetPath(), "." + name.GetFullName()).GetFullPath());
        pattern += ".XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        fd = mkostemp(buffer.data(), O_CLOEXEC);
        if (fd >= 0)
        {
            m_createdName = buffer.data();
            if (fchmod(fd, fileMode) != 0)
            {
                // The temporary file keeps its private mode; the text is no less complete.
            }
        }
    }
    if (fd < 0)
    {
        wxLogSysError(_("can't open file '%s'"), path);
        return false;
    }
    FILE* stream = fdopen(fd, "w");
    if (!stream)
    {
        wxLogSysError(_("can't open file '%s'"), path);
        close(fd);
        RemoveCreated();
        return false;
    }
    m_file.Attach(stream, path);
    return true;
}

bool TextFileWriter::Write(const wxString& text)
{
    if (!m_file.IsOpened())
        return false;
    // The file-name conversion gives file names back their own bytes; for
    // any other text it is UTF-8.
    const wxScopedCharBuffer bytes = text.mb_str(*wxConvFileName);
    const bool written = bytes.data() && m_file.Write(bytes.data(), bytes.length()) == bytes.length() &&
                         m_file.Flush() && !m_file.Error();
    if (!written)
        m_failed = true;
    return written;
}

bool TextFileWriter::CloseStream()
{
    if (!m_file.IsOpened())
        return true;
    // wxFFile::Close keeps the stream when fclose fails, and its destructor
    // would then close the freed stream a second time: the stream is taken
    // from it first, so it is closed exactly once whatever fclose says.
    FILE* stream = m_file.Detach();
    if (fclose(stream) == 0)
        return true;
    wxLogSysError(_("can't close file '%s'"), m_path);
    return false;
}

void TextFileWriter::RemoveCreated()
{
    if (!m_createdName.empty())
        unlink(m_createdName.c_str());
    m_createdName.clear();
}

bool TextFileWriter::Close()
{
    if (!m_file.IsOpened())
        return true;
    // What replaces a file is on the disk before it takes the name: a crash
    // just after the rename must not leave an empty file in its place.
    bool ok;
    if (m_mode == Replace && !m_failed && (fflush(m_file.fp()) != 0 || fsync(fileno(m_file.fp())) != 0))
    {
        // Said once: the stream is closed without a second message.
        wxLogSysError("can't write file '%s'", m_path);
        m_failed = true;
        fclose(m_file.Detach());
        ok = false;
    }
    else
    {
        ok = CloseStream() && !m_failed;
    }
    if (ok && m_mode == Replace)
    {
        // rename() replaces the entry at the name, a link included, in one step.
        if (rename(m_createdName.c_str(), m_finalName.c_str()) != 0)
        {
            wxLogSysError(_("can't rename file '%s'"), m_path);
            ok = false;
        }
    }
    if (ok)
        m_createdName.clear();
    else
        RemoveCreated();
    return ok;
}

void TextFileWriter::Discard()
{
    if (m_file.IsOpened())
    {
        FILE* stream = m_file.Detach();
        fclose(stream);
    }
    RemoveCreated();
}

bool TextFileWriter::AddOwnerExecute()
{
    if (!m_file.IsOpened())
        return false;
    // Through the open handle, so the file written is the file changed.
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
