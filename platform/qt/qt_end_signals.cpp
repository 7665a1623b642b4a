// The self-pipe behind EndSignalWatch: the handler writes, a socket notifier reads.
#include "platform/qt/qt_end_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>

namespace {

// Turns an asynchronous signal into an ordinary call from the event loop. The constructor sets up
// pipe and notifier before installing the handler, and the destructor removes the handler before
// closing the pipe.
constexpr int EndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Global because a handler receives no context pointer, so only one watch may exist at a time; -1
// means no pipe.
int signalPipe[2] = {-1, -1};

void OnEndSignal(int)
{
    // Only async-signal-safe calls here; a full pipe already holds a request.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

EndSignalWatch::EndSignalWatch(std::function<void()> onSignal) : onSignal_(std::move(onSignal))
{
    // Non-blocking at both ends: the handler cannot stall on a full pipe, and the draining read
    // stops once it is empty.
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return;  // the signals keep their default action
    }
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        char bytes[16];
        // Three signals pending together leave three bytes, drained here for a single onSignal_
        // call.
        while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        onSignal_();
    });
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : EndSignals) {
        sigaction(signal, &action, nullptr);
    }
}

EndSignalWatch::~EndSignalWatch()
{
    if (signalPipe[0] < 0) {
        return;
    }
    for (int signal : EndSignals) {
        std::signal(signal, SIG_DFL);
    }
    // The notifier must go before the descriptor it watches is closed.
    notifier_.reset();
    close(signalPipe[0]);
    close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}
