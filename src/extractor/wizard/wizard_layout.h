// Where the wizard's controls go. Pure arithmetic on the window size and on
// text extents measured in the UI font, so the layout can be checked
// without a font or a window.
//
// Sizes are pixels at `dpi`: the window size and the text extents come in
// already scaled (the font is made for that DPI), and the fixed margins
// below, designed for 96 DPI, are scaled here.
#pragma once

#include "ui/dpi.h"

struct TextSize {
    int cx = 0;
    int cy = 0;
};

struct ControlBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// x * 1.75 and x * 1.5, truncated toward zero as the layout wants.
int timesSevenQuarters(int value);
int timesThreeHalves(int value);

// Extent plus a margin of the text's height on either side: the width of a
// push button or an option with that caption.
int captionedWidth(TextSize text);

// The three buttons along the bottom, sized for the widest of the four
// button captions (Back, Next, Finish, Cancel).
struct ButtonRow {
    int buttonWidth = 0;
    int buttonHeight = 0;
    ControlBox left, middle, right;
};
ButtonRow layoutButtonRow(int windowWidth, int windowHeight, const TextSize captions[4], int dpi = kBaseDpi);

// The sunken frame around the page, above the buttons.
ControlBox outerFrame(int windowWidth, int windowHeight, int buttonHeight, int dpi = kBaseDpi);

// Heading at the top left; footer just above the outer frame's bottom.
ControlBox headingLabel(TextSize heading, int dpi = kBaseDpi);
ControlBox footerLabel(int windowHeight, int buttonHeight, TextSize footer, int dpi = kBaseDpi);

// Extracting page: the bar's rectangle (24 high, 48 narrower than the
// window, at 96 DPI), and around it a frame one pixel outside the bar on
// every side at any DPI.
struct ProgressLayout {
    ControlBox frame;
    int left = 0, top = 0, right = 0, bottom = 0;
};
ProgressLayout layoutProgress(int windowWidth, int windowHeight, int buttonHeight, int dpi = kBaseDpi);

// Decryption page: two options, each followed by its field; the key-file
// field shares its line with a Browse button.
struct DecryptionLayout {
    ControlBox passwordOption, passwordField, keyFileOption, browse, keyFileField;
};
DecryptionLayout layoutDecryption(int windowWidth, int headingHeight, int lineHeight, TextSize passwordOption,
                                  TextSize keyFileOption, TextSize browse, int dpi = kBaseDpi);

// Destination page: a captioned group holding the folder field and Browse.
struct DestinationLayout {
    ControlBox groupFrame, groupCaption, browse, folderField;
};
DestinationLayout layoutDestination(int windowWidth, int headingHeight, int digitHeight, TextSize caption,
                                    TextSize browse, int dpi = kBaseDpi);
