// SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C, the terminal or the session going away) as a
// request to close: the program ends the way its Exit command ends it, keeping what it would
// have kept.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

// While one exists, the three signals are caught; each calls onSignal on the program's own
// thread, from its event loop. The signal handler itself only writes a byte to a pipe.
class EndSignalWatch {
public:
    explicit EndSignalWatch(std::function<void()> onSignal);
    ~EndSignalWatch();
    EndSignalWatch(const EndSignalWatch&) = delete;
    EndSignalWatch& operator=(const EndSignalWatch&) = delete;

private:
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> onSignal_;
};
