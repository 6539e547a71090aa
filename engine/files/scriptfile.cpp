#include "engine/files/scriptfile.h"

#include "engine/files/filenamefit.h"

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

// wx's own words for a file error and the system's reason after it, from
// wx's catalog (not ours: these are looked up, not extracted), so the user
// reads them as every other file error wx reports.
const char* const kWriteError = "Write error on file '%s'";
const char* const kFlushError = "failed to flush the file '%s'";
const char* const kSystemReason = " (error %ld: %s)";

// The mode a new file gets from open(..., 0666): what the umask leaves.
mode_t NewFileMode()
{
    const mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}
}

void TextFileWriter::Failed(const wxString& what, int code)
{
    if (m_firstErrorCode == 0)
        m_firstErrorCode = code;
    m_errors.push_back(what + wxString::Format(wxGetTranslation(kSystemReason), long(code), wxSysErrorMsgStr(code)));
}

wxArrayString TextFileWriter::TakeErrors()
{
    wxArrayString errors;
    errors.swap(m_errors);
    return errors;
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
    m_errors.clear();
    m_firstErrorCode = 0;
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
                Failed(wxString::Format(_("can't open file '%s'"), path), S_ISDIR(existing.st_mode) ? EISDIR : EINVAL);
                return false;
            }
            // A file replaced keeps its permissions.
            if (S_ISREG(existing.st_mode))
                fileMode = existing.st_mode & 07777;
        }
        // Hidden beside the file, as long as any name the folder takes.
        const wxFileName name(path);
        const wxString hidden = FitFileName(".", name.GetFullName(), ".XXXXXX");
        const std::string pattern = FileSystemName(wxFileName(name.GetPath(), hidden).GetFullPath());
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
        const int code = errno;
        Failed(wxString::Format(_("can't open file '%s'"), path), code);
        return false;
    }
    FILE* stream = fdopen(fd, "w");
    if (!stream)
    {
        const int code = errno;
        Failed(wxString::Format(_("can't open file '%s'"), path), code);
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
    if (!bytes.data())
    {
        m_failed = true;
        return false;
    }
    return WriteBytes(std::string(bytes.data(), bytes.length()));
}

bool TextFileWriter::WriteBytes(const std::string& bytes)
{
    if (!m_file.IsOpened())
        return false;
    // The stream itself, not wxFFile's Write and Flush: those would log the
    // failure themselves, and it is the caller's to report.
    FILE* stream = m_file.fp();
    bool written = true;
    if (fwrite(bytes.data(), 1, bytes.length(), stream) != bytes.length())
    {
        const int code = errno;
        Failed(wxString::Format(wxGetTranslation(kWriteError), m_path), code);
        written = false;
    }
    else if (fflush(stream) != 0)
    {
        const int code = errno;
        Failed(wxString::Format(wxGetTranslation(kFlushError), m_path), code);
        written = false;
    }
    written = written && !ferror(stream);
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
    const int code = errno;
    Failed(wxString::Format(_("can't close file '%s'"), m_path), code);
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
        const int code = errno;
        Failed(wxString::Format("can't write file '%s'", m_path), code);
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
            const int code = errno;
            Failed(wxString::Format(_("can't rename file '%s'"), m_path), code);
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
