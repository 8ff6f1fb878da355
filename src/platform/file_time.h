// Win32 FILETIME (100-ns units since 1601-01-01 UTC) and Unix time.
#pragma once

#include <cstdint>

constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ULL;  // 1970-01-01 as a FILETIME
constexpr uint64_t kFileTimeTicksPerSecond = 10000000ULL;

struct UnixTime {
    int64_t seconds;
    uint32_t nanoseconds;  // 0 .. 999 999 999
};

inline UnixTime fileTimeToUnix(uint64_t fileTime)
{
    // Whole seconds since 1601 fit an int64 for every u64 tick count.
    int64_t secondsSince1601 = static_cast<int64_t>(fileTime / kFileTimeTicksPerSecond);
    uint32_t ticks = static_cast<uint32_t>(fileTime % kFileTimeTicksPerSecond);
    int64_t epochSeconds = static_cast<int64_t>(kFileTimeUnixEpoch / kFileTimeTicksPerSecond);
    return UnixTime{secondsSince1601 - epochSeconds, ticks * 100};
}

// Times before 1601 give 0; sub-100-ns parts are dropped.
inline uint64_t unixToFileTime(int64_t seconds, uint32_t nanoseconds)
{
    int64_t epochSeconds = static_cast<int64_t>(kFileTimeUnixEpoch / kFileTimeTicksPerSecond);
    if (seconds < -epochSeconds) return 0;
    if (seconds > INT64_MAX - epochSeconds) return UINT64_MAX;
    uint64_t since1601 = static_cast<uint64_t>(seconds + epochSeconds);
    if (since1601 > (UINT64_MAX - nanoseconds / 100) / kFileTimeTicksPerSecond) return UINT64_MAX;
    return since1601 * kFileTimeTicksPerSecond + nanoseconds / 100;
}
