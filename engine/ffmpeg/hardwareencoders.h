#ifndef QUORVID_HARDWAREENCODERS_H
#define QUORVID_HARDWAREENCODERS_H

// The graphics chips' encoders Quorvid offers, in families that share a
// device and a way of failing (VAAPI, NVENC, Quick Sync...), each preset
// with the software switches that stand in for it when its device fails.
// What ffmpeg says about them (its encoder list, a probe's output, a
// failed run's words) is read here too. Nothing here runs anything.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <set>
#include <vector>

// Where a family's devices are: a render node each, or none to name (the
// encoder finds its own).
enum class DeviceKind
{
    RenderNode,
    None
};

struct HardwarePreset
{
    const char* id;        // the encoder's name: "h264_vaapi"
    const char* name;      // for the drop-down, marked for translation
    const char* hardware;  // the switches that need the chip; "{device}" stands for its device
    const char* software;  // what replaces them when the chip fails
    const char* rest;      // the preset's other switches (sound, subtitles)
};

struct HardwareFamily
{
    const char* name;  // "VAAPI"
    DeviceKind devices;
    std::vector<HardwarePreset> presets;  // the first is the family's probe
};

const std::vector<HardwareFamily>& HardwareFamilies();

// The render node a family is tried on when the machine has none, so that
// ffmpeg still says why it cannot have one.
extern const char* const kDefaultRenderNode;

// A preset's hardware switches on `device`, split into arguments.
wxArrayString HardwareArguments(const HardwarePreset& preset, const wxString& device);
// The switches a preset puts into the box.
wxString HardwareSwitches(const HardwarePreset& preset, const wxString& device);

// The encoders `ffmpeg -encoders` lists.
std::set<wxString> ParseEncoderList(const wxString& output);

// The arguments of a one-frame encode of a generated picture with the
// preset's switches on `device`, the program first.
wxArrayString ProbeArguments(const wxString& ffmpeg, const HardwarePreset& preset, const wxString& device);

// ffmpeg's own words for why a probe failed, from its output: the lines of
// the encoder and of the device's context, else the first error line, else
// its last line.
wxString ProbeFailureReason(const wxString& output, const HardwarePreset& preset);

// Whether ffmpeg's words for a failed run tell of the device (a missing
// chip, driver or library) rather than of the file.
bool IsDeviceError(const wxString& output);

// The preset whose hardware switches appear in `arguments` (their device
// any), or null; `at` and `length` say where they are.
const HardwarePreset* FindHardwarePreset(const wxArrayString& arguments, size_t* at = nullptr,
                                         size_t* length = nullptr);
// `arguments` with a preset's hardware switches replaced by its software
// ones; false when they hold none.
bool SoftwareFallback(const wxArrayString& arguments, wxArrayString& fallback);

#endif
