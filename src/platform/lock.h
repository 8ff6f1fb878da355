// A process-wide mutual-exclusion lock: a critical section on Windows, a
// pthread mutex elsewhere. Meant for static objects; never copied.
#pragma once

class HvlLock {
public:
    HvlLock();
    ~HvlLock();
    HvlLock(const HvlLock&) = delete;
    HvlLock& operator=(const HvlLock&) = delete;

    void lock();
    void unlock();

private:
    // Room for the system object, so this header needs no system headers.
    alignas(16) unsigned char storage[64];
};

class HvlLockGuard {
public:
    explicit HvlLockGuard(HvlLock& l) : held(l) { held.lock(); }
    ~HvlLockGuard() { held.unlock(); }
    HvlLockGuard(const HvlLockGuard&) = delete;
    HvlLockGuard& operator=(const HvlLockGuard&) = delete;

private:
    HvlLock& held;
};
