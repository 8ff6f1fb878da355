/*
 * Gives each HvlWindow its own window class and sends that window's messages, through the shared
 * windowProcedure, to per-message handler functions and then to onMessage. create registers the
 * class and wraps CreateWindowEx in a pending registry entry and the creation lock, so that
 * messages sent during creation find the object. It then replaces that entry with one keyed by the
 * real handle. detach, which the destructor also runs, removes the registry entries without
 * destroying the window.
 */
#include "ui/window.h"

#include <utility>

#include "platform/text_format.h"
#include "platform/ui_text.h"
#include "ui/window_registry.h"

// Class defaults are the system application icon at both sizes and the arrow cursor; the setters
// can replace them before create.
HvlWindow::HvlWindow()
    : classIcon(LoadIconA(nullptr, IDI_APPLICATION)),
      classSmallIcon(LoadIconA(nullptr, IDI_APPLICATION)),
      cursor(LoadCursorA(nullptr, IDC_ARROW))
{
}

HvlWindow::~HvlWindow()
{
    detach();
}

int HvlWindow::onMessage(HWND, UINT message, WPARAM, LPARAM)
{
    if (message != WM_DESTROY) return 1;
    PostQuitMessage(0);
    return 0;
}

int HvlWindow::dispatchHandlers(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Stops at the first entry for the message, so a later duplicate is never called; any nonzero
    // result becomes 1.
    for (const HandlerEntry& entry : handlers)
        if (entry.message == message) return entry.handler(window, message, wParam, lParam) != 0 ? 1 : 0;
    return 1;
}

void HvlWindow::registerHandle()
{
    window_registry::add(windowHandle, this);
}

void HvlWindow::unregisterHandle()
{
    window_registry::removeAll(this);
}

void HvlWindow::detach()
{
    if (windowHandle) unregisterHandle();
    windowHandle = nullptr;
}

void HvlWindow::addHandler(UINT message, MessageHandler handler)
{
    handlers.push_back({message, handler});
}

// Drops every entry that matches both the message and the handler, duplicates included; an
// unmatched pair leaves the list unchanged.
void HvlWindow::removeHandler(UINT message, MessageHandler handler)
{
    HvlArray<HandlerEntry> kept;
    for (const HandlerEntry& entry : handlers)
        if (entry.message != message || entry.handler != handler) kept.push_back(entry);
    handlers = std::move(kept);
}

HvlText HvlWindow::className(const HvlText& name)
{
    return "UTF8_" + hexString(name);
}

bool HvlWindow::registerWindowClass(const HvlText& name)
{
    const HvlText classText = className(name);
    WNDCLASSEXA windowClass;
    ZeroMemory(&windowClass, sizeof windowClass);
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = moduleInstance;
    windowClass.hIcon = classIcon;
    windowClass.hCursor = cursor;
    // kBackgroundNone and unknown values leave hbrBackground null, as the ZeroMemory above set it.
    switch (background) {
        case kBackgroundBlack:
            windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
            break;
        case kBackgroundWhite:
            windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
            break;
        case kBackgroundButtonFace:
            windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
            break;
        default:
            break;
    }
    windowClass.lpszMenuName = menuName.empty() ? MAKEINTRESOURCEA(menuResourceId) : menuName.c_str();
    windowClass.lpszClassName = classText.c_str();
    windowClass.hIconSm = classSmallIcon;
    return RegisterClassExA(&windowClass) != 0;
}

HWND HvlWindow::create(HINSTANCE instanceHandle, HWND parentWindow, const HvlText& name, int showCommand)
{
    moduleInstance = instanceHandle;
    parent = parentWindow;
    if (!registerWindowClass(name)) return nullptr;
    if (title.empty()) title = name;

    // The pending entry (null handle) routes the messages sent during
    // creation to this object.
    registerHandle();
    window_registry::beginCreation(this);
    windowHandle = createWindowText(exStyle, className(name), title, windowStyle, x, y, width, height, parent,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(menu)), moduleInstance, nullptr);
    window_registry::endCreation();
    // The pending entry is removed even when creation failed, so a failed create leaves nothing
    // registered.
    unregisterHandle();
    if (!windowHandle) return nullptr;
    registerHandle();

    // Only top-level windows are resized and centred; child windows keep the position and size
    // they were given.
    if (!parent) {
        ensureMinClientSize();
        centerOnScreen();
    }
    ShowWindow(windowHandle, showCommand);
    UpdateWindow(windowHandle);
    return windowHandle;
}

HWND HvlWindow::createTopLevel(HINSTANCE instanceHandle, const HvlText& name, int showCommand)
{
    return create(instanceHandle, nullptr, name, showCommand);
}
