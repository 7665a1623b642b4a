// The program's start on Qt: the platform plugin, Qt's messages, the desktop's names and icon.
#include "platform/qt/qt_program.h"

#include "platform/platform.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_end_signals.h"
#include "platform/qt/qt_session_bus.h"
#include "platform/qt/qt_wave_device.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>

#include <dlfcn.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// Says which display could not be opened, or that none was named.
void TellNoDisplay()
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* display = std::getenv(variable);
        if (display != nullptr && *display != '\0') {
            std::fprintf(stderr, "brisk: cannot open display %s\n", display);
            return;
        }
    }
    std::fputs("brisk: cannot connect to a display (is DISPLAY or WAYLAND_DISPLAY set?)\n", stderr);
}

// A working bus answers in a few milliseconds; one that takes longer than this is taken for
// stuck, and only accessibility goes without it.
constexpr int SessionBusAnswerMs = 500;

constexpr const char* LostDisplay = "brisk: lost the connection to the display\n";

bool showQtMessages = false;
// Set while winMain runs: an exit() from inside it is Qt's or Xlib's, when the display went
// away (each ends the process at once).
bool programRunning = false;
QtBackend* runningBackend = nullptr;
bool openingDisplay = false;  // while QApplication connects to the display

// Qt and its plugins talk a lot on a normal start (runtime directory, sound server, fonts);
// a player at a terminal sees only the program's own failures unless asked.
void FilterQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (showQtMessages) {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    }
    if (type == QtFatalMsg && openingDisplay) {
        // No platform plugin could start: Qt would abort with advice about reinstalling.
        TellNoDisplay();
        std::_Exit(1);
    }
    if (type == QtFatalMsg && !showQtMessages) {
        std::fprintf(stderr, "brisk: %s\n", qPrintable(text));
    }
}

// What the program would have written at its end still goes to its file, and the user is told
// in one line why it ended.
void EndWithoutDisplay()
{
    if (!std::exchange(programRunning, false)) {
        return;
    }
    runningBackend->EndSession();
    std::fputs(LostDisplay, stderr);
}

// Xlib, which Qt's X11 plugin uses beside xcb, has words of its own for a lost server before
// it ends the process; the program's one line is said at the exit instead.
int QuietDisplayLoss(void*)
{
    return 0;  // Xlib then ends the process with exit code 1
}

void QuietenXlib()
{
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (xlib == nullptr) {
        return;  // not on X11
    }
    using IOErrorHandler = int (*)(void*);
    using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);
    if (auto set = reinterpret_cast<SetIOErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"))) {
        set(QuietDisplayLoss);
    }
    dlclose(xlib);
}

// A platform plugin is there when its library is in one of Qt's plugin folders.
bool PlatformInstalled(const QStringList& libraries)
{
    QStringList dirs = qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts);
    dirs << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString& dir : dirs) {
        for (const QString& library : libraries) {
            if (QFileInfo::exists(dir + QStringLiteral("/platforms/") + library)) {
                return true;
            }
        }
    }
    return false;
}

// X11 first (pointer warping and confinement need it), then Wayland, each only when its display
// is named and its plugin installed. False when there is nothing to connect to.
bool ChoosePlatform()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        return true;  // asked for by name: Qt reports if it fails
    }
    QByteArray platforms;
    if (!qEnvironmentVariableIsEmpty("DISPLAY") &&
        PlatformInstalled({QStringLiteral("libqxcb.so")})) {
        platforms = "xcb";
    }
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        PlatformInstalled(
            {QStringLiteral("libqwayland-generic.so"), QStringLiteral("libqwayland-egl.so")})) {
        platforms += platforms.isEmpty() ? "wayland" : ";wayland";
    }
    if (platforms.isEmpty()) {
        return false;
    }
    qputenv("QT_QPA_PLATFORM", platforms);
    return true;
}

// The desktop's icon in every size it was made in, looked up beside the program (installed:
// <prefix>/share/icons; in the build tree: icons/). None elsewhere: the windows keep the class's
// small picture, and the start does not wait for an icon theme to be searched.
QIcon DesktopIcon(const QString& id)
{
    const QString bin = QCoreApplication::applicationDirPath();
    for (const QString& dir : {bin + QStringLiteral("/../share/icons/hicolor"),
                               bin + QStringLiteral("/icons/hicolor")}) {
        QIcon icon;
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QString file = QStringLiteral("%1/%2x%2/apps/%3.png").arg(dir).arg(size).arg(id);
            if (QFileInfo::exists(file)) {
                icon.addFile(file, QSize(size, size));
            }
        }
        if (!icon.isNull()) {
            return icon;
        }
    }
    return QIcon();
}

// The program's frames are small rectangles, most of them a few kilobytes: sent in the request
// itself they cost less than shared memory, whose every reuse waits for a round trip to the X
// server. And it needs none of GLib's main loop, which costs more per wake than Qt's own; it
// wakes 200 times a second in play. A user's own setting of either stands.
void ChooseLightEventPaths()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) {
        qputenv("QT_NO_GLIB", "1");
    }
}

}  // namespace

int RunQtProgram(int argc, char** argv, const QtProgram& program, const ResourceScript* resources,
                 int (*winMain)(HINSTANCE, HINSTANCE, const char*, int))
{
    showQtMessages = program.verbose;
    qInstallMessageHandler(FilterQtMessage);
    if (!ChoosePlatform()) {
        TellNoDisplay();
        return 1;
    }
    ChooseLightEventPaths();
    // Before QApplication: the probe is forked while this process has one thread.
    const SoundProbe soundProbe = StartSoundProbe();
    SessionBusProbe busProbe = StartSessionBusProbe();
    QCoreApplication::setApplicationName(QStringLiteral("brisk"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(program.version));
    // The menu bar stays in the window: a global menu is asked for on the session bus, and a
    // bus that never answers would hold the window back for good.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // The command line was read already; Qt gets none of it.
    int qtArgc = argc > 0 ? 1 : 0;
    openingDisplay = true;
    QApplication application(qtArgc, argv);
    openingDisplay = false;
    // Closing windows is the core's business; Qt must not end anything on its own.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt takes the user's locale; numbers in the program stay in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    // Ties the windows to the desktop entry (Wayland's app id, a dock's icon and name).
    const QString id = QString::fromUtf8(program.desktopId);
    QGuiApplication::setDesktopFileName(id);
    QApplication::setWindowIcon(DesktopIcon(id));
    SetUntitledCaption(QString::fromUtf8(program.caption));
    // Qt first asks the session bus when the window is shown; the answer had the whole start of
    // Qt to come.
    if (!SettleSessionBus(&busProbe, SessionBusAnswerMs) && showQtMessages) {
        std::fputs("brisk: the session bus does not answer; going on without it\n", stderr);
    }

    static char programInstance;
    int result = 0;
    {
        QtBackend backend(soundProbe);
        SetBackend(&backend);
        SetResourceScript(resources);
        const EndSignalWatch endSignals([&backend] { backend.CloseAll(); });
        [[maybe_unused]] static const bool endRegistered = std::atexit(EndWithoutDisplay) == 0;
        QuietenXlib();
        runningBackend = &backend;
        programRunning = true;
        result = winMain(reinterpret_cast<HINSTANCE>(&programInstance), nullptr, "", SW_SHOWNORMAL);
        programRunning = false;
        runningBackend = nullptr;
        SetBackend(nullptr);
    }
    return result;
}
