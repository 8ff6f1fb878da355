// Page geometry from the window size and measured text extents.
#include <gtest/gtest.h>

#include "ui/wizard_layout.h"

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
    EXPECT_EQ(row.buttonWidth, 84);
    EXPECT_EQ(row.buttonHeight, 21);
    expectBox(row.left, 212, 211, 84, 21);
    expectBox(row.middle, 296, 211, 84, 21);  // touches Back
    expectBox(row.right, 388, 211, 84, 21);   // 8 pixels apart
    expectBox(outerFrame(480, 240, row.buttonHeight), 8, 8, 464, 195);
}

TEST(WizardLayout, FactorsTruncateTowardZero)
{
    EXPECT_EQ(timesSevenQuarters(13), 22);  // 22.75
    EXPECT_EQ(timesSevenQuarters(-13), -22);
    EXPECT_EQ(timesThreeHalves(13), 19);  // 19.5
    EXPECT_EQ(timesThreeHalves(0), 0);
}

TEST(WizardLayout, HeadingFooterAndProgressBar)
{
    expectBox(headingLabel({200, 13}), 24, 24, 200, 13);
    expectBox(footerLabel(240, 21, {150, 13}), 24, 174, 150, 13);

    const ProgressLayout p = layoutProgress(480, 240, 21);
    expectBox(p.frame, 23, 162, 433, 25);
    EXPECT_EQ(p.left, 24);
    EXPECT_EQ(p.top, 163);
    EXPECT_EQ(p.right - p.left, 480 - 48);
    EXPECT_EQ(p.bottom - p.top, 24);
    // The bar lies inside the frame's inner edges.
    EXPECT_GT(p.left, p.frame.x);
    EXPECT_GT(p.top, p.frame.y);
    EXPECT_LE(p.right, p.frame.x + p.frame.width);
    EXPECT_LE(p.bottom, p.frame.y + p.frame.height);
}

TEST(WizardLayout, DecryptionPageStacksOptionsAndFields)
{
    // Heading 13 high, line height 16, captions measured 60x13, 50x13, 45x13.
    const DecryptionLayout d = layoutDecryption(480, 13, 16, {60, 13}, {50, 13}, {45, 13});
    const int browseWidth = 45 + 26;
    expectBox(d.passwordOption, 24, 45, 86, 19);
    expectBox(d.passwordField, 40, 64, 480 - browseWidth - 88, 28);
    expectBox(d.keyFileOption, 24, 92, 76, 19);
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
    expectBox(d.groupFrame, 24, top + half, 432, 22 + 4 * half);
    expectBox(d.groupCaption, half + 24, top, 94, 13);
    expectBox(d.browse, 480 - 2 * half - 24 - browseWidth, top + 3 * half, browseWidth, 22);
    expectBox(d.folderField, 2 * half + 24, top + 3 * half, d.browse.x - (2 * half + 24) - 8, 22);
    // Field and button sit inside the group's frame.
    EXPECT_LT(d.browse.x + d.browse.width, d.groupFrame.x + d.groupFrame.width);
    EXPECT_LE(d.folderField.y + d.folderField.height, d.groupFrame.y + d.groupFrame.height);
}

}  // namespace
