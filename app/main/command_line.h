// The program's command line: read before anything opens a display.
#pragma once

#include <string>

enum class CommandAction {
    Play,     // start the game
    Help,     // print the usage to standard output and end
    Version,  // print the version to standard output and end
    Refuse,   // print the error and the usage to standard error and end with code 2
};

struct CommandLine {
    CommandAction action = CommandAction::Play;
    bool verbose = false;  // let Qt's own warnings through
    std::string error;     // why the command line was refused
};

// The game takes no arguments; only --help (-h), --version and --verbose are understood, and
// the first of --help and --version decides. Anything else is refused.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The short usage and the full help, each ending with a newline.
extern const char* const CommandUsage;
extern const char* const CommandHelp;
