#include "app/core/temporaryoutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace
{
// Longest file name the usual Linux file systems take, in bytes.
const size_t kNameMax = 255;

wxString RandomTag()
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
    wxString tag;
    for (int i = 0; i < 6; ++i)
        tag += kChars[pick(generator)];
    return tag;
}

wxString SystemError(int code)
{
    return wxString::FromUTF8(std::strerror(code));
}
}

TemporaryOutput::~TemporaryOutput()
{
    Discard();
}

wxString TemporaryOutput::NameFor(const wxString& outputPath, const wxString& tag)
{
    const size_t slash = outputPath.rfind('/');
    const wxString folder = slash == wxString::npos ? wxString() : outputPath.substr(0, slash + 1);
    const wxString name = slash == wxString::npos ? outputPath : outputPath.substr(slash + 1);
    // The extension is what follows the last dot, unless that dot starts
    // the name (".hidden" has none).
    const size_t dot = name.rfind('.');
    wxString stem = dot == wxString::npos || dot == 0 ? name : name.substr(0, dot);
    const wxString ext = dot == wxString::npos || dot == 0 ? wxString() : name.substr(dot);
    if (stem.StartsWith("."))
        stem.erase(0, 1);
    const wxString middle = ".q-" + tag;
    // A long name is shortened in its stem, whole characters at a time.
    while (!stem.empty() && wxString("." + stem + middle + ext).fn_str().length() > kNameMax)
        stem.RemoveLast();
    return folder + "." + stem + middle + ext;
}

bool TemporaryOutput::Suits(const wxString& outputPath)
{
    const wxString name = outputPath.AfterLast('/');
    const wxString ext = name.Contains(".") ? name.AfterLast('.').Lower() : wxString();
    return !name.Contains("%") && ext != "m3u8" && ext != "mpd";
}

bool TemporaryOutput::Create(const wxString& outputPath, wxString& error)
{
    Discard();
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const wxString path = NameFor(outputPath, RandomTag());
        const int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            close(fd);
            m_outputPath = outputPath;
            m_path = path;
            return true;
        }
        if (errno != EEXIST)
        {
            error = SystemError(errno);
            return false;
        }
    }
    error = SystemError(EEXIST);
    return false;
}

bool TemporaryOutput::Commit(wxString& error)
{
    if (m_path.empty())
    {
        error = SystemError(ENOENT);
        return false;
    }
    if (std::rename(m_path.fn_str(), m_outputPath.fn_str()) != 0)
    {
        error = SystemError(errno);
        Discard();
        return false;
    }
    m_path.clear();
    return true;
}

void TemporaryOutput::Discard()
{
    if (m_path.empty())
        return;
    unlink(m_path.fn_str());
    m_path.clear();
}
