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
// and keeps the extension (ffmpeg picks the container from it). Its name
// says whose it is, program and process, so that no file of the user's
// has it by accident: "clip_out.mp4" -> ".clip_out.quorvid-4711-3kf9Zx.mp4";
// where the file system keeps extended attributes, the file also carries
// kMarkAttribute with "4711-3kf9Zx". It is reserved by creating an empty
// file with O_CREAT|O_EXCL|O_NOFOLLOW, so it is ours and no link planted
// under it can redirect the write. It stays locked (flock) while the run
// writes it, so that a later job can tell a leftover of a run that died
// with its program from one still being written (see TemporaryLeftovers).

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
    // The errno of the last failed Create.
    int LastError() const { return m_error; }
    // Puts the temporary file in place of the output: on disk first
    // (fsync), with the replaced file's permissions, then renamed, then the
    // rename on disk too (its folder's fsync). False (the temporary file
    // then removed) when that fails, or when the run left it empty:
    // "ffmpeg wrote nothing".
    bool Commit(wxString& error);

    // Commit in two halves, for a commit that waits on the disk away from
    // the event loop: the disk's half touches nothing but this object and
    // the file system, so it may run on another thread (nothing else may
    // use the object meanwhile); the second half, back on the owner's
    // thread, words a failure and removes what is left.
    struct DiskCommit
    {
        enum Stage
        {
            Committed,
            Empty,     // ffmpeg wrote nothing
            Vanished,  // the temporary file was removed during the run
            Failed     // `error` says why
        };
        Stage stage = Failed;
        int error = 0;
    };
    DiskCommit CommitOnDisk();
    bool FinishCommit(const DiskCommit& done, wxString& error);

    // Runs whose outputs land in one folder close together share its
    // fsync: a commit waits for one that started after its rename, and
    // starts it if none has. Called before each folder fsync, on the
    // committing thread, with how many of the folder's renames so far the
    // sync covers (tests hold or count syncs with it).
    static void (*s_beforeFolderSync)(const char* folder, unsigned long long renamesCovered);
    // Removes the temporary file; nothing happens after a commit. When the
    // file cannot be removed (its folder turned read-only, say), it is
    // left where it is and StrandedPath() names it.
    void Discard();
    // The temporary file the last Discard could not remove, and why (errno).
    const wxString& StrandedPath() const { return m_strandedPath; }
    int StrandedError() const { return m_strandedError; }

    const wxString& Path() const { return m_path; }
    const wxString& OutputPath() const { return m_outputPath; }
    bool IsPending() const { return !m_path.empty(); }

    // False for outputs that ffmpeg turns into several files named after
    // the output's own name (an image sequence pattern with '%', an HLS or
    // DASH playlist): those are written under their real name.
    static bool Suits(const wxString& outputPath);

    // The extended attribute that marks a temporary output; its value is
    // the owner and tag of its name.
    static const char* const kMarkAttribute;

    // What the mark in a temporary name says.
    struct NameMark
    {
        long owner = 0;  // the process that made it
        wxString tag;    // six letters or digits
        // The value kMarkAttribute holds: "4711-3kf9Zx".
        wxString AttributeValue() const;
    };
    // The temporary name for `outputPath` made by process `owner`, with
    // `tag` in it (no folder checks); exposed for tests.
    static wxString NameFor(const wxString& outputPath, long owner, const wxString& tag);
    // Whether `name` (no folder) has the form NameFor gives; `mark`, when
    // given, gets what its mark says.
    static bool IsTemporaryName(const wxString& name, NameMark* mark = nullptr);
    // Whether `name` (no folder) is a temporary name NameFor gives for
    // `outputPath`, whichever process made it.
    static bool IsTemporaryNameOf(const wxString& name, const wxString& outputPath);

private:
    void Unlock();

    wxString m_outputPath;
    wxString m_path;  // empty once committed or discarded
    int m_lockFd = -1;
    int m_folderFd = -1;
    int m_error = 0;
    wxString m_strandedPath;
    int m_strandedError = 0;
};

#endif
