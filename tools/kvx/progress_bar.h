// A one-line progress bar on standard error, drawn only on a terminal and at
// most a few times per second.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class ProgressBar {
public:
    explicit ProgressBar(std::string label);
    ~ProgressBar();

    void update(uint64_t done, uint64_t total);
    void finish();

private:
    void draw(uint64_t done, uint64_t total);

    std::string label;
    bool enabled;
    bool drawn = false;
    std::chrono::steady_clock::time_point lastDraw;
};
