/*
 * Computes pixel boxes for the wizard's controls from the window size and measured text sizes,
 * using pure functions that keep no state. The button height from layoutButtonRow feeds
 * outerFrame, footerLabel and layoutProgress, so the button row is laid out first. The page
 * layouts stack their controls downward, starting 32 pixels below the heading height.
 */
#include "ui/wizard_layout.h"

namespace {

int largest(int a, int b)
{
    return a > b ? a : b;
}

ControlBox box(int x, int y, int width, int height)
{
    ControlBox b;
    b.x = x;
    b.y = y;
    b.width = width;
    b.height = height;
    return b;
}

}  // namespace

// Integer forms of the factors: C++ division truncates toward zero, as the
// floating-point product would be truncated.
int timesSevenQuarters(int value)
{
    // The product comes before the division, so a 16-pixel line gives 16 * 7 / 4 = 28.
    return value * 7 / 4;
}

int timesThreeHalves(int value)
{
    return value * 3 / 2;
}

int captionedWidth(TextSize text)
{
    // Adds one text height of padding on each side, so a 60 x 16 caption gives 92.
    return text.cx + 2 * text.cy;
}

ButtonRow layoutButtonRow(int windowWidth, int windowHeight, const TextSize captions[4])
{
    int widest = 0, tallest = 0;
    for (int i = 0; i < 4; ++i) {
        widest = largest(widest, captions[i].cx);
        tallest = largest(tallest, captions[i].cy);
    }
    ButtonRow row;
    // Every button takes the widest and tallest of the captions. With widest 60 and tallest 16 in
    // a 500-pixel window, the buttons are 92 x 28 and start at x 208, 300 and 400.
    row.buttonWidth = widest + 2 * tallest;
    row.buttonHeight = timesSevenQuarters(tallest);
    const int w = row.buttonWidth, h = row.buttonHeight;
    const int y = windowHeight - h - 8;
    // Back and Next touch; Cancel stands 8 pixels apart from Next.
    row.left = box(windowWidth - 3 * w - 16, y, w, h);
    row.middle = box(windowWidth - 2 * w - 16, y, w, h);
    row.right = box(windowWidth - w - 8, y, w, h);
    return row;
}

ControlBox outerFrame(int windowWidth, int windowHeight, int buttonHeight)
{
    // The frame ends 16 pixels above the window bottom, leaving 8 pixels between it and the button
    // row.
    return box(8, 8, windowWidth - 16, windowHeight - buttonHeight - 24);
}

ControlBox headingLabel(TextSize heading)
{
    return box(24, 24, heading.cx, heading.cy);
}

ControlBox footerLabel(int windowHeight, int buttonHeight, TextSize footer)
{
    return box(24, windowHeight - buttonHeight - footer.cy - 32, footer.cx, footer.cy);
}

ProgressLayout layoutProgress(int windowWidth, int windowHeight, int buttonHeight)
{
    ProgressLayout p;
    // The frame reaches one pixel further left and up than the inner rectangle and shares its
    // right and bottom edges; the inner rectangle is 24 pixels tall.
    p.frame = box(23, windowHeight - buttonHeight - 57, windowWidth - 47, 25);
    p.left = 24;
    p.top = windowHeight - buttonHeight - 56;
    p.right = windowWidth - 24;
    p.bottom = windowHeight - buttonHeight - 32;
    return p;
}

DecryptionLayout layoutDecryption(int windowWidth, int headingHeight, int lineHeight, TextSize passwordOption,
                                  TextSize keyFileOption, TextSize browse)
{
    DecryptionLayout d;
    const int fieldHeight = timesSevenQuarters(lineHeight);
    const int browseWidth = captionedWidth(browse);
    // The field ends at windowWidth - browseWidth - 48, leaving 24 pixels between it and Browse.
    const int fieldWidth = windowWidth - browseWidth - 88;
    int y = headingHeight + 32;

    d.passwordOption = box(24, y, captionedWidth(passwordOption), timesThreeHalves(passwordOption.cy));
    y += d.passwordOption.height;
    d.passwordField = box(40, y, fieldWidth, fieldHeight);
    y += fieldHeight;
    d.keyFileOption = box(24, y, captionedWidth(keyFileOption), timesThreeHalves(keyFileOption.cy));
    y += d.keyFileOption.height;
    d.browse = box(windowWidth - browseWidth - 24, y, browseWidth, timesSevenQuarters(browse.cy));
    d.keyFileField = box(40, y, fieldWidth, fieldHeight);
    return d;
}

DestinationLayout layoutDestination(int windowWidth, int headingHeight, int digitHeight, TextSize caption,
                                    TextSize browse)
{
    DestinationLayout d;
    const int top = headingHeight + 32;
    const int fieldHeight = timesSevenQuarters(digitHeight);
    // Halving truncates, so a 15-pixel caption gives half 7. The frame's top edge then runs
    // through the caption's middle, and the contents sit 2 * half below that edge and 2 * half
    // inside both sides of the frame.
    const int half = caption.cy / 2;
    const int inner = 2 * half + 24;  // left edge of the group's contents

    d.groupFrame = box(24, top + half, windowWidth - 48, fieldHeight + 4 * half);
    // Drawn after the frame, the caption hides the frame's top edge under it.
    d.groupCaption = box(half + 24, top, caption.cx + 4, caption.cy);
    const int browseWidth = captionedWidth(browse);
    d.browse =
        box(windowWidth - 2 * half - 24 - browseWidth, top + 3 * half, browseWidth, timesSevenQuarters(browse.cy));
    d.folderField = box(inner, top + 3 * half, d.browse.x - inner - 8, fieldHeight);
    return d;
}
