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
    // As read, never narrowed: the start-up refuses what the table cannot hold.
    int64_t tableSlots = 1048576;
    std::optional<std::string> logFile;
};

class Orrendal {
public:
    // The most slots a table can count (its slot count is an int); 0 is the documented one slot.
    static constexpr int64_t MAX_TABLE_SLOTS = int64_t{1} << 30;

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
