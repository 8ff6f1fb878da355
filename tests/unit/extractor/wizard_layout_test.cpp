// Page geometry from the window size and measured text extents.
#include <gtest/gtest.h>

#include "extractor/wizard/wizard_layout.h"

namespace {

void expectBox(const ControlBox& box, int x, int y, int width, int height)
{
    EXPECT_EQ(box.x, x);
    EXPECT_EQ(box.y, y);
    EXPECT_EQ(box.width, width);
    EXPECT_EQ(box.height, height);
}

TEST(WizardLayout, ButtonRowAndFrameOfATypicalWindow)
{
    // Back, Next, Finish, Cancel: the widest and the tallest decide.
    const TextSize captions[4] = {{40, 12}, {60, 11}, {35, 12}, {52, 10}};
    const ButtonRow row = layoutButtonRow(480, 240, captions);
    // 21 is the tallest caption, 12, times seven quarters (12 × 7 / 4).
    EXPECT_EQ(row.buttonWidth, 84);
    EXPECT_EQ(row.buttonHeight, 21);
    // The row sits 8 from the window's bottom: 211 + 21 = 232 = 240 − 8.
    expectBox(row.left, 212, 211, 84, 21);
    expectBox(row.middle, 296, 211, 84, 21);  // touches Back
    // 388 + 84 = 472 = 480 − 8, and Next ends at 296 + 84 = 380, 8 before Cancel.
    expectBox(row.right, 388, 211, 84, 21);   // 8 pixels apart
    // The frame keeps an 8-pixel margin and ends 8 above the buttons. 480 − 16 = 464, and 8 + 195
    // = 203 = 211 − 8.
    expectBox(outerFrame(480, 240, row.buttonHeight), 8, 8, 464, 195);
}

TEST(WizardLayout, FactorsTruncateTowardZero)
{
    // 13 × 7 / 4 = 22.75 truncates to 22. C++ integer division also truncates −22.75 to −22, not
    // −23.
    EXPECT_EQ(timesSevenQuarters(13), 22);  // 22.75
    EXPECT_EQ(timesSevenQuarters(-13), -22);
    EXPECT_EQ(timesThreeHalves(13), 19);  // 19.5
    EXPECT_EQ(timesThreeHalves(0), 0);
}

TEST(WizardLayout, HeadingFooterAndProgressBar)
{
    expectBox(headingLabel({200, 13}), 24, 24, 200, 13);
    // 174 + 13 = 187, which is 24 above the button row's top at 211.
    expectBox(footerLabel(240, 21, {150, 13}), 24, 174, 150, 13);

    const ProgressLayout p = layoutProgress(480, 240, 21);
    // The frame starts one pixel left of and above the bar (23, 162 against 24, 163). Its width
    // 433 makes its right edge 456, the bar's own right.
    expectBox(p.frame, 23, 162, 433, 25);
    EXPECT_EQ(p.left, 24);
    EXPECT_EQ(p.top, 163);
    EXPECT_EQ(p.right - p.left, 480 - 48);
    EXPECT_EQ(p.bottom - p.top, 24);
    // The bar lies inside the frame's inner edges.
    EXPECT_GT(p.left, p.frame.x);
    EXPECT_GT(p.top, p.frame.y);
    EXPECT_LE(p.right, p.frame.x + p.frame.width);
    // These comparisons use LE because the frame's right and bottom edges meet the bar's right and
    // bottom exactly.
    EXPECT_LE(p.bottom, p.frame.y + p.frame.height);
}

TEST(WizardLayout, DecryptionPageStacksOptionsAndFields)
{
    // Heading 13 high, line height 16, captions measured 60x13, 50x13, 45x13.
    const DecryptionLayout d = layoutDecryption(480, 13, 16, {60, 13}, {50, 13}, {45, 13});
    // Browse is its caption's width plus 26.
    const int browseWidth = 45 + 26;
    // The option starts 8 below the heading (24 + 13 + 8 = 45). Its width 86 is the caption's 60
    // plus 26.
    expectBox(d.passwordOption, 24, 45, 86, 19);
    // The field is indented to 40 and starts at 64 = 45 + 19, right under its option. Its width
    // 480 − 71 − 88 = 321 ends at 361.
    expectBox(d.passwordField, 40, 64, 480 - browseWidth - 88, 28);
    expectBox(d.keyFileOption, 24, 92, 76, 19);
    // Browse ends 24 from the window's edge at 385 + 71 = 456, on the key-file field's row (92 +
    // 19 = 111).
    expectBox(d.browse, 480 - browseWidth - 24, 111, browseWidth, 22);
    expectBox(d.keyFileField, 40, 111, 480 - browseWidth - 88, 28);
    // The key-file field ends before its Browse button.
    EXPECT_LT(d.keyFileField.x + d.keyFileField.width, d.browse.x);
}

TEST(WizardLayout, DestinationGroupHoldsFieldAndBrowse)
{
    // Heading 13 high, "0" 13 high, group caption 90x13, Browse 45x13.
    const DestinationLayout d = layoutDestination(480, 13, 13, {90, 13}, {45, 13});
    const int half = 6, top = 45, browseWidth = 71;
    // The frame is 432 = 480 − 48 wide. Its top, 51, sits half a step below the caption's top at
    // 45.
    expectBox(d.groupFrame, 24, top + half, 432, 22 + 4 * half);
    expectBox(d.groupCaption, half + 24, top, 94, 13);
    expectBox(d.browse, 480 - 2 * half - 24 - browseWidth, top + 3 * half, browseWidth, 22);
    // The field ends 8 before Browse: 36 + 329 = 365, and 373 − 8 = 365.
    expectBox(d.folderField, 2 * half + 24, top + 3 * half, d.browse.x - (2 * half + 24) - 8, 22);
    // Field and button sit inside the group's frame.
    EXPECT_LT(d.browse.x + d.browse.width, d.groupFrame.x + d.groupFrame.width);
    EXPECT_LE(d.folderField.y + d.folderField.height, d.groupFrame.y + d.groupFrame.height);
}

TEST(WizardLayout, ScaledForDpiRoundsLikeMulDiv)
{
    EXPECT_EQ(scaledForDpi(480, 96), 480);
    EXPECT_EQ(scaledForDpi(480, 144), 720);
    // 25 × 144 / 96 = 37.5 rounds half up to 38, unlike scaledText below, which truncates.
    EXPECT_EQ(scaledForDpi(25, 144), 38);  // 37.5 rounds up
    EXPECT_EQ(scaledForDpi(8, 120), 10);
    EXPECT_EQ(scaledForDpi(240, 192), 480);
}

TextSize scaledText(TextSize t, int dpi)
{
    // Plain integer division truncates, so at 144 DPI 12 becomes 18 but 11 becomes 16 (16.5).
    return {t.cx * dpi / 96, t.cy * dpi / 96};
}

// The button row at 96, 144 and 192 DPI, with captions measured in a font
// made for that DPI (extents times dpi / 96): the margins scale with the
// DPI, the buttons with the text (31 at 144 DPI: 18 x 1.75 truncated).
TEST(WizardLayout, ButtonRowAtEveryDpi)
{
    struct Case {
        int dpi;
        ButtonRow row;
        ControlBox frame;
    };
    const Case cases[] = {
        {96, {84, 21, {212, 211, 84, 21}, {296, 211, 84, 21}, {388, 211, 84, 21}}, {8, 8, 464, 195}},
        {144, {126, 31, {318, 317, 126, 31}, {444, 317, 126, 31}, {582, 317, 126, 31}}, {12, 12, 696, 293}},
        {192, {168, 42, {424, 422, 168, 42}, {592, 422, 168, 42}, {776, 422, 168, 42}}, {16, 16, 928, 390}},
    };
    const TextSize baseCaptions[4] = {{40, 12}, {60, 11}, {35, 12}, {52, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        TextSize captions[4];
        for (int i = 0; i < 4; ++i)
            captions[i] = scaledText(baseCaptions[i], c.dpi);
        const int w = scaledForDpi(480, c.dpi), h = scaledForDpi(240, c.dpi);
        const ButtonRow row = layoutButtonRow(w, h, captions, c.dpi);
        EXPECT_EQ(row.buttonWidth, c.row.buttonWidth);
        EXPECT_EQ(row.buttonHeight, c.row.buttonHeight);
        expectBox(row.left, c.row.left.x, c.row.left.y, c.row.left.width, c.row.left.height);
        expectBox(row.middle, c.row.middle.x, c.row.middle.y, c.row.middle.width, c.row.middle.height);
        expectBox(row.right, c.row.right.x, c.row.right.y, c.row.right.width, c.row.right.height);
        expectBox(outerFrame(w, h, row.buttonHeight, c.dpi), c.frame.x, c.frame.y, c.frame.width, c.frame.height);
    }
}

ControlBox scaledBox(const ControlBox& b, int dpi)
{
    return {b.x * dpi / 96, b.y * dpi / 96, b.width * dpi / 96, b.height * dpi / 96};
}

void expectScaled(const ControlBox& actual, const ControlBox& base, int dpi, const char* what)
{
    SCOPED_TRACE(what);
    const ControlBox want = scaledBox(base, dpi);
    expectBox(actual, want.x, want.y, want.width, want.height);
}

// Every page's layout keeps its proportions: with text extents that scale
// without a remainder (multiples of 8 at 96 DPI), each box at 144 and 192
// DPI is exactly the 96-DPI box times dpi / 96. A margin left unscaled, or
// scaled twice, shows here.
TEST(WizardLayout, EveryPageKeepsItsProportions)
{
    // Multiples of 8 times 144 / 96 or 192 / 96 leave no remainder, so any mismatch comes from the
    // layout and not from rounding the inputs.
    const TextSize captions96[4] = {{40, 16}, {64, 16}, {32, 16}, {56, 8}};
    const TextSize heading = {200, 16}, footer = {152, 16}, option = {64, 16}, keyOption = {56, 16}, browse = {48, 16},
                   group = {88, 16};
    const int line = 16, digit = 16;
    const ButtonRow baseRow = layoutButtonRow(480, 240, captions96);
    const ProgressLayout baseBar = layoutProgress(480, 240, baseRow.buttonHeight);
    const DecryptionLayout baseKey = layoutDecryption(480, heading.cy, line, option, keyOption, browse);
    const DestinationLayout baseDest = layoutDestination(480, heading.cy, digit, group, browse);

    for (int d : {144, 192}) {
        SCOPED_TRACE(d);
        const int w = scaledForDpi(480, d), h = scaledForDpi(240, d);
        TextSize captions[4];
        for (int i = 0; i < 4; ++i)
            captions[i] = scaledText(captions96[i], d);
        const ButtonRow row = layoutButtonRow(w, h, captions, d);
        expectScaled(row.left, baseRow.left, d, "Back");
        expectScaled(row.middle, baseRow.middle, d, "Next");
        expectScaled(row.right, baseRow.right, d, "Cancel");
        expectScaled(outerFrame(w, h, row.buttonHeight, d), outerFrame(480, 240, baseRow.buttonHeight), d, "frame");
        expectScaled(headingLabel(scaledText(heading, d), d), headingLabel(heading), d, "heading");
        expectScaled(footerLabel(h, row.buttonHeight, scaledText(footer, d), d),
                     footerLabel(240, baseRow.buttonHeight, footer), d, "footer");

        const ProgressLayout bar = layoutProgress(w, h, row.buttonHeight, d);
        // The bar is turned into a box so that it is scaled and compared the same way as the other
        // controls.
        expectScaled({bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top},
                     {baseBar.left, baseBar.top, baseBar.right - baseBar.left, baseBar.bottom - baseBar.top}, d, "bar");
        // The frame stays one pixel outside the bar, whatever the DPI.
        expectBox(bar.frame, bar.left - 1, bar.top - 1, bar.right - bar.left + 1, bar.bottom - bar.top + 1);

        // Heading and line heights are scaled here the way scaledText scales extents, by
        // truncating dpi / 96.
        const DecryptionLayout key = layoutDecryption(w, heading.cy * d / 96, line * d / 96, scaledText(option, d),
                                                      scaledText(keyOption, d), scaledText(browse, d), d);
        expectScaled(key.passwordOption, baseKey.passwordOption, d, "password option");
        expectScaled(key.passwordField, baseKey.passwordField, d, "password field");
        expectScaled(key.keyFileOption, baseKey.keyFileOption, d, "key-file option");
        expectScaled(key.browse, baseKey.browse, d, "key-file Browse");
        expectScaled(key.keyFileField, baseKey.keyFileField, d, "key-file field");

        const DestinationLayout dest =
            layoutDestination(w, heading.cy * d / 96, digit * d / 96, scaledText(group, d), scaledText(browse, d), d);
        expectScaled(dest.groupFrame, baseDest.groupFrame, d, "group frame");
        expectScaled(dest.groupCaption, baseDest.groupCaption, d, "group caption");
        expectScaled(dest.browse, baseDest.browse, d, "destination Browse");
        expectScaled(dest.folderField, baseDest.folderField, d, "folder field");
    }
}

}  // namespace
