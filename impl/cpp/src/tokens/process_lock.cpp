#include "tokens/process_lock.h"

#include <mutex>

namespace brevane {

class ProcessMutex {
 public:
    std::mutex mutex;
};

ProcessMutex& new_process_mutex() {
    return *new ProcessMutex();
}

ProcessLock::ProcessLock(ProcessMutex& mutex) : mutex_(mutex) {
    mutex_.mutex.lock();
}

ProcessLock::~ProcessLock() {
    mutex_.mutex.unlock();
}

}  // namespace brevane
