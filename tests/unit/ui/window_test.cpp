// HvlWindow against real windows: class names, handler dispatch, the quit
// path, and the geometry operations.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ui/window.h"

namespace {

// Window classes are never unregistered, so every window of the run needs a
// name of its own.
std::string uniqueName(const char* purpose)
{
    // Numbers each name in call order, so no two names in one run repeat.
    static int counter = 0;
    return std::string("window test ") + purpose + " " + std::to_string(++counter);
}

// Handle of the running executable, used as the instance for every window and class.
HINSTANCE instance()
{
    return GetModuleHandleA(nullptr);
}

SIZE clientSize(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    // The client rectangle starts at 0,0, so right and bottom are the inner width and height.
    return {r.right - r.left, r.bottom - r.top};
}

RECT windowRect(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    return r;
}

// Handlers are plain functions: they count into these.
int closeCalls = 0;
int firstCalls = 0;
int secondCalls = 0;
int createCalls = 0;

int keepOpen(HWND, UINT, WPARAM, LPARAM)
{
    // Returning 0 for WM_CLOSE is what keeps the window alive in
    // CloseHandlerReturningZeroKeepsTheWindow.
    ++closeCalls;
    return 0;
}
int firstHandler(HWND, UINT, WPARAM, LPARAM)
{
    ++firstCalls;
    return 0;
}
int secondHandler(HWND, UINT, WPARAM, LPARAM)
{
    ++secondCalls;
    return 0;
}
int countCreate(HWND, UINT, WPARAM, LPARAM)
{
    ++createCalls;
    return 1;  // the default processing must go on, or creation fails
}

// Destroying a window posts the quit message; a test that does not run a
// loop leaves it behind, and the next loop would end at once.
void drainQueue()
{
    MSG message;
    // Removes every queued message without dispatching it, a leftover quit message included.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// Top-level windows need a display (under wine, an X server).
bool canCreateTopLevelWindows()
{
    // Probes once per run with a 1x1 popup, and the static keeps the answer for every later test.
    static const bool can = [] {
        HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance(), nullptr);
        if (probe) DestroyWindow(probe);
        return probe != nullptr;
    }();
    return can;
}

class WindowTest : public ::testing::Test {
protected:
    // Skips before touching any window when no display is available, then clears what earlier
    // tests left: queued messages and the handler counters.
    void SetUp() override
    {
        if (!canCreateTopLevelWindows()) GTEST_SKIP() << "no display for top-level windows";
        drainQueue();
        closeCalls = firstCalls = secondCalls = createCalls = 0;
    }
    // Removes the quit message that DestroyWindow at the end of most tests leaves queued.
    void TearDown() override { drainQueue(); }

    // A hidden top-level window of the default style.
    HWND createHidden(HvlWindow& w, const char* purpose)
    {
        // SW_HIDE keeps the window off screen while the test inspects it.
        return w.createTopLevel(instance(), uniqueName(purpose), SW_HIDE);
    }
};

TEST(WindowClassName, IsUtf8PrefixAndHexDigitsOfTheName)
{
    // UTF8_ is followed by two lowercase hex digits per byte of the name, so "abc" gives 616263.
    EXPECT_EQ(HvlWindow::className("abc"), "UTF8_616263");
    EXPECT_EQ(HvlWindow::className("KVXA SelfExtractor"), "UTF8_4b5658412053656c66457874726163746f72");
    EXPECT_EQ(HvlWindow::className("\xC3\xA9"), "UTF8_c3a9");
}

TEST_F(WindowTest, CreateRegistersTheClassAndTakesTheNameAsTitle)
{
    HvlWindow w;
    // A non-ASCII purpose passes through class and title; only the ASCII prefix of the title is
    // compared.
    const std::string name = uniqueName("\xE6\x97\xA5\xE6\x9C\xAC");
    HWND handle = w.createTopLevel(instance(), name, SW_HIDE);
    ASSERT_NE(handle, nullptr);
    char className[256];
    GetClassNameA(handle, className, 256);
    EXPECT_EQ(std::string(className), HvlWindow::className(name));
    WCHAR title[256];
    GetWindowTextW(handle, title, 256);
    EXPECT_EQ(std::wstring(title).substr(0, 11), L"window test");
    DestroyWindow(handle);
}

TEST_F(WindowTest, SecondCreateWithTheSameNameFails)
{
    const std::string name = uniqueName("twice");
    HvlWindow first, second;
    HWND handle = first.createTopLevel(instance(), name, SW_HIDE);
    ASSERT_NE(handle, nullptr);
    // A class of this name is already registered, so the second window fails and keeps no handle.
    EXPECT_EQ(second.createTopLevel(instance(), name, SW_HIDE), nullptr);
    EXPECT_EQ(second.handle(), nullptr);
    DestroyWindow(handle);
}

TEST_F(WindowTest, MessagesSentDuringCreationReachTheHandlers)
{
    HvlWindow w;
    // Handlers are added before creation, because WM_CREATE is delivered inside createTopLevel.
    w.addHandler(WM_CREATE, countCreate);
    HWND handle = createHidden(w, "creation");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(createCalls, 1);
    DestroyWindow(handle);
}

TEST_F(WindowTest, CloseHandlerReturningZeroKeepsTheWindow)
{
    HvlWindow w;
    w.addHandler(WM_CLOSE, keepOpen);
    HWND handle = createHidden(w, "keep");
    ASSERT_NE(handle, nullptr);
    // SendMessage returns the handler's 0, and the window is not destroyed.
    EXPECT_EQ(SendMessageA(handle, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(closeCalls, 1);
    EXPECT_TRUE(IsWindow(handle));
    DestroyWindow(handle);
}

TEST_F(WindowTest, CloseWithoutHandlerDestroysAndTheLoopEndsWithCodeZero)
{
    HvlWindow w;
    HWND handle = createHidden(w, "quit");
    ASSERT_NE(handle, nullptr);
    // Posting queues WM_CLOSE for pumpBlocking to dispatch; without a handler the default
    // processing destroys the window, WM_DESTROY posts a quit message with code 0, and the loop
    // returns that code.
    PostMessageA(handle, WM_CLOSE, 0, 0);
    EXPECT_EQ(w.pumpBlocking(), 0);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(w.exitCode(), 0);
}

TEST_F(WindowTest, PumpPendingReportsTheQuitMessage)
{
    HvlWindow w;
    HWND handle = createHidden(w, "pending");
    ASSERT_NE(handle, nullptr);
    // pumpPending returns 1 while no quit message has been seen and 0 once it has.
    EXPECT_EQ(w.pumpPending(), 1);  // nothing queued
    DestroyWindow(handle);          // WM_DESTROY posts the quit message
    EXPECT_EQ(w.pumpPending(), 0);
}

TEST_F(WindowTest, OnlyTheFirstHandlerOfAMessageRuns)
{
    HvlWindow w;
    w.addHandler(WM_APP, firstHandler);
    // Two handlers for one message: only the first one added runs, and removing it lets the second
    // run.
    w.addHandler(WM_APP, secondHandler);
    HWND handle = createHidden(w, "two handlers");
    ASSERT_NE(handle, nullptr);
    SendMessageA(handle, WM_APP, 0, 0);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);

    w.removeHandler(WM_APP, firstHandler);
    SendMessageA(handle, WM_APP, 0, 0);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 1);
    DestroyWindow(handle);
}

TEST_F(WindowTest, DetachedWindowNoLongerReachesItsHandlers)
{
    HvlWindow w;
    w.addHandler(WM_CLOSE, keepOpen);
    HWND handle = createHidden(w, "detach");
    ASSERT_NE(handle, nullptr);
    // detach clears the handle but leaves the window alive, and later messages get default
    // processing only.
    w.detach();
    EXPECT_EQ(w.handle(), nullptr);
    SendMessageA(handle, WM_CLOSE, 0, 0);  // default processing destroys it
    EXPECT_EQ(closeCalls, 0);
    EXPECT_FALSE(IsWindow(handle));
}

TEST_F(WindowTest, EnsureMinClientSizeGrowsTheClientArea)
{
    HvlWindow w;
    w.setSize(120, 90);
    HWND handle = createHidden(w, "grow");
    ASSERT_NE(handle, nullptr);
    // The minimum is set after creation and exceeds the 120x90 size, so ensureMinClientSize has to
    // grow the window; it returns 1 here.
    w.setMinClientSize(300, 200);
    EXPECT_EQ(w.ensureMinClientSize(), 1);
    SIZE client = clientSize(handle);
    EXPECT_GE(client.cx, 300);
    EXPECT_GE(client.cy, 200);
    DestroyWindow(handle);
}

TEST_F(WindowTest, EnsureMinClientSizeNeverShrinks)
{
    HvlWindow w;
    w.setSize(400, 300);
    HWND handle = createHidden(w, "no shrink");
    ASSERT_NE(handle, nullptr);
    // The window rectangle must not change, since the client area already exceeds the minimum.
    const RECT before = windowRect(handle);
    w.setMinClientSize(50, 40);
    w.ensureMinClientSize();
    const RECT after = windowRect(handle);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    DestroyWindow(handle);
}

TEST_F(WindowTest, CreateCentresATopLevelWindow)
{
    HvlWindow w;
    w.setSize(200, 100);
    HWND handle = createHidden(w, "centred");
    ASSERT_NE(handle, nullptr);
    const RECT r = windowRect(handle);
    const int w0 = r.right - r.left, h0 = r.bottom - r.top;
    // Centred means the left edge at half the spare width: a 200-wide window on a 1024-wide screen
    // starts at 412.
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - w0) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - h0) / 2);
    DestroyWindow(handle);
}

TEST_F(WindowTest, UncentredWindowIsOnlyPulledBackOnScreen)
{
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    HvlWindow w;
    // With centring off the requested position is kept, and centerOnScreen only moves a window
    // that sticks out, flush to the edge it crossed.
    w.setCentered(0);
    w.setPosition(30, 40);
    w.setSize(200, 100);
    HWND handle = createHidden(w, "uncentred");
    ASSERT_NE(handle, nullptr);
    RECT r = windowRect(handle);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 40);

    MoveWindow(handle, sw - 50, sh - 20, 200, 100, FALSE);  // partly off the bottom right
    w.centerOnScreen();
    r = windowRect(handle);
    // Placed at sw - 50, the 200-wide window is pulled back to sw - 200, its right edge on the
    // screen edge.
    EXPECT_EQ(r.left, sw - 200);
    EXPECT_EQ(r.top, sh - 100);

    MoveWindow(handle, -70, -30, 200, 100, FALSE);  // partly off the top left
    w.centerOnScreen();
    r = windowRect(handle);
    // From -70,-30 it is pulled back to 0,0.
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    DestroyWindow(handle);
}

TEST_F(WindowTest, WindowLargerThanTheScreenIsPlacedAtTheOrigin)
{
    HvlWindow w;
    w.setSize(GetSystemMetrics(SM_CXSCREEN) + 300, GetSystemMetrics(SM_CYSCREEN) + 200);
    HWND handle = createHidden(w, "huge");
    ASSERT_NE(handle, nullptr);
    const RECT r = windowRect(handle);
    // Too large to fit, it goes to the origin instead of a negative centred position.
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    DestroyWindow(handle);
}

TEST_F(WindowTest, WindowWithAParentIsNeitherGrownNorCentred)
{
    HvlWindow parent;
    parent.setSize(500, 400);
    HWND parentHandle = createHidden(parent, "parent");
    ASSERT_NE(parentHandle, nullptr);

    HvlWindow child;
    child.setStyle(WS_CHILD);
    child.setPosition(5, 7);
    child.setSize(60, 30);
    child.setMinClientSize(300, 300);  // ignored by create for a child
    HWND handle = child.create(instance(), parentHandle, uniqueName("child"), SW_SHOW);
    ASSERT_NE(handle, nullptr);
    SIZE client = clientSize(handle);
    EXPECT_EQ(client.cx, 60);
    EXPECT_EQ(client.cy, 30);
    RECT r = windowRect(handle);
    POINT origin = {r.left, r.top};
    // In the parent's client coordinates the child sits at the requested 5,7, not centred.
    ScreenToClient(parentHandle, &origin);
    EXPECT_EQ(origin.x, 5);
    EXPECT_EQ(origin.y, 7);
    // Destroying the parent also destroys the child.
    DestroyWindow(parentHandle);
}

TEST_F(WindowTest, SetClientSizeGivesExactlyThatClientArea)
{
    HvlWindow w;
    w.setSize(333, 222);
    HWND handle = createHidden(w, "client size");
    ASSERT_NE(handle, nullptr);
    // applyClientSize makes the set size the client size and sizes the frame around it; it must
    // return nonzero here.
    EXPECT_NE(w.applyClientSize(), 0);
    SIZE client = clientSize(handle);
    EXPECT_EQ(client.cx, 333);
    EXPECT_EQ(client.cy, 222);
    DestroyWindow(handle);
}

}  // namespace
