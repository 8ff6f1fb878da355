// The once-only decision behind isWideMode, apart from the system query so
// that the caching can be checked with a counting stand-in.
#pragma once

#include <atomic>
#include <cstdint>

class TextModeProbe {
public:
    // Returns the platform id the system reports (OSVERSIONINFO.dwPlatformId).
    using PlatformIdQuery = uint32_t (*)();

    // Run once when the decision is wide.
    using WideDecided = void (*)();

    constexpr TextModeProbe(PlatformIdQuery query, WideDecided onWide) : platformId(query), wideDecided(onWide) {}

    // Asks the system on the first call only; NT (2) and later are wide.
    bool isWide();

private:
    PlatformIdQuery platformId;
    WideDecided wideDecided;
    std::atomic<int> state{0};  // 0 undecided, 1 ANSI, 2 wide
};

// GetVersionExA with a zeroed record: a failed call reads as platform 0, ANSI.
uint32_t systemPlatformId();
