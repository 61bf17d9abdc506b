#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "search/Table.h"
#include "ui/Host.h"
#include "ui/NativeTextUI.h"
#include "ui/Orrendal.h"
#include "ui/XBoardInterface.h"
#include "utils/Output.h"

namespace orrendal {

namespace {

// The local date and time in the form Tue Mar 07 21:15:02 CET 2006.
std::string localDate() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    size_t length = std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Z %Y", &local);
    return std::string(text, length);
}

// Straight to standard output, so that the notice stays out of the log.
void printToConsoleOnly(const std::string& line) {
    std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

int Orrendal::startUp(const StartupSettings& settings) {
    // A size the table cannot count is refused whole; one it can count (0 and below are one
    // slot) is the table's to take or refuse.
    if (!fitsTable(settings.tableSlots))
        error("cannot allocate table: number of slots must be a power of 2 up to 1G");
    std::unique_ptr<Table> table;
    try {
        table = std::make_unique<Table>(static_cast<int>(settings.tableSlots));
    } catch (const std::exception& e) {
        error(std::string("cannot allocate table: ") + e.what());
    }

    Output out;
    if (settings.logFile) {
        if (!out.openLog(*settings.logFile))
            error("cannot open log file '" + *settings.logFile + "' for writing");
        out.printlnToLog(Output::SEPARATOR);
        out.printlnToLog(localDate());
        out.printlnToLog(Output::SEPARATOR);
    }

    if (settings.frontEnd == StartupSettings::FrontEnd::Graphical)
        error("graphical user interface is not available");

    auto engine = std::make_unique<Engine>(*table, Host::names());
    engine->setStopOnMate(settings.stopOnMate);
    engine->setDoNull(settings.doNull);
    engine->setDoFutile(settings.doFutile);
    if (settings.disablePondering) {
        engine->disablePondering();
        printToConsoleOnly("! disabled pondering");
    }

    std::unique_ptr<TextInterface> frontEnd;
    if (settings.frontEnd == StartupSettings::FrontEnd::NativeText)
        frontEnd = std::make_unique<NativeTextUI>(*engine, out);
    else
        frontEnd = std::make_unique<XBoardInterface>(*engine, out);
    if (!frontEnd->start()) {
        // Nothing would ever read a command. The engine's threads are taken down first, so that
        // none of them still prints when the process ends.
        engine.reset();
        error("cannot start input thread: the system refused a new thread");
    }
    // The input thread carries the program until the quit command.
    frontEnd->join();
    // The engine goes first: its destructor stops and joins every worker, and those may still
    // be telling the front end something.
    engine.reset();
    return 0;
}

}  // namespace orrendal
