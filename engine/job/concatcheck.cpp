#include "engine/job/concatcheck.h"

#include "engine/ffmpeg/textdecode.h"

#include <wx/strconv.h>
#include <wx/translation.h>

namespace
{
// The line names a path the list holds, at most PATH_MAX bytes, after a
// short prefix (and perhaps a stats line): a longer one is not the
// demuxer's, and a cut one could name the wrong file.
const size_t kMaxLine = 8192;
}

wxString UnopenedConcatInput(const std::string& line)
{
    static const std::string kMarker = "Impossible to open '";
    const size_t at = line.find(kMarker);
    if (at == std::string::npos)
        return wxString();
    const size_t start = at + kMarker.size();
    // The name may itself hold quotes: it ends at the line's last one.
    const size_t end = line.rfind('\'');
    if (end == std::string::npos || end < start)
        return wxString();
    const std::string name = line.substr(start, end - start);
    return DecodeUtf8OrLatin1(name);
}

ConcatOpenCheck::ConcatOpenCheck() : m_lines(LineSplitter::Return::EndsLine, kMaxLine, LineSplitter::OverLong::Drop) {}

void ConcatOpenCheck::Feed(const char* data, size_t size)
{
    // The first one found is the answer: the rest need not be read.
    if (!m_unopened.empty())
        return;
    m_lines.Feed(data, size, [this](const std::string& line) {
        if (m_unopened.empty())
            m_unopened = UnopenedConcatInput(line);
    });
}

wxString ConcatOpenCheck::Failure()
{
    wxString input = m_unopened;
    if (input.empty())
        input = UnopenedConcatInput(m_lines.Current());
    if (input.empty())
        return wxString();
    return wxString::Format(_("Impossible to open '%s'"), input);
}
