// The brisk program: reads its command line, then starts Qt with the program's resources and
// runs WinMain.
#include "app/app.h"
#include "app/main/command_line.h"
#include "platform/qt/qt_program.h"
#include "res/resources.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

// Settles the command line first, so help, version and a refusal return before Qt is started; only
// Play goes on to RunQtProgram, whose result becomes the exit code.
int main(int argc, char** argv)
{
    const CommandLine line = ParseCommandLine(argc, argv);
    switch (line.action) {
        case CommandAction::Help:
            std::fputs(CommandHelp, stdout);
            return 0;
        case CommandAction::Version:
            std::printf("brisk %s\n", BRISK_VERSION);
            return 0;
        case CommandAction::Refuse:
            std::fprintf(stderr, "brisk: %s\n%s", line.error.c_str(), CommandUsage);
            return 2;
        case CommandAction::Play:
            break;
    }
    const char* debug = std::getenv("BRISK_DEBUG");
    // The null test must come first, since a string_view cannot be built from a null pointer. Only
    // the exact value "1" counts: "0" or "true" leaves verbose to the option.
    const bool verbose = line.verbose || (debug != nullptr && std::string_view(debug) == "1");
    const QtProgram program{BRISK_DESKTOP_ID, BRISK_VERSION, "Brisk!", verbose};
    return RunQtProgram(argc, argv, program, BriskResources(), WinMain);
}
