// The program's entry: reads the command line and starts the engine with the chosen front end.
#pragma once

namespace orrendal {

class Orrendal {
public:
    static int main(int argc, char** argv);
};

}  // namespace orrendal
