/*
 * Passes the command line on and returns the result as exit status.
 */
#include "ui/Orrendal.h"

int main(int argc, char** argv) {
    return orrendal::Orrendal::main(argc, argv);
}
