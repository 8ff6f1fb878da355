// A one-line progress bar on standard error, drawn only on a terminal and at
// most a few times per second.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class ProgressBar {
public:
    // Drawn only when `wanted` and standard error is a terminal.
    explicit ProgressBar(std::string label, bool wanted = true);
    ~ProgressBar();

    void update(uint64_t done, uint64_t total);
    void finish();

private:
    void draw(uint64_t done, uint64_t total);

    std::string label;
    bool enabled;
    bool drawn = false;
    size_t drawnWidth = 0;  // characters of the last line drawn
    std::chrono::steady_clock::time_point lastDraw;
};
