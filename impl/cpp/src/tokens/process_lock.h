// A lock on the little state that the core's threads share: the token pool
// used without a current pool, and the template cache's misses. It sits
// behind this small interface so that one file, not every chunk of the build
// that takes a lock, reads the platform's lock header.
#pragma once

namespace brevane {

// A mutex, made on first use and never destroyed: a thread may still be
// expanding while the process exits.
class ProcessMutex;
ProcessMutex& new_process_mutex();

// Holds `mutex` for its scope.
class ProcessLock {
 public:
    explicit ProcessLock(ProcessMutex& mutex);
    ~ProcessLock();
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

 private:
    ProcessMutex& mutex_;
};

}  // namespace brevane
