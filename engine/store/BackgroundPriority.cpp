#include "engine/store/BackgroundPriority.h"

#if defined(__linux__)
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace rh {

bool lowerThisThreadsPriority() {
#if defined(__linux__)
    // On Linux a nice value belongs to one thread: the thread's own id leaves the game thread be.
    const auto self = static_cast<id_t>(syscall(SYS_gettid));
    // Not idle scheduling: on a core kept busy by other programs it could starve the writer
    // past the 50 ms in which a change must reach the disk.
    return setpriority(PRIO_PROCESS, self, 19) == 0;
#else
    return false;
#endif
}

void nameThisThread(const char* name) {
#if defined(__linux__)
    pthread_setname_np(pthread_self(), name);
#else
    (void)name;
#endif
}

}  // namespace rh
