// Starts the real program: Qt, the Qt backend and the program's resources, then its WinMain.
#pragma once

#include "platform/resource.h"
#include "platform/types.h"

// How the program presents itself to the desktop and the terminal.
struct QtProgram {
    const char* desktopId;  // reverse-DNS id: the desktop entry's and the icon's name
    const char* version;
    const char* caption;  // title of a dialog or message box that has none of its own
    bool verbose;         // let Qt's own warnings reach standard error
};

// Opens a display (X11 first when one is set and no platform was asked for; only platforms
// whose plugin is installed), runs winMain on the one thread and returns its result as the exit
// code. Without a display it prints one line and returns 1 instead. Qt's messages are dropped
// unless program.verbose is set.
int RunQtProgram(int argc, char** argv, const QtProgram& program, const ResourceScript* resources,
                 int (*winMain)(HINSTANCE, HINSTANCE, const char*, int));
