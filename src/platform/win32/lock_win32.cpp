/*
 * HvlLock as a Windows critical section built in place inside the object's storage. The
 * static_assert keeps the section within 64 bytes.
 */
#include <windows.h>

#include <new>

#include "platform/lock.h"

static_assert(sizeof(CRITICAL_SECTION) <= 64, "HvlLock storage too small");

namespace {
CRITICAL_SECTION* sectionIn(unsigned char* storage) { return reinterpret_cast<CRITICAL_SECTION*>(storage); }
}  // namespace

HvlLock::HvlLock() { InitializeCriticalSection(new (storage) CRITICAL_SECTION); }
HvlLock::~HvlLock() { DeleteCriticalSection(sectionIn(storage)); }
void HvlLock::lock() { EnterCriticalSection(sectionIn(storage)); }
void HvlLock::unlock() { LeaveCriticalSection(sectionIn(storage)); }
