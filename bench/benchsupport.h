#ifndef QUORVID_BENCHSUPPORT_H
#define QUORVID_BENCHSUPPORT_H

// Small helpers the benchmarks share.

#include <chrono>
#include <cstdlib>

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

#endif
