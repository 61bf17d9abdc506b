#include "utils/ThreadStarter.h"

#include <pthread.h>

namespace orrendal {

void ThreadStarter::setName(const char* name) {
    // Linux refuses names longer than 15 characters outright, so a long one is cut.
    char shortName[16] = {};
    for (int i = 0; i < 15 && name[i] != '\0'; ++i) shortName[i] = name[i];
    pthread_setname_np(pthread_self(), shortName);
}

}  // namespace orrendal
