// The hardware encoders' cache: read back only for the very ffmpeg and
// devices it was made for, never when damaged, and written whole or not
// at all.

#include "engine/ffmpeg/encodercache.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <sys/stat.h>

namespace
{
// The identity that the caches are saved under. mtimeNs is too large for a double to hold exactly
// (neighbouring doubles are 256 apart at that size), so the test that adds 1 to it also catches a
// time that went through floating point.
FfmpegIdentity SomeFfmpeg()
{
    FfmpegIdentity identity;
    identity.path = "/usr/bin/ffmpeg";
    identity.size = 272736;
    identity.mtimeNs = 1700000000123456789LL;
    identity.version = "ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026 the FFmpeg developers";
    identity.devices.push_back("/dev/dri/renderD128");
    identity.devices.push_back("/dev/dri/renderD129");
    return identity;
}

// Three differing entries: available with no reason, unavailable with a reason that holds a
// semicolon, an equals sign and a non-ASCII letter, and one without a device. The damage test
// searches the saved text for "states=3", so adding or removing an entry here means changing it
// too.
EncoderReport SomeReport()
{
    EncoderReport report;
    report.states.push_back({"h264_vaapi", "/dev/dri/renderD128", true, ""});
    report.states.push_back({"h264_vaapi", "/dev/dri/renderD129", false,
                             wxString::FromUTF8("No VA display found for device /dev/dri/renderD129; \u00e9=1")});
    report.states.push_back({"h264_nvenc", "", false, "Cannot load libcuda.so.1"});
    return report;
}

void ExpectSameReport(const EncoderReport& a, const EncoderReport& b)
{
    // Stops this helper when the sizes differ, before the loop could index past the end of the
    // shorter list.
    ASSERT_EQ(a.states.size(), b.states.size());
    for (size_t i = 0; i < a.states.size(); ++i)
    {
        EXPECT_EQ(a.states[i].preset, b.states[i].preset);
        EXPECT_EQ(a.states[i].device, b.states[i].device);
        EXPECT_EQ(a.states[i].available, b.states[i].available);
        EXPECT_EQ(a.states[i].reason, b.states[i].reason);
    }
}
}

TEST(EncoderCache, WhatWasSavedIsReadBackForTheSameFfmpegAndDevices)
{
    TempDir dir;
    // Nothing here creates cache/quorvid, so the save has to make the missing folders itself.
    const wxString path = wxString::FromUTF8(dir / "cache/quorvid/hardware-encoders.ini");
    wxString error;
    ASSERT_TRUE(SaveEncoderCache(path, SomeFfmpeg(), SomeReport(), error)) << error;
    EncoderReport read;
    ASSERT_TRUE(LoadEncoderCache(path, SomeFfmpeg(), read));
    ExpectSameReport(read, SomeReport());
    // Nothing but the cache is left in its folder.
    EXPECT_EQ(ListFolder(dir / "cache/quorvid"), std::vector<std::string>{"hardware-encoders.ini"});
}

TEST(EncoderCache, AnotherFfmpegOrOtherDevicesMeanNoCache)
{
    TempDir dir;
    const wxString path = wxString::FromUTF8(dir / "hardware-encoders.ini");
    wxString error;
    ASSERT_TRUE(SaveEncoderCache(path, SomeFfmpeg(), SomeReport(), error)) << error;
    // Each entry alters one field of the identity; the device list is tried both one shorter and
    // one longer.
    const std::function<void(FfmpegIdentity&)> changes[] = {
        [](FfmpegIdentity& i) { i.path = "/usr/local/bin/ffmpeg"; },
        [](FfmpegIdentity& i) { i.size += 1; },
        [](FfmpegIdentity& i) { i.mtimeNs += 1; },
        [](FfmpegIdentity& i) { i.version = "ffmpeg version 6.0"; },
        [](FfmpegIdentity& i) { i.devices.pop_back(); },
        [](FfmpegIdentity& i) { i.devices.push_back("/dev/dri/renderD130"); },
    };
    for (const auto& change : changes)
    {
        // A fresh copy each round keeps the changes from adding up, so every mismatch has to be
        // noticed by itself.
        FfmpegIdentity other = SomeFfmpeg();
        change(other);
        EncoderReport read;
        EXPECT_FALSE(LoadEncoderCache(path, other, read));
        EXPECT_TRUE(read.states.empty());
    }
}

TEST(EncoderCache, ADamagedCacheIsNoCache)
{
    TempDir dir;
    const std::string path = dir / "hardware-encoders.ini";
    wxString error;
    ASSERT_TRUE(SaveEncoderCache(wxString::FromUTF8(path), SomeFfmpeg(), SomeReport(), error)) << error;
    const std::string whole = ReadFile(path);
    // The garbage case passes its length because it begins with a NUL, where a plain C string
    // would end and merely repeat the empty case. The replacements swap eight characters for
    // eight; were the searched text not in the file, replace would throw rather than let an
    // undamaged copy through.
    const std::string damaged[] = {
        "",
        std::string("\0\xff\xfe garbage \x01", 14),
        whole.substr(0, whole.size() / 2),  // cut short, as by a crash without the rename
        std::string(whole).replace(whole.find("states=3"), 8, "states=9"),
        std::string(whole).replace(whole.find("states=3"), 8, "states=x"),
        std::string(whole).replace(whole.find("format=1"), 8, "format=0"),
    };
    for (const std::string& text : damaged)
    {
        WriteFile(path, text);
        EncoderReport read;
        EXPECT_FALSE(LoadEncoderCache(wxString::FromUTF8(path), SomeFfmpeg(), read)) << text;
    }
}

TEST(EncoderCache, ACacheThatCannotBeWrittenSaysWhichFileAndWhyAndLeavesTheOldOne)
{
    TempDir dir;
    const std::string folder = dir / "quorvid";
    const wxString path = wxString::FromUTF8(folder + "/hardware-encoders.ini");
    wxString error;
    ASSERT_TRUE(SaveEncoderCache(path, SomeFfmpeg(), SomeReport(), error)) << error;
    const std::string before = ReadFile(path.ToStdString());
    // The outer folder stays open to other users so that the path can be reached; the inner one
    // then loses write permission, which forbids creating, renaming or removing entries in it.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    {
        // Root is not held back by permission bits, so the failing save has to run as an ordinary
        // user. The block ends this object's life before the mode is changed back.
        AsOrdinaryUser user;
        EncoderReport other;
        other.states.push_back({"h264_qsv", "", true, ""});
        EXPECT_FALSE(SaveEncoderCache(path, SomeFfmpeg(), other, error));
    }
    chmod(folder.c_str(), 0755);
    EXPECT_TRUE(error.Contains(path)) << error;
    // The expected text is taken from the system's own message for EACCES, so the check does not
    // depend on the language in use.
    EXPECT_TRUE(error.Contains(wxSysErrorMsgStr(EACCES))) << error;
    EXPECT_EQ(ReadFile(path.ToStdString()), before);
}

TEST(EncoderCache, OnlyRenderNodesAreDevicesInOrder)
{
    TempDir dir;
    // All four are plain empty files, so only their names can tell them apart, and they are
    // created out of order so that the sorting shows.
    for (const char* name : {"renderD129", "card0", "renderD128", "by-path"})
        WriteFile(dir / name, "");
    const wxArrayString nodes = ListRenderNodes(wxString::FromUTF8(dir.path()));
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0], wxString::FromUTF8(dir / "renderD128"));
    EXPECT_EQ(nodes[1], wxString::FromUTF8(dir / "renderD129"));
    EXPECT_TRUE(ListRenderNodes(wxString::FromUTF8(dir / "none")).empty());
}
