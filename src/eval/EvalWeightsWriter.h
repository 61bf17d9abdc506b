// Prints the weights the program holds as the source of EvalWeights.cpp, the form the tuner writes.
#pragma once

#include <ostream>
#include <string>

namespace orrendal {

class EvalWeightsWriter {
public:
    // `provenance`: one line on where the weights came from ("hand-set", or the tuner's data, K,
    // error and epoch).
    static void write(std::ostream& out, const std::string& provenance);
};

}  // namespace orrendal
