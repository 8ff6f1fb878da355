#include "ui/window_registry.h"

#include <utility>

#include "core/array.h"

#include "platform/lock.h"
#include "ui/window.h"

namespace {

struct RegistryEntry {
    HWND handle;  // null: the window under creation
    HvlWindow* window;
};

struct FrameworkState {
    HvlLock creationLock;
    HvlLock registryLock;
    HvlArray<RegistryEntry> registry;
    // Rebuilt from the registry by every message; walked without the lock
    // held across the handler calls.
    HvlArray<RegistryEntry> dispatchCopy;
    HvlWindow* underCreation = nullptr;
};

// Never destroyed: the windows are process-wide objects too, and their
// destructors (which unregister them) may run after this file's statics
// would have gone.
FrameworkState& state()
{
    static FrameworkState* s = new FrameworkState;
    return *s;
}

// Made during static initialisation, while the process has one thread.
const bool stateReady = (state(), true);

// The object of entry `index` of the dispatch copy, or null when the entry
// is gone or blank or does not match `window`.
HvlWindow* matchAt(size_t index, HWND window, bool& more)
{
    FrameworkState& s = state();
    HvlLockGuard guard(s.registryLock);
    more = index < s.dispatchCopy.size();
    if (!more) return nullptr;
    const RegistryEntry& e = s.dispatchCopy[index];
    if (!e.window) return nullptr;
    if (e.handle == window || (!e.handle && e.window == s.underCreation)) return e.window;
    return nullptr;
}

HvlWindow* findWindow(HWND window)
{
    FrameworkState& s = state();
    {
        HvlLockGuard guard(s.registryLock);
        s.dispatchCopy = s.registry;
    }
    bool more = true;
    for (size_t i = 0; more; ++i)
        if (HvlWindow* w = matchAt(i, window, more)) return w;
    return nullptr;
}

}  // namespace

namespace window_registry {

void add(HWND handle, HvlWindow* window)
{
    FrameworkState& s = state();
    HvlLockGuard guard(s.registryLock);
    s.registry.push_back({handle, window});
}

void removeAll(HvlWindow* window)
{
    FrameworkState& s = state();
    HvlLockGuard guard(s.registryLock);
    if (s.registry.empty()) return;
    HvlArray<RegistryEntry> kept;
    for (const RegistryEntry& e : s.registry)
        if (e.window != window) kept.push_back(e);
    s.registry = std::move(kept);
    for (RegistryEntry& e : s.dispatchCopy)
        if (e.window == window) e.window = nullptr;
}

void beginCreation(HvlWindow* window)
{
    FrameworkState& s = state();
    s.creationLock.lock();
    HvlLockGuard guard(s.registryLock);
    s.underCreation = window;
}

void endCreation()
{
    FrameworkState& s = state();
    {
        HvlLockGuard guard(s.registryLock);
        s.underCreation = nullptr;
    }
    s.creationLock.unlock();
}

}  // namespace window_registry

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HvlWindow* target = findWindow(window);
    if (!target) return DefWindowProcA(window, message, wParam, lParam);
    if (target->dispatchHandlers(window, message, wParam, lParam) == 0) return 0;
    if (target->onMessage(window, message, wParam, lParam) == 0) return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}
