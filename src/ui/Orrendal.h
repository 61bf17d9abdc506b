// The program's entry: reads the command line and starts the engine with the chosen front end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orrendal {

// What the command line asked for; the start-up sequence builds the program from it.
struct StartupSettings {
    enum class FrontEnd { XBoard, NativeText, Graphical };

    bool doNull = true;
    bool doFutile = true;
    bool stopOnMate = true;
    bool disablePondering = false;
    FrontEnd frontEnd = FrontEnd::XBoard;
    // As read, never narrowed: the start-up refuses a size beyond what the table can count.
    int64_t tableSlots = 1048576;
    std::optional<std::string> logFile;
};

class Orrendal {
public:
    // Whether a table size as read fits the int the table counts its slots in (the largest power
    // of 2 there is 1G; 0 and below are one slot): one that does not would wrap when narrowed, 4G
    // to 0, a table of one slot for a user who asked for a large one.
    static bool fitsTable(int64_t slots) { return slots >= INT32_MIN && slots <= INT32_MAX; }

    // Banner: the bold name, a blank, the version and a line break; built once at start.
    static const std::string HEADER;

    static int main(int argc, char** argv);

    // Reads the options from left to right; "-a" takes effect at once. Ends the process after
    // "-h" (status 0) and on an error (status 1), so it returns only settings to start with.
    static StartupSettings parseOptions(const std::vector<std::string>& arguments);

    // Prints the banner, the error line and the help screen, then exits with status 1.
    [[noreturn]] static void error(const std::string& message);
    static std::string getArg(const std::vector<std::string>& arguments, size_t index,
                              const std::string& message);
    static void printHelp();

    // Builds table, writer, engine and front end from the settings and runs the front end.
    static int startUp(const StartupSettings& settings);
};

}  // namespace orrendal
