// The hardware encoders' table and what is read from ffmpeg about them:
// its encoder list, a failed probe's reason in its own words, whether a
// failed run's words are the device's, and the software switches that
// stand in for a preset's hardware ones.

#include "engine/ffmpeg/ffmpegcommand.h"
#include "engine/ffmpeg/hardwareencoders.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace
{
// Walks the whole table and returns a reference to the entry itself, not a copy, so the result is
// good only as long as the table that HardwareFamilies() gives.
const HardwarePreset& PresetNamed(const wxString& id)
{
    for (const HardwareFamily& family : HardwareFamilies())
        for (const HardwarePreset& preset : family.presets)
            if (id == preset.id)
                return preset;
    // With no entry to refer to, a mistyped id ends the calling test here instead of letting it go
    // on with a wrong preset.
    throw std::runtime_error("no preset " + id.ToStdString());
}

// A failed parse is recorded as a test failure with the parser's own message, but it doesn't stop
// the caller, which goes on with whatever arguments were filled in.
wxArrayString Split(const wxString& text)
{
    wxArrayString arguments;
    wxString error;
    EXPECT_TRUE(SplitSwitches(text, arguments, error)) << error;
    return arguments;
}
}

TEST(HardwareEncoders, TheRealEncoderListNamesEveryFamilysProbeAndNoLegendWord)
{
    // This runs the installed ffmpeg, so the test needs one whose build lists the encoders of
    // every family in the table, whether or not the machine has the hardware.
    const ProgramResult listed = RunProgram({"ffmpeg", "-hide_banner", "-encoders"});
    // Fatal, because the output of a failed run would only make each encoder below look missing.
    ASSERT_EQ(listed.exitCode, 0);
    const std::set<wxString> encoders = ParseEncoderList(wxString::FromUTF8(listed.output));
    for (const HardwareFamily& family : HardwareFamilies())
        for (const HardwarePreset& preset : family.presets)
            EXPECT_EQ(encoders.count(preset.id), 1u) << preset.id;
    EXPECT_EQ(encoders.count("libx264"), 1u);
    // The list opens with a legend of lines such as "V..... = Video", whose later words sit where
    // an encoder's name would be; neither may be taken for one.
    EXPECT_EQ(encoders.count("="), 0u);
    EXPECT_EQ(encoders.count("Video"), 0u);
}

TEST(HardwareEncoders, AFailedProbeIsToldInFfmpegsOwnWords)
{
    // The expected reason is the message without its bracketed component prefix. When the encoder
    // has several lines of its own they are joined with "; ", as the two h264_omx lines are.
    struct Case
    {
        const char* preset;
        const char* output;
        const char* reason;
    } cases[] = {
        {"h264_vaapi",
         "[AVHWDeviceContext @ 0x563215a98900] No VA display found for device /dev/dri/renderD128.\n"
         "Device creation failed: -22.\n"
         "Failed to set value '/dev/dri/renderD128' for option 'vaapi_device': Invalid argument\n",
         "No VA display found for device /dev/dri/renderD128."},
        {"h264_nvenc",
         "[h264_nvenc @ 0x55aae90347c0] Cannot load libcuda.so.1\n"
         "Error initializing output stream 0:0 -- Error while opening encoder for output stream #0:0\n",
         "Cannot load libcuda.so.1"},
        {"h264_omx",
         "  Stream #0:0 -> #0:0 (rawvideo (native) -> h264 (h264_omx))\n"
         "[h264_omx @ 0x56058589c940] libOMX_Core.so not found\n"
         "[h264_omx @ 0x56058589c940] libOmxCore.so not found\n"
         "Conversion failed!\n",
         "libOMX_Core.so not found; libOmxCore.so not found"},
        // Nothing of the encoder's own: the first line that tells an error.
        {"h264_qsv", "Input #0, lavfi\nUnknown encoder 'h264_qsv'\n", "Unknown encoder 'h264_qsv'"},
        // Another component's words are not the encoder's.
        {"h264_qsv", "[Parsed_testsrc2_0 @ 0x1] setting rate\nDevice creation failed: -12.\n",
         "Device creation failed: -12."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProbeFailureReason(wxString::FromUTF8(c.output), PresetNamed(c.preset)), wxString::FromUTF8(c.reason))
            << c.output;
}

TEST(HardwareEncoders, OnlyTheDevicesWordsCountAsADeviceError)
{
    // The true cases tell of a display, driver library, session or device that could not be had.
    // The false ones tell of the input or output file, which a change of encoder would not cure.
    const struct
    {
        const char* words;
        bool device;
    } cases[] = {
        {"[AVHWDeviceContext @ 0x55] Failed to initialise VAAPI connection: -1 (unknown libva error).", true},
        {"No VA display found for device /dev/dri/renderD128.", true},
        {"[h264_nvenc @ 0x55] Cannot load libcuda.so.1", true},
        {"[h264_qsv @ 0x55] Error initializing an internal MFX session: unsupported (-3)", true},
        {"[h264_v4l2m2m @ 0x56] Could not find a valid device", true},
        {"/in/a.mkv: No such file or directory", false},
        {"/in/a.mkv: Invalid data found when processing input", false},
        {"/out/a.mkv: Permission denied", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDeviceError(c.words), c.device) << c.words;
}

TEST(HardwareEncoders, EveryPresetFallsBackToItsSoftwareSwitchesKeepingTheUsersOwn)
{
    for (const HardwareFamily& family : HardwareFamilies())
        for (const HardwarePreset& preset : family.presets)
        {
            // Only families that work through a render node get a path; the others are given an
            // empty device.
            const wxString device = family.devices == DeviceKind::RenderNode ? "/dev/dri/renderD129" : "";
            // The metadata switch plays the part of something the user typed after the preset,
            // which the fallback must carry over untouched.
            wxArrayString arguments = Split(HardwareSwitches(preset, device) + " -metadata title=x");
            // Addresses are compared, so the search must give back this very table entry; another
            // preset with similar switches would fail.
            EXPECT_EQ(FindHardwarePreset(arguments), &preset) << preset.id;
            wxArrayString fallback;
            ASSERT_TRUE(SoftwareFallback(arguments, fallback)) << preset.id;
            // The '\0' turns off wxJoin's escaping, so the arguments are joined with plain spaces.
            const wxString joined = wxJoin(fallback, ' ', '\0');
            // The order is fixed: the preset's remaining switches, then its software ones, then
            // the user's own.
            EXPECT_EQ(joined, wxString(preset.rest) + " " + preset.software + " -metadata title=x");
            EXPECT_FALSE(joined.Contains(preset.id)) << joined;
            // The device path belongs to the hardware switches and has to go with them, which is
            // why a real-looking path was put in above.
            EXPECT_FALSE(joined.Contains("/dev/dri")) << joined;
            // The software switches name an encoder this ffmpeg has.
            EXPECT_TRUE(joined.Contains("libx264") || joined.Contains("libx265")) << joined;
        }
}

TEST(HardwareEncoders, SwitchesWithoutAHardwarePresetHaveNoFallback)
{
    wxArrayString fallback;
    // The second case names a hardware encoder but lacks the preset's other switches, so the
    // encoder's name alone doesn't make a match. The last gives an empty argument list.
    for (const char* switches : {"-sn -crf 20 -vcodec libx264 -acodec aac", "-c:v h264_vaapi", "-qp 23", ""})
    {
        EXPECT_EQ(FindHardwarePreset(Split(switches)), nullptr) << switches;
        EXPECT_FALSE(SoftwareFallback(Split(switches), fallback)) << switches;
    }
}

TEST(HardwareEncoders, AProbeIsAOneFrameEncodeOfAGeneratedPictureWithThePresetsSwitches)
{
    const HardwarePreset& vaapi = PresetNamed("hevc_vaapi");
    const wxString line = wxJoin(ProbeArguments("/usr/bin/ffmpeg", vaapi, "/dev/dri/renderD130"), ' ', '\0');
    EXPECT_TRUE(line.StartsWith("/usr/bin/ffmpeg ")) << line;
    // The picture comes from ffmpeg's own lavfi source, so a probe needs no input file.
    EXPECT_TRUE(line.Contains("-f lavfi -i testsrc2=")) << line;
    EXPECT_TRUE(line.Contains("-frames:v 1")) << line;
    // Checked as one run of text, since the frame must be uploaded to the device by the filter
    // before this encoder can take it.
    EXPECT_TRUE(line.Contains("-vaapi_device /dev/dri/renderD130 -vf format=nv12,hwupload -c:v hevc_vaapi")) << line;
    // The null muxer throws the encoded frame away, so a probe leaves no file behind.
    EXPECT_TRUE(line.EndsWith(" -f null -")) << line;
}
