// Watches the brisk program's start: when the client view of the main window has painted its
// first frame, and Qt has flushed it to the display (the next pass of the event loop), prints
// the CLOCK_MONOTONIC times in ns of three moments and ends the program at once:
//   loaded <ns>       the libraries are loaded and relocated (static initialisation)
//   application <ns>  Qt's application object exists (platform plugin and display connected)
//   first-frame <ns>  the first frame is on the display
#include "platform/backend.h"
#include "platform/qt/qt_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long MonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

const long long loadedAt = MonotonicNanoseconds();
long long applicationAt = 0;

class FirstFrameWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (seen_ || event->type() != QEvent::Paint) {
            return false;
        }
        auto* view = dynamic_cast<ClientView*>(watched);
        if (view == nullptr || view->window()->windowTitle() != "Brisk!") {
            return false;
        }
        seen_ = true;
        // Let the paint run, then note the time once the loop comes round after the flush.
        QTimer::singleShot(0, [] {
            const long long now = MonotonicNanoseconds();
            std::printf("loaded %lld\napplication %lld\nfirst-frame %lld\n", loadedAt,
                        applicationAt, now);
            std::fflush(stdout);
            std::_Exit(0);
        });
        return false;
    }

private:
    bool seen_ = false;
};

void InstallWatch()
{
    applicationAt = MonotonicNanoseconds();
    QCoreApplication::instance()->installEventFilter(new FirstFrameWatch);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallWatch)
