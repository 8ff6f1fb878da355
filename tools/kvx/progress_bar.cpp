#include "progress_bar.h"

#include <unistd.h>

#include <cstdio>

ProgressBar::ProgressBar(std::string text, bool wanted)
    : label(std::move(text)), enabled(wanted && isatty(STDERR_FILENO) == 1)
{
}

ProgressBar::~ProgressBar() { finish(); }

void ProgressBar::update(uint64_t done, uint64_t total)
{
    if (!enabled) return;
    auto now = std::chrono::steady_clock::now();
    if (drawn && now - lastDraw < std::chrono::milliseconds(100) && done < total) return;
    lastDraw = now;
    draw(done, total);
}

void ProgressBar::draw(uint64_t done, uint64_t total)
{
    const int width = 30;
    double fraction = total ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    if (fraction > 1) fraction = 1;
    int filled = static_cast<int>(fraction * width);
    char bar[width + 1];
    for (int i = 0; i < width; ++i) bar[i] = i < filled ? '#' : '.';
    bar[width] = 0;
    std::fprintf(stderr, "\r%s [%s] %3d%%  %.1f / %.1f MiB", label.c_str(), bar, static_cast<int>(fraction * 100),
                 static_cast<double>(done) / 1048576.0, static_cast<double>(total) / 1048576.0);
    std::fflush(stderr);
    drawn = true;
}

void ProgressBar::finish()
{
    if (enabled && drawn) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
    drawn = false;
}
