#ifndef QUORVID_ENCODERCACHE_H
#define QUORVID_ENCODERCACHE_H

// What the probe of the hardware encoders found, kept for the next start:
// valid only for the same ffmpeg binary (path, size, modification time,
// version) and the same devices.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

struct FfmpegIdentity
{
    wxString path;
    long long size = -1;
    long long mtimeNs = -1;
    wxString version;       // the first line of `ffmpeg -version`
    wxArrayString devices;  // render nodes, sorted

    bool operator==(const FfmpegIdentity& other) const;
    bool operator!=(const FfmpegIdentity& other) const { return !(*this == other); }
};

// The path's size and modification time into `identity`; false when it
// cannot be looked at.
bool ReadFileFacts(const wxString& path, FfmpegIdentity& identity);

// The render nodes (renderD*) in `folder`, sorted.
wxArrayString ListRenderNodes(const wxString& folder = "/dev/dri");

// One preset on one device: usable, or why not in ffmpeg's words.
struct EncoderState
{
    wxString preset;  // its encoder's name
    wxString device;  // empty for a family without devices
    bool available = false;
    wxString reason;
};

struct EncoderReport
{
    std::vector<EncoderState> states;
    // The state of `preset`, on any device when `device` is empty; null when unknown.
    const EncoderState* Find(const wxString& preset, const wxString& device = wxString()) const;
};

// $XDG_CACHE_HOME/quorvid/hardware-encoders.ini (by default under ~/.cache).
wxString EncoderCachePath();

// The report kept at `path` for exactly `identity`; false when there is
// none, it is damaged, or it belongs to another ffmpeg or other devices.
bool LoadEncoderCache(const wxString& path, const FfmpegIdentity& identity, EncoderReport& report);
// Whether the report kept at `path` may be for `identity`: everything but
// the version (not known yet) matches. When it may not, probing need not
// wait for the version.
bool EncoderCacheMayFit(const wxString& path, const FfmpegIdentity& identity);
// Writes it whole or not at all (a temporary file renamed over the old);
// false with `error` naming the file and why.
bool SaveEncoderCache(const wxString& path, const FfmpegIdentity& identity, const EncoderReport& report,
                      wxString& error);

#endif
