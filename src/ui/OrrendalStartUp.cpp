#include "ui/Orrendal.h"

namespace orrendal {

// Until the engine and its front ends exist, a successful parse simply ends the program.
int Orrendal::startUp(const StartupSettings&) { return 0; }

}  // namespace orrendal
