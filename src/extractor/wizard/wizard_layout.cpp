/*
 * Turns the window size, measured text sizes and the DPI into pixel rectangles for the wizard
 * pages' controls. Every function is plain arithmetic on its arguments and shares no state. The
 * button row is anchored to the window's bottom-right corner, and the outer frame, labels and
 * progress bar are placed relative to the button height. The Decryption and Destination pages
 * stack their rows downward from below the heading.
 */
#include "extractor/wizard/wizard_layout.h"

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
    // Worked example: 16 gives 112 / 4 = 28, and 15 gives 105 / 4 = 26, truncated from 26.25.
    return value * 7 / 4;
}

int timesThreeHalves(int value)
{
    return value * 3 / 2;
}

int captionedWidth(TextSize text)
{
    // The text gets one text height of room on each side; for example, 60 x 16 gives 92.
    return text.cx + 2 * text.cy;
}

ButtonRow layoutButtonRow(int windowWidth, int windowHeight, const TextSize captions[4], int dpi)
{
    // All three buttons share one size, taken from the widest and the tallest of the four
    // captions.
    int widest = 0, tallest = 0;
    for (int i = 0; i < 4; ++i) {
        widest = largest(widest, captions[i].cx);
        tallest = largest(tallest, captions[i].cy);
    }
    ButtonRow row;
    row.buttonWidth = widest + 2 * tallest;
    row.buttonHeight = timesSevenQuarters(tallest);
    const int w = row.buttonWidth, h = row.buttonHeight;
    const int gap = scaledForDpi(8, dpi);
    // The row's bottom edge lies one gap above the window's bottom edge.
    const int y = windowHeight - h - gap;
    // Back and Next touch; Cancel stands a gap apart from Next.
    row.left = box(windowWidth - 3 * w - 2 * gap, y, w, h);
    // Worked example with window width 500, w 92 and gap 8: left is at 208, middle at 300 (ending
    // at 392), and right at 400.
    row.middle = box(windowWidth - 2 * w - 2 * gap, y, w, h);
    row.right = box(windowWidth - w - gap, y, w, h);
    return row;
}

ControlBox outerFrame(int windowWidth, int windowHeight, int buttonHeight, int dpi)
{
    const int margin = scaledForDpi(8, dpi);
    // Three margins are subtracted: one above the frame, one between the frame and the buttons,
    // and the one under the buttons.
    return box(margin, margin, windowWidth - 2 * margin, windowHeight - buttonHeight - 3 * margin);
}

ControlBox headingLabel(TextSize heading, int dpi)
{
    const int inset = scaledForDpi(24, dpi);
    return box(inset, inset, heading.cx, heading.cy);
}

ControlBox footerLabel(int windowHeight, int buttonHeight, TextSize footer, int dpi)
{
    // The label's bottom edge lies scaledForDpi(32) above windowHeight - buttonHeight.
    return box(scaledForDpi(24, dpi), windowHeight - buttonHeight - footer.cy - scaledForDpi(32, dpi), footer.cx,
               footer.cy);
}

ProgressLayout layoutProgress(int windowWidth, int windowHeight, int buttonHeight, int dpi)
{
    ProgressLayout p;
    const int inset = scaledForDpi(24, dpi);
    p.left = inset;
    p.top = windowHeight - buttonHeight - scaledForDpi(56, dpi);
    p.right = windowWidth - inset;
    p.bottom = p.top + scaledForDpi(24, dpi);
    // The frame's lines are one pixel whatever the DPI: it hugs the bar.
    p.frame = box(p.left - 1, p.top - 1, p.right - p.left + 1, p.bottom - p.top + 1);
    return p;
}

DecryptionLayout layoutDecryption(int windowWidth, int headingHeight, int lineHeight, TextSize passwordOption,
                                  TextSize keyFileOption, TextSize browse, int dpi)
{
    DecryptionLayout d;
    const int optionX = scaledForDpi(24, dpi);
    const int fieldX = scaledForDpi(40, dpi);
    const int fieldHeight = timesSevenQuarters(lineHeight);
    const int browseWidth = captionedWidth(browse);
    // The field leaves room for the Browse button to its right, plus the insets.
    const int fieldWidth = windowWidth - browseWidth - scaledForDpi(88, dpi);
    // y is a cursor moving down one row at a time; Browse and the key-file field share the last
    // row.
    int y = headingHeight + scaledForDpi(32, dpi);

    d.passwordOption = box(optionX, y, captionedWidth(passwordOption), timesThreeHalves(passwordOption.cy));
    y += d.passwordOption.height;
    d.passwordField = box(fieldX, y, fieldWidth, fieldHeight);
    y += fieldHeight;
    d.keyFileOption = box(optionX, y, captionedWidth(keyFileOption), timesThreeHalves(keyFileOption.cy));
    y += d.keyFileOption.height;
    d.browse = box(windowWidth - browseWidth - optionX, y, browseWidth, timesSevenQuarters(browse.cy));
    d.keyFileField = box(fieldX, y, fieldWidth, fieldHeight);
    return d;
}

DestinationLayout layoutDestination(int windowWidth, int headingHeight, int digitHeight, TextSize caption,
                                    TextSize browse, int dpi)
{
    DestinationLayout d;
    const int margin = scaledForDpi(24, dpi);
    const int top = headingHeight + scaledForDpi(32, dpi);
    const int fieldHeight = timesSevenQuarters(digitHeight);
    // The frame starts half a caption height down, so the caption's middle sits on the frame's top
    // line.
    const int half = caption.cy / 2;
    const int inner = 2 * half + margin;  // left edge of the group's contents

    // The field sits 2 * half below the frame's top and ends 2 * half above its bottom.
    d.groupFrame = box(margin, top + half, windowWidth - 2 * margin, fieldHeight + 4 * half);
    // Drawn after the frame, the caption hides the frame's top edge under it.
    d.groupCaption = box(half + margin, top, caption.cx + scaledForDpi(4, dpi), caption.cy);
    const int browseWidth = captionedWidth(browse);
    d.browse =
        box(windowWidth - 2 * half - margin - browseWidth, top + 3 * half, browseWidth, timesSevenQuarters(browse.cy));
    // The field stops scaledForDpi(8) short of the Browse button.
    d.folderField = box(inner, top + 3 * half, d.browse.x - inner - scaledForDpi(8, dpi), fieldHeight);
    return d;
}
