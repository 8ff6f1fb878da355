/*
 * HvlLock keeps a default pthread mutex built in place in its own storage. The static_assert
 * checks that the mutex fits, and every method reaches it through mutexIn.
 */
#include <pthread.h>

#include <new>

#include "platform/lock.h"

static_assert(sizeof(pthread_mutex_t) <= 64, "HvlLock storage too small");

namespace {
pthread_mutex_t* mutexIn(unsigned char* storage) { return reinterpret_cast<pthread_mutex_t*>(storage); }
}  // namespace

HvlLock::HvlLock() { pthread_mutex_init(new (storage) pthread_mutex_t, nullptr); }
HvlLock::~HvlLock() { pthread_mutex_destroy(mutexIn(storage)); }
void HvlLock::lock() { pthread_mutex_lock(mutexIn(storage)); }
void HvlLock::unlock() { pthread_mutex_unlock(mutexIn(storage)); }
