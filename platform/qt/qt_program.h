// Starts the real program: Qt, the Qt backend and the program's resources, then its WinMain.
#pragma once

#include "platform/resource.h"
#include "platform/types.h"

// Prefers the X11 platform plugin when a display is there and no plugin was asked for
// (pointer warping and confinement need it), runs winMain on the one thread and returns its
// result as the exit code.
int RunQtProgram(int argc, char** argv, const ResourceScript* resources,
                 int (*winMain)(HINSTANCE, HINSTANCE, const char*, int));
