// What the machine tells of its user and of itself, for the record of the games played on it.
#pragma once

#include "engine/Engine.h"

namespace orrendal {

class Host {
public:
    // The login name of the user who runs the program, and the machine as its processor
    // architecture, system name and version ("x86_64 Linux 6.1.0"); either is none where the
    // system does not tell all of it.
    static HostNames names();
};

}  // namespace orrendal
