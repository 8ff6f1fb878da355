// HvlWindow: one window with a window class of its own, whose messages go to
// handler functions registered per message id. One window procedure serves
// every HvlWindow and finds the object through a process-wide registry of
// (window handle, object) pairs (ui/window_registry.h).
//
// Use: configure with the setters and addHandler, then create once; run one
// of the message loops on the same thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include "core/array.h"
#include "core/text.h"

// Nonzero: let the default processing go on; zero: handled, the window
// procedure returns 0.
using MessageHandler = int (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Class background brushes.
constexpr int kBackgroundNone = 0;
constexpr int kBackgroundBlack = 1;
constexpr int kBackgroundWhite = 2;
constexpr int kBackgroundButtonFace = 3;

class HvlWindow {
public:
    HvlWindow();
    HvlWindow(const HvlWindow&) = delete;
    HvlWindow& operator=(const HvlWindow&) = delete;

    // WM_DESTROY posts the quit message (code 0) and is handled; everything
    // else asks for the default processing.
    virtual int onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The first handler registered for the message decides: 1 to go on, 0
    // when it handled the message. 1 when none is registered.
    virtual int dispatchHandlers(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual void registerHandle();
    virtual void unregisterHandle();
    virtual ~HvlWindow();

    // Registers the class "UTF8_" + hex digits of `name` and creates the
    // window. Null when the class exists already or creation fails.
    virtual HWND create(HINSTANCE instance, HWND parent, const HvlText& name, int showCommand);
    virtual HWND createTopLevel(HINSTANCE instance, const HvlText& name, int showCommand);
    // Forgets the window without destroying it.
    virtual void detach();

    // Message loops. pumpPending handles what is queued and returns 1, or 0
    // once it met WM_QUIT; the other two run until WM_QUIT and return 0.
    // pumpDialog offers every message to IsDialogMessage first (Tab, Enter).
    virtual int pumpPending();
    virtual int pumpBlocking();
    virtual int pumpDialog();
    // wParam of the last message retrieved: the quit code after a loop ended.
    virtual int exitCode();

    virtual void addHandler(UINT message, MessageHandler handler);
    virtual void removeHandler(UINT message, MessageHandler handler);

    // Geometry (ui/window_geometry.cpp).
    virtual int applyClientSize();
    virtual int setClientSize(int clientWidth, int clientHeight);
    virtual int centerOnScreen();
    virtual int ensureMinClientSize();

    HINSTANCE instance() const { return moduleInstance; }
    HWND handle() const { return windowHandle; }
    DWORD style() const { return windowStyle; }
    void setStyle(DWORD value) { windowStyle = value; }
    void setExStyle(DWORD value) { exStyle = value; }
    void setBackground(int value) { background = value; }
    HICON icon() const { return classIcon; }
    HICON smallIcon() const { return classSmallIcon; }
    void setIcon(HICON value) { classIcon = value; }
    void setSmallIcon(HICON value) { classSmallIcon = value; }
    void setCursor(HCURSOR value) { cursor = value; }
    void setMenuResourceId(int value) { menuResourceId = value; }
    void setMenu(int value) { menu = value; }
    void setMenuName(const HvlText& value) { menuName = value; }
    void setTitle(const HvlText& value) { title = value; }
    void setCentered(int value) { centred = value; }
    void setPosition(int left, int top) { x = left, y = top; }
    void setSize(int outerWidth, int outerHeight) { width = outerWidth, height = outerHeight; }
    void setMinClientSize(int clientWidth, int clientHeight)
    {
        minClientWidth = clientWidth, minClientHeight = clientHeight;
    }

    // The class name create() registers for `name`.
    static HvlText className(const HvlText& name);

private:
    bool registerWindowClass(const HvlText& name);

    struct HandlerEntry {
        UINT message;
        MessageHandler handler;
    };

    HWND windowHandle = nullptr;
    HINSTANCE moduleInstance = nullptr;
    HWND parent = nullptr;
    int centred = 1;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
    int width = CW_USEDEFAULT, height = CW_USEDEFAULT;
    int background = kBackgroundNone;
    DWORD windowStyle = WS_CAPTION | WS_SYSMENU;
    DWORD exStyle = 0;
    HICON classIcon;
    HICON classSmallIcon;
    HCURSOR cursor;
    HvlText menuName;
    HvlText title;
    int menuResourceId = 0;
    int menu = 0;
    int minClientWidth = 0, minClientHeight = 0;
    HvlArray<HandlerEntry> handlers;
};
