// The brisk program: starts Qt with the program's resources and runs WinMain.
#include "app/app.h"
#include "platform/qt/qt_program.h"
#include "res/resources.h"

int main(int argc, char** argv)
{
    return RunQtProgram(argc, argv, BriskResources(), WinMain);
}
