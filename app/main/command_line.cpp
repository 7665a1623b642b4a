// The program's command line, parsed without Qt so that --help and --version need no display.
#include "app/main/command_line.h"

#include <string_view>

// Turns the arguments into one CommandLine value and holds the two texts that go with it; nothing
// is printed here, the caller acts on the result. The scan runs left to right and stops at the
// first argument it does not know.
const char* const CommandUsage = "usage: brisk [--help] [--version] [--verbose]\n";

const char* const CommandHelp =
    "usage: brisk [--help] [--version] [--verbose]\n"
    "\n"
    "Brisk: air hockey against the computer on a table seen in perspective.\n"
    "Click the table to take the paddle, move it with the mouse; click again to let go.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "      --verbose  show Qt's own warnings on standard error (as BRISK_DEBUG=1 does),\n"
    "                 and why Sound is greyed when no sound output was found at the start\n"
    "\n"
    "Settings are kept in $XDG_CONFIG_HOME/brisk/zirove.ini (~/.config/brisk/zirove.ini).\n"
    "See brisk(6) for more.\n";

CommandLine ParseCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            // Taken only while the action is still Play, so "--version --help" stays Version. The
            // scan goes on, since a later unknown argument must still refuse.
            if (line.action == CommandAction::Play) {
                line.action = CommandAction::Help;
            }
        } else if (arg == "--version") {
            if (line.action == CommandAction::Play) {
                line.action = CommandAction::Version;
            }
        } else if (arg == "--verbose") {
            line.verbose = true;
        } else {
            // Replaces a Help or Version found earlier: "--help foo" ends as "unexpected argument
            // 'foo'". A lone "-" or an empty string is reported as an argument, not an option.
            line.action = CommandAction::Refuse;
            line.error = arg.starts_with('-') && arg != "-"
                             ? "unknown option '" + std::string(arg) + "'"
                             : "unexpected argument '" + std::string(arg) + "'";
            return line;
        }
    }
    return line;
}
