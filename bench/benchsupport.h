#ifndef QUORVID_BENCHSUPPORT_H
#define QUORVID_BENCHSUPPORT_H

// Small helpers the benchmarks share.

#include "tests/support/testsupport.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

// A number from the environment, or `fallback` when it is not set.
inline double EnvNumber(const char* name, double fallback)
{
    const char* value = getenv(name);
    return value && *value ? std::strtod(value, nullptr) : fallback;
}

inline double Seconds(const std::chrono::steady_clock::time_point& since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// CPU seconds used by this process, or (RUSAGE_CHILDREN) by its waited-for
// children.
inline double CpuSeconds(int who = RUSAGE_SELF)
{
    rusage usage;
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// `seconds` of x264 test pattern with a tone, as an MP4 at `path`; the
// program's output when ffmpeg failed, else empty.
inline std::string MakeEncodedClip(const std::string& path, double seconds)
{
    const std::string media = std::to_string(seconds);
    const ProgramResult made = RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                           "testsrc=size=320x240:rate=25:duration=" + media, "-f", "lavfi", "-i",
                                           "sine=duration=" + media, "-c:v", "libx264", "-preset", "veryfast",
                                           "-c:a", "aac", "-y", path});
    return made.exitCode == 0 ? std::string() : made.output + " (exit " + std::to_string(made.exitCode) + ")";
}

#endif
