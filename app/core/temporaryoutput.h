#ifndef QUORVID_TEMPORARYOUTPUT_H
#define QUORVID_TEMPORARYOUTPUT_H

// An output written under a temporary name and put in place only once it is
// complete, so that a failed, stopped or killed run never leaves a broken
// file under the real name, and an older file there stays as it was until
// the new one has succeeded.
//
//   TemporaryOutput temp;
//   if (!temp.Create(outputPath, error)) ...   // reserves the name
//   run ffmpeg with temp.Path() as its output
//   exit 0:  temp.Commit(error), then set the modification time on outputPath
//   else:    temp.Discard()                     // the destructor does it too
//
// The temporary name lives in the output's folder (so the rename stays on one
// file system and is atomic), starts with a dot (hidden from file managers)
// and keeps the extension (ffmpeg picks the container from it):
// "clip_out.mp4" -> ".clip_out.q-3kf9Zx.mp4". It is reserved by creating an
// empty file with O_CREAT|O_EXCL|O_NOFOLLOW, so it is ours and no link
// planted under it can redirect the write.

#include <wx/string.h>

class TemporaryOutput
{
public:
    TemporaryOutput() = default;
    // Removes the temporary file unless it was committed.
    ~TemporaryOutput();
    TemporaryOutput(const TemporaryOutput&) = delete;
    TemporaryOutput& operator=(const TemporaryOutput&) = delete;

    // Reserves a free temporary name beside `outputPath`; false, with
    // `error` set to the system's reason, when the folder does not allow it.
    bool Create(const wxString& outputPath, wxString& error);
    // Renames the temporary file to the output path, replacing what is
    // there; false (the temporary file then removed) when that fails.
    bool Commit(wxString& error);
    // Removes the temporary file; nothing happens after a commit.
    void Discard();

    const wxString& Path() const { return m_path; }
    const wxString& OutputPath() const { return m_outputPath; }
    bool IsPending() const { return !m_path.empty(); }

    // False for outputs that ffmpeg turns into several files named after
    // the output's own name (an image sequence pattern with '%', an HLS or
    // DASH playlist): those are written under their real name.
    static bool Suits(const wxString& outputPath);

    // The temporary name for `outputPath` with `tag` in it (no folder
    // checks); exposed for tests.
    static wxString NameFor(const wxString& outputPath, const wxString& tag);

private:
    wxString m_outputPath;
    wxString m_path;  // empty once committed or discarded
};

#endif
