#include "ui/Orrendal.h"

namespace orrendal {

int Orrendal::main(int, char**) { return 0; }

}  // namespace orrendal
