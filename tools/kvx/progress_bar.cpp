/*
 * Draws a labelled bar on standard error by rewriting one line after a carriage return. After the
 * first draw it redraws at most every 100 ms, and it blanks the line when finished or destroyed.
 */
#include "progress_bar.h"

#include <algorithm>
#include <cstdio>

#include "console_output.h"

ProgressBar::ProgressBar(std::string text, bool wanted)
    : label(std::move(text)), enabled(wanted && isInteractive(stderr))
{
}

ProgressBar::~ProgressBar()
{
    finish();
}

void ProgressBar::update(uint64_t done, uint64_t total)
{
    if (!enabled) return;
    auto now = std::chrono::steady_clock::now();
    // The first draw and any update with done at least total always draw, so the bar's final state
    // is shown; other updates within 100 ms of the last draw are dropped.
    if (drawn && now - lastDraw < std::chrono::milliseconds(100) && done < total) return;
    lastDraw = now;
    draw(done, total);
}

void ProgressBar::draw(uint64_t done, uint64_t total)
{
    const int width = 30;
    // A total of 0 shows a full bar. For 3 MiB done of 12 MiB, fraction is 0.25, which gives 7 of
    // 30 '#' marks (7.5 truncated) and "25%".
    double fraction = total ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    if (fraction > 1) fraction = 1;
    int filled = static_cast<int>(fraction * width);
    char bar[width + 1];
    for (int i = 0; i < width; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[width] = 0;
    char line[160];
    const int length = std::snprintf(line, sizeof line, "%s [%s] %3d%%  %.1f / %.1f MiB", label.c_str(), bar,
                                     static_cast<int>(fraction * 100), static_cast<double>(done) / 1048576.0,
                                     static_cast<double>(total) / 1048576.0);
    // snprintf returns the length the line would have had, so it is clamped to the 159 characters
    // that fit; finish then blanks exactly what was written.
    drawnWidth = length < 0 ? 0 : std::min(static_cast<size_t>(length), sizeof line - 1);
    std::string text(1, '\r');
    text.append(line, drawnWidth);
    writeText(stderr, text);
    std::fflush(stderr);
    drawn = true;
}

void ProgressBar::finish()
{
    if (enabled && drawn) {
        // Spaces rather than an erase sequence, which not every console takes.
        std::string blank(drawnWidth + 2, ' ');
        blank.front() = blank.back() = '\r';
        writeText(stderr, blank);
        std::fflush(stderr);
    }
    // Reset, so a later finish, such as the destructor's, writes nothing more.
    drawn = false;
}
