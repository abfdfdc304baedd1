#include "tokens/process_lock.h"

// On POSIX systems the lock is a pthread mutex, which is what std::mutex
// wraps there; <pthread.h> is a small C header where <mutex> pulls in
// chrono, system_error and more.
#if defined(__unix__) || defined(__APPLE__)
#include <pthread.h>

#include "tokens/result.h"
#else
#include <mutex>
#endif

namespace brevane {

#if defined(__unix__) || defined(__APPLE__)

class ProcessMutex {
 public:
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
};

ProcessLock::ProcessLock(ProcessMutex& mutex) : mutex_(mutex) {
    // A default mutex fails to lock only on a broken invariant (a thread
    // taking it twice); std::mutex would throw there too.
    if (pthread_mutex_lock(&mutex_.mutex) != 0) {
        throw InternalError("the core's process lock could not be taken");
    }
}

ProcessLock::~ProcessLock() {
    pthread_mutex_unlock(&mutex_.mutex);
}

#else

class ProcessMutex {
 public:
    std::mutex mutex;
};

ProcessLock::ProcessLock(ProcessMutex& mutex) : mutex_(mutex) {
    mutex_.mutex.lock();
}

ProcessLock::~ProcessLock() {
    mutex_.mutex.unlock();
}

#endif

ProcessMutex& new_process_mutex() {
    return *new ProcessMutex();
}

}  // namespace brevane
