// The few POSIX thread calls the C++ runtime makes, for the stub only.
//
// The toolchain's C++ runtime is built on the POSIX thread layer, and its
// exception machinery (the unwinder's registry of frame tables, the
// emergency exception pool, per-thread exception state) calls nine of its
// functions. Linking the whole layer for them costs the stub about 30 KiB;
// these stand-ins do the same on the system's own primitives. Key
// destructors are not run: the window's worker threads never exit before
// the process, and a block decoding worker, which ends with its walk, gets
// a key's value only when an exception is thrown on it (out of memory),
// which leaves a few bytes behind.
#include <pthread.h>
#include <windows.h>

#include <cerrno>

namespace {

// A mutex is a pointer-sized word: PTHREAD_MUTEX_INITIALIZER (-1) or 0
// until first use, then the critical section that backs it.
CRITICAL_SECTION* sectionOf(pthread_mutex_t* mutex)
{
    void* volatile* word = reinterpret_cast<void* volatile*>(mutex);
    void* current = *word;
    if (current != nullptr && current != reinterpret_cast<void*>(PTHREAD_MUTEX_INITIALIZER))
        return static_cast<CRITICAL_SECTION*>(current);
    CRITICAL_SECTION* fresh = static_cast<CRITICAL_SECTION*>(HeapAlloc(GetProcessHeap(), 0, sizeof(CRITICAL_SECTION)));
    if (!fresh) return nullptr;
    InitializeCriticalSection(fresh);
    void* seen = InterlockedCompareExchangePointer(word, fresh, current);
    if (seen == current) return fresh;
    // Another thread was first.
    DeleteCriticalSection(fresh);
    HeapFree(GetProcessHeap(), 0, fresh);
    return static_cast<CRITICAL_SECTION*>(seen);
}

}  // namespace

extern "C" {

int pthread_mutex_init(pthread_mutex_t* mutex, const pthread_mutexattr_t*)
{
    *mutex = PTHREAD_MUTEX_INITIALIZER;
    return sectionOf(mutex) ? 0 : ENOMEM;
}

int pthread_mutex_destroy(pthread_mutex_t* mutex)
{
    void* current = reinterpret_cast<void*>(*mutex);
    if (current != nullptr && current != reinterpret_cast<void*>(PTHREAD_MUTEX_INITIALIZER)) {
        DeleteCriticalSection(static_cast<CRITICAL_SECTION*>(current));
        HeapFree(GetProcessHeap(), 0, current);
    }
    *mutex = PTHREAD_MUTEX_INITIALIZER;
    return 0;
}

int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    CRITICAL_SECTION* section = sectionOf(mutex);
    if (!section) return ENOMEM;
    EnterCriticalSection(section);
    return 0;
}

int pthread_mutex_unlock(pthread_mutex_t* mutex)
{
    LeaveCriticalSection(sectionOf(mutex));
    return 0;
}

// States of a once word: 0 not run, 1 running, 2 done.
int pthread_once(pthread_once_t* once, void (*routine)(void))
{
    volatile LONG* state = reinterpret_cast<volatile LONG*>(once);
    if (InterlockedCompareExchange(state, 1, 0) == 0) {
        routine();
        InterlockedExchange(state, 2);
        return 0;
    }
    while (InterlockedCompareExchange(state, 2, 2) != 2)
        Sleep(0);
    return 0;
}

int pthread_key_create(pthread_key_t* key, void (*)(void*))
{
    DWORD index = TlsAlloc();
    if (index == TLS_OUT_OF_INDEXES) return EAGAIN;
    *key = index;
    return 0;
}

void* pthread_getspecific(pthread_key_t key)
{
    return TlsGetValue(key);
}

int pthread_setspecific(pthread_key_t key, const void* value)
{
    return TlsSetValue(key, const_cast<void*>(value)) ? 0 : EINVAL;
}

}  // extern "C"
