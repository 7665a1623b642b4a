// The program's start on Qt.
#include "platform/qt/qt_program.h"

#include "platform/platform.h"
#include "platform/qt/qt_backend.h"

#include <QApplication>

#include <clocale>
#include <string>

int RunQtProgram(int argc, char** argv, const ResourceScript* resources,
                 int (*winMain)(HINSTANCE, HINSTANCE, const char*, int))
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // X11 first; a session whose X server will not answer may still have Wayland.
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    }
    QCoreApplication::setApplicationName(QStringLiteral("brisk"));
    QApplication application(argc, argv);
    // Closing windows is the core's business; Qt must not end anything on its own.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt takes the user's locale; numbers in the program stay in the C locale.
    std::setlocale(LC_NUMERIC, "C");

    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    }
    static char programInstance;
    int result = 0;
    {
        QtBackend backend;
        SetBackend(&backend);
        SetResourceScript(resources);
        result = winMain(reinterpret_cast<HINSTANCE>(&programInstance), nullptr,
                         commandLine.c_str(), SW_SHOWNORMAL);
        SetBackend(nullptr);
    }
    return result;
}
