/*
 * Lays out each wizard page as child controls of the main window, either creating them or moving
 * existing ones after a DPI change. Both entry points find the page's row in kPages and call
 * layOutPage. layOutPage opens a PageBuilder, which measures captions in uiFont and feeds the
 * sizes to the wizard_layout functions. When relaying out, every add and frame call takes the next
 * existing child in creation order, so both modes must make the same calls in the same order.
 */
#include "extractor/wizard/wizard_pages.h"

#include "extractor/driver_state.h"
#include "extractor/wizard/main_window.h"
#include "extractor/wizard/progress_bar.h"
#include "extractor/wizard/wizard.h"
#include "extractor/wizard/wizard_ids.h"
#include "extractor/wizard/wizard_layout.h"
#include "platform/ui_text.h"
#include "ui/controls.h"
#include "ui/dpi.h"

namespace {

using namespace wizard_id;

const DWORD kLabelStyle = WS_CHILD | WS_VISIBLE;                   // 0x50000000
const DWORD kPushStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;       // 0x50010000
const DWORD kOptionStyle = kPushStyle | BS_AUTORADIOBUTTON;        // 0x50010009
const DWORD kFieldStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;  // 0x50000080
const DWORD kPasswordStyle = kFieldStyle | ES_PASSWORD;            // 0x500000A0
const DWORD kCaptionStyle = WS_CHILD | WS_VISIBLE | SS_CENTER;     // 0x50000001
const DWORD kFieldExStyle = WS_EX_CLIENTEDGE;

// One past the last text slot, so it names no text; layOutPage adds no footer for a page carrying
// it.
constexpr uint32_t kNoFooter = kSfxTextCount;

// One row per page: the command that names it, its heading and footer slots, the Back button's id
// (the next two ids go to the middle and right buttons) and the enabled states the three buttons
// get when created.
struct PageKind {
    WPARAM command;
    uint32_t heading;
    uint32_t footer;
    int firstButton;  // left; middle and right follow
    bool leftEnabled, middleEnabled, rightEnabled;
};

// Extracting leaves only the right (Cancel) button enabled, and Completed only the middle one,
// which addButtons captions Finish.
const PageKind kPages[] = {
    {kShowWelcome, TXT_WELCOME, TXT_WELCOME_HINT, kWelcomeBack, false, true, true},
    {kShowDecryption, TXT_KEY_PROMPT, TXT_KEY_HINT, kDecryptionBack, true, true, true},
    {kShowDestination, TXT_DEST_PROMPT, TXT_DEST_HINT, kDestinationBack, true, true, true},
    {kShowReady, TXT_READY, TXT_READY_HINT, kReadyBack, true, true, true},
    {kShowExtracting, TXT_WORKING, kNoFooter, kExtractingBack, false, false, true},
    {kShowCompleted, TXT_DONE, kNoFooter, kCompletedBack, false, true, false},
};

// A command with no row gives nullptr, which both entry points treat as nothing to do.
const PageKind* findPage(WPARAM command)
{
    for (const PageKind& page : kPages)
        if (page.command == command) return &page;
    return nullptr;
}

// How a page's controls come about: made anew, or, when the window's DPI
// changed, the page on show taken control by control in the order they were
// made and moved to the new layout, so that what the user typed or chose,
// and which controls are enabled, stays as it was.
enum class PageBuild { create, relayout };

// One page build: a memory context with the UI font for measuring, and the
// helpers that place controls in that font.
class PageBuilder {
public:
    // Selects uiFont into a memory context so measurements match the controls' font, and keeps the
    // old font for the destructor. The window size is the base size scaled to pageDpi. When
    // relaying out, the child walk starts at the window's first child.
    PageBuilder(HWND target, int pageDpi, PageBuild how)
        : window(target),
          context(CreateCompatibleDC(nullptr)),
          previousFont(SelectObject(context, uiFont)),
          dpi(pageDpi),
          windowWidth(scaledForDpi(mainWindowWidth(), pageDpi)),
          windowHeight(scaledForDpi(mainWindowHeight(), pageDpi)),
          build(how),
          nextChild(how == PageBuild::relayout ? GetWindow(target, GW_CHILD) : nullptr)
    {
    }
    ~PageBuilder()
    {
        SelectObject(context, previousFont);
        DeleteDC(context);
    }
    PageBuilder(const PageBuilder&) = delete;
    PageBuilder& operator=(const PageBuilder&) = delete;

    TextSize measure(const HvlText& text) const
    {
        SIZE size = {0, 0};
        measureText(context, text, &size);
        TextSize t;
        t.cx = size.cx;
        t.cy = size.cy;
        return t;
    }
    TextSize measureSlot(uint32_t slot) const { return measure(sfxText(slot)); }

    // The font's line spacing, character height plus external leading, which layoutDecryption uses
    // to space its lines.
    int lineHeight() const
    {
        TEXTMETRICA metrics;
        ZeroMemory(&metrics, sizeof metrics);
        GetTextMetricsA(context, &metrics);
        return metrics.tmHeight + metrics.tmExternalLeading;
    }

    bool creating() const { return build == PageBuild::create; }

    // When creating, makes a control in uiFont with the given id. When relaying out, it ignores
    // class, caption, styles and id, moves the next existing child to the box and sends the new
    // font with a redraw; the caption is not set again, so typed text and choices stay.
    HWND add(DWORD exStyle, const char* className, const HvlText& caption, DWORD style, const ControlBox& at, int id)
    {
        if (creating())
            return createControl(uiFont, exStyle, className, caption, style, at.x, at.y, at.width, at.height, window,
                                 id);
        HWND control = takeChild();
        MoveWindow(control, at.x, at.y, at.width, at.height, TRUE);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont), 1);
        return control;
    }
    void label(const HvlText& text, const ControlBox& at) { add(0, "STATIC", text, kLabelStyle, at, 0); }
    // A sunken frame is made of kSunkenFrameParts children, so relaying out consumes that many
    // consecutive children before the next control.
    void frame(const ControlBox& at)
    {
        if (creating()) {
            addSunkenFrame(window, at.x, at.y, at.width, at.height);
            return;
        }
        HWND parts[kSunkenFrameParts];
        for (HWND& part : parts)
            part = takeChild();
        moveSunkenFrame(parts, at.x, at.y, at.width, at.height);
    }

    HWND window;
    HDC context;
    HGDIOBJ previousFont;
    int dpi;
    int windowWidth;
    int windowHeight;

private:
    // Children run in creation order from the top of the Z order down.
    HWND takeChild()
    {
        HWND child = nextChild;
        if (child) nextChild = GetWindow(child, GW_HWNDNEXT);
        return child;
    }

    PageBuild build;
    HWND nextChild;
};

// The frame comes first, then the bar inside it. The bar is set up through initProgressBar or
// placeProgressBar rather than add, with progressLock held meanwhile.
void addProgressBar(PageBuilder& page, int buttonHeight)
{
    const ProgressLayout layout = layoutProgress(page.windowWidth, page.windowHeight, buttonHeight, page.dpi);
    page.frame(layout.frame);
    HvlLockGuard guard(progressLock);
    // Moved, the bar goes on showing the unpack that runs.
    if (page.creating())
        initProgressBar(layout.left, layout.top, layout.right, layout.bottom, page.dpi);
    else
        placeProgressBar(layout.left, layout.top, layout.right, layout.bottom, page.dpi);
}

// The button ids are firstButton, +1 and +2. Enabled states come from the table only at creation;
// relaying out leaves whatever state the wizard has set since.
void addButtons(PageBuilder& page, const PageKind& kind, const ButtonRow& row)
{
    const uint32_t middleCaption = kind.command == kShowCompleted ? TXT_FINISH : TXT_NEXT;
    HWND left = page.add(0, "BUTTON", sfxText(TXT_BACK), kPushStyle, row.left, kind.firstButton);
    HWND middle = page.add(0, "BUTTON", sfxText(middleCaption), kPushStyle, row.middle, kind.firstButton + 1);
    HWND right = page.add(0, "BUTTON", sfxText(TXT_CANCEL), kPushStyle, row.right, kind.firstButton + 2);
    if (!page.creating()) return;
    if (!kind.leftEnabled) EnableWindow(left, FALSE);
    if (!kind.middleEnabled) EnableWindow(middle, FALSE);
    if (!kind.rightEnabled) EnableWindow(right, FALSE);
}

// The order is option, field, option, Browse, field, and relaying out takes the children in this
// order. Field texts come from enteredPassword and enteredKeyFile at creation.
void addDecryptionControls(PageBuilder& page, int headingHeight)
{
    const DecryptionLayout layout =
        layoutDecryption(page.windowWidth, headingHeight, page.lineHeight(), page.measureSlot(TXT_PASSWORD_OPTION),
                         page.measureSlot(TXT_KEYFILE_OPTION), page.measureSlot(TXT_BROWSE), page.dpi);
    HWND passwordOption =
        page.add(0, "BUTTON", sfxText(TXT_PASSWORD_OPTION), kOptionStyle, layout.passwordOption, kPasswordOption);
    page.add(kFieldExStyle, "EDIT", enteredPassword, kPasswordStyle, layout.passwordField, kPasswordField);
    HWND keyFileOption =
        page.add(0, "BUTTON", sfxText(TXT_KEYFILE_OPTION), kOptionStyle, layout.keyFileOption, kKeyFileOption);
    page.add(0, "BUTTON", sfxText(TXT_BROWSE), kPushStyle, layout.browse, kKeyFileBrowse);
    page.add(kFieldExStyle, "EDIT", enteredKeyFile, kFieldStyle, layout.keyFileField, kKeyFileField);
    // Only a fresh page resets keyMode and the option checks; a relaid page keeps the user's
    // choice.
    if (!page.creating()) return;
    // The page always opens on the password option.
    keyMode = kKeyPassword;
    SendMessageA(passwordOption, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(keyFileOption, BM_SETCHECK, BST_UNCHECKED, 0);
}

void addDestinationControls(PageBuilder& page, int headingHeight)
{
    const TextSize caption = page.measureSlot(TXT_DEST_LABEL);
    // The height of "0" in uiFont is passed as the digit height.
    const DestinationLayout layout = layoutDestination(page.windowWidth, headingHeight, page.measure("0").cy, caption,
                                                       page.measureSlot(TXT_BROWSE), page.dpi);
    page.frame(layout.groupFrame);
    page.add(0, "STATIC", sfxText(TXT_DEST_LABEL), kCaptionStyle, layout.groupCaption, 0);
    page.add(0, "BUTTON", sfxText(TXT_BROWSE), kPushStyle, layout.browse, kDestinationBrowse);
    page.add(kFieldExStyle, "EDIT", destinationFolder, kFieldStyle, layout.folderField, kDestinationField);
}

// Steps run in a fixed order: outer frame, progress bar on Extracting, buttons, heading, page
// controls, footer. This is the creation order that relaying out depends on. All four button
// captions are measured, so at one DPI the buttons have the same width on every page.
void layOutPage(HWND window, const PageKind& kind, int dpi, PageBuild how)
{
    const WPARAM pageCommand = kind.command;
    PageBuilder page(window, dpi, how);
    const TextSize captions[4] = {page.measureSlot(TXT_BACK), page.measureSlot(TXT_NEXT), page.measureSlot(TXT_FINISH),
                                  page.measureSlot(TXT_CANCEL)};
    const ButtonRow row = layoutButtonRow(page.windowWidth, page.windowHeight, captions, dpi);
    page.frame(outerFrame(page.windowWidth, page.windowHeight, row.buttonHeight, dpi));
    if (pageCommand == kShowExtracting) addProgressBar(page, row.buttonHeight);
    addButtons(page, kind, row);

    const TextSize heading = page.measureSlot(kind.heading);
    page.label(sfxText(kind.heading), headingLabel(heading, dpi));
    if (pageCommand == kShowDecryption) addDecryptionControls(page, heading.cy);
    if (pageCommand == kShowDestination) addDestinationControls(page, heading.cy);
    if (kind.footer != kNoFooter)
        page.label(sfxText(kind.footer),
                   footerLabel(page.windowHeight, row.buttonHeight, page.measureSlot(kind.footer), dpi));
    // Runs last, once all decryption controls exist, and only on creation, since a relaid page
    // keeps its enabled states.
    if (pageCommand == kShowDecryption && page.creating()) applyKeyOptionRule(window);
}

}  // namespace

void buildWizardPage(HWND window, WPARAM pageCommand)
{
    const PageKind* kind = findPage(pageCommand);
    if (!kind) return;
    // Reached only for a known command; the previous page's children are destroyed first.
    destroyChildWindows(window);
    layOutPage(window, *kind, windowDpi(window), PageBuild::create);
    InvalidateRect(window, nullptr, FALSE);
}

void relayoutWizardPage(HWND window, WPARAM pageCommand, int dpi)
{
    const PageKind* kind = findPage(pageCommand);
    if (!kind) return;
    // The DPI comes from the caller rather than the window, and no children are destroyed.
    layOutPage(window, *kind, dpi, PageBuild::relayout);
    // Erased too: the moved controls leave their old places behind.
    InvalidateRect(window, nullptr, TRUE);
}

void applyKeyOptionRule(HWND window)
{
    // Any nonzero check state counts as chosen. With the password option checked, the password
    // field is enabled and the key-file field and its Browse are disabled.
    const bool password = SendDlgItemMessageA(window, kPasswordOption, BM_GETCHECK, 0, 0) != 0;
    const bool keyFile = SendDlgItemMessageA(window, kKeyFileOption, BM_GETCHECK, 0, 0) != 0;
    EnableWindow(GetDlgItem(window, kPasswordField), password);
    EnableWindow(GetDlgItem(window, kKeyFileField), keyFile);
    EnableWindow(GetDlgItem(window, kKeyFileBrowse), keyFile);
}
