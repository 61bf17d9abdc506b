/*
 * Lowers the process-wide default stack size for new threads and fits thread names to the Linux
 * limit.
 */
#include "utils/ThreadStarter.h"

#include <pthread.h>

namespace orrendal {

void ThreadStarter::keepStacksSmall() {
    // The initializer of a local static runs once; threads that call meanwhile wait until it
    // finishes.
    static const bool done = [] {
        pthread_attr_t attr;
        if (pthread_getattr_default_np(&attr) != 0) return false;
        std::size_t size = 0;
        if (pthread_attr_getstacksize(&attr, &size) == 0 && size > STACK_BYTES &&
            pthread_attr_setstacksize(&attr, STACK_BYTES) == 0)
            pthread_setattr_default_np(&attr);
        pthread_attr_destroy(&attr);
        return true;
    }();
    (void)done;
}

void ThreadStarter::setName(const char* name) {
    // Linux refuses names longer than 15 characters outright, so a long one is cut.
    char shortName[16] = {};
    // Stopping at 15 leaves the zeroed last byte as the terminator.
    for (int i = 0; i < 15 && name[i] != '\0'; ++i) shortName[i] = name[i];
    pthread_setname_np(pthread_self(), shortName);
}

}  // namespace orrendal
