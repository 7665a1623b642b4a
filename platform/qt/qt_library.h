// Functions of libraries the Qt platform plugin may or may not use, looked up at run time so
// that the program does not link against them.
#pragma once

#include <dlfcn.h>

// Sets *function to name's address in library (from dlopen); false when it is not there.
template <typename F>
bool LookUp(void* library, const char* name, F* function)
{
    *function = reinterpret_cast<F>(dlsym(library, name));
    return *function != nullptr;
}
