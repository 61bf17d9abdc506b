/*
 * Turns the command line into StartupSettings and hands them to startUp, whose return value
 * becomes that of main. Closed standard descriptors are filled first, before startUp can open a
 * log file. Most options only set a field, but "-a" changes the shared Text::USE_ANSI flag at
 * once, and "-h" or a bad option ends the process during parsing.
 */
#include "ui/Orrendal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "utils/Output.h"
#include "utils/Text.h"
#include "utils/Version.h"

namespace orrendal {

// Built before any option is read, so "-a" never takes the bold off the banner.
const std::string Orrendal::HEADER = Text::toBold("Orrendal") + " " + VERSION + "\n";

namespace {

// A standard descriptor that the caller left closed would be handed to the next file opened, so
// the log would also get everything meant for the console. Lowest first: each open then lands on
// the descriptor being filled.
void fillClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        // Only EBADF means that the descriptor is closed; an open one is left as it is.
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", O_RDWR);
        // open returns the lowest free number, normally fd itself, and then nothing is left to do.
        // A higher one is moved down and its spare closed; a failed open gives -1 and is passed
        // over.
        if (opened > fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

[[noreturn]] void exitProcess(int status) {
    std::fflush(stdout);
    // std::exit does not unwind the stack, so local objects of the callers are not destroyed.
    std::exit(status);
}

}  // namespace

int Orrendal::main(int argc, char** argv) {
    fillClosedStandardDescriptors();
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return startUp(parseOptions(arguments));
}

StartupSettings Orrendal::parseOptions(const std::vector<std::string>& arguments) {
    StartupSettings settings;
    size_t i = 0;
    // Each branch must advance i past what it used or end the process, or the loop would never
    // finish. A repeated option overwrites the earlier one: "-T -X" starts XBoard.
    while (i < arguments.size()) {
        const std::string& option = arguments[i];
        if (option == "-n") {
            settings.doNull = false;
            i += 1;
        } else if (option == "-f") {
            settings.doFutile = false;
            i += 1;
        } else if (option == "-s") {
            settings.stopOnMate = false;
            i += 1;
        } else if (option == "-a") {
            Text::USE_ANSI = false;
            i += 1;
        } else if (option == "-l") {
            // The next argument is taken whatever it looks like: "-l -t" logs to a file named
            // "-t".
            settings.logFile = getArg(arguments, i + 1, "missing log file name");
            i += 2;
        } else if (option == "-t") {
            std::string size = getArg(arguments, i + 1, "missing table size (slots)");
            try {
                // Suffixes count in steps of 1024, so "4G" becomes 4294967296. It fits the 64-bit
                // field and is refused only later, by startUp.
                settings.tableSlots = Text::fromSuffix(size, 1024);
            } catch (const std::invalid_argument&) {
                error("invalid table size (slots) '" + size + "'");
            }
            i += 2;
        } else if (option == "-T") {
            settings.frontEnd = StartupSettings::FrontEnd::NativeText;
            i += 1;
        } else if (option == "-X") {
            settings.frontEnd = StartupSettings::FrontEnd::XBoard;
            i += 1;
        } else if (option == "-G") {
            // Accepted here like the other front ends; startUp is what turns it down.
            settings.frontEnd = StartupSettings::FrontEnd::Graphical;
            i += 1;
        } else if (option == "-h") {
            // Options are handled in order, so "-h -z" prints the help with status 0, while "-z
            // -h" fails on "-z" with status 1.
            printHelp();
            exitProcess(0);
        } else if (option == "-p") {
            settings.disablePondering = true;
            i += 1;
        } else {
            error("invalid option '" + option + "'");
        }
    }
    return settings;
}

void Orrendal::error(const std::string& message) {
    Output out;
    out.println(HEADER);
    out.println(Text::toBold("error: ") + message + "\n");
    printHelp();
    exitProcess(1);
}

std::string Orrendal::getArg(const std::vector<std::string>& arguments, size_t index,
                             const std::string& message) {
    // error does not return, so the index below is in range. With "-l" as the sole argument, index
    // 1 meets size 1 and ends here.
    if (index >= arguments.size()) error(message);
    return arguments[index];
}

// Leaves the exit status to the caller. The list is separate from the tests in parseOptions, so a
// new option has to be added in both places.
void Orrendal::printHelp() {
    Output out;
    out.println(Text::toBold("Syntax:") + "\n" +
                "    orrendal [options]\n\n" +
                Text::toBold("Options:") + "\n" +
                "    -a               disables output of ANSI escape sequences\n"
                "    -f               disables futility pruning\n"
                "    -G               starts graphical user interface\n"
                "    -h               prints this help screen\n"
                "    -l <file>        logs (appending) the output to the given file\n"
                "    -n               disables null move pruning\n"
                "    -p               disables pondering\n"
                "    -s               disables stop on mate\n"
                "    -t <x>           set transposition table slots (power of 2)\n"
                "    -T               starts native text user interface\n"
                "    -X               starts xboard interface (default)\n");
}

}  // namespace orrendal
