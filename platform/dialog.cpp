// Modal message boxes and procedure instances.
#include "platform/core.h"

using namespace core;

int MessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    State& s = S();
    ++s.modalDepth;
    const int answer = s.backend->MessageBox(owner, text != nullptr ? text : "",
                                             caption != nullptr ? caption : "Error", type);
    --s.modalDepth;
    return answer;
}

void* MakeProcInstanceRaw(void* proc, HINSTANCE)
{
    ++S().procInstances;
    return proc;
}

void FreeProcInstanceRaw(void*)
{
    --S().procInstances;
}
