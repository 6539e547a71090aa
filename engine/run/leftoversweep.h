#ifndef QUORVID_LEFTOVERSWEEP_H
#define QUORVID_LEFTOVERSWEEP_H

// The unfinished outputs that runs which died with their program (killed,
// crashed, the computer switched off) left in an output folder, removed
// before a job writes there. A file is taken for such a leftover only when
// everything says that it is ours and abandoned:
//  - its name has the form TemporaryOutput gives and, where the file system
//    keeps extended attributes, it carries TemporaryOutput's mark with its
//    name's owner and tag (where it keeps none, the name is all there is);
//  - it is a regular file that belongs to the user running this program;
//  - no process holds its lock, as the run still writing it does;
//  - it has not been written to for a minute: where locks are per machine
//    (NFS with local locks, many SMB and sshfs mounts) a run on another
//    computer may hold it, and a run writes all the time.
// One written to lately still goes when this job is about to write the
// output it was for.
//
//   LeftoverSweep sweep(folder);         // the quiet ones go at once
//   sweep.RemoveRecentOf(outputPath);    // before the run into outputPath
//   sweep.Removed()                      // for the job's summary

#include <wx/string.h>

#include <vector>

class LeftoverSweep
{
public:
    // How long a leftover must have been left alone, in seconds.
    static const int kQuietSeconds = 60;

    explicit LeftoverSweep(const wxString& folder);

    // Removes the leftovers of `outputPath` (in this folder) that were
    // spared for being recent.
    void RemoveRecentOf(const wxString& outputPath);
    // How many leftovers were removed so far.
    int Removed() const { return m_removed; }

private:
    wxString m_folder;
    // The names of leftovers spared for being recent.
    std::vector<wxString> m_recent;
    int m_removed = 0;
};

#endif
