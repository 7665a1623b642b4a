// The session bus probe: the first line of the bus's authentication handshake, sent without
// blocking, and its answer awaited only up to a small budget.
#include "platform/qt/qt_session_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// An address that fails at once: Qt then says it has no bus and carries on.
constexpr const char* NoBus = "unix:path=/dev/null";

long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The value of key=... in one entry of a bus address ("unix:path=/run/user/1000/bus,guid=...").
std::string AddressValue(std::string_view entry, std::string_view key)
{
    std::size_t at = entry.find(':');
    while (at != std::string_view::npos) {
        const std::string_view rest = entry.substr(at + 1);
        if (rest.substr(0, key.size()) == key && rest.size() > key.size() &&
            rest[key.size()] == '=') {
            const std::string_view value = rest.substr(key.size() + 1);
            return std::string(value.substr(0, value.find(',')));
        }
        at = entry.find(',', at + 1);
    }
    return {};
}

// A Unix socket address for the first entry of the bus address; false for any other transport.
bool UnixBusAddress(std::string_view address, sockaddr_un* out, socklen_t* length)
{
    const std::string_view entry = address.substr(0, address.find(';'));
    if (entry.substr(0, 5) != "unix:") {
        return false;
    }
    std::string path = AddressValue(entry, "path");
    bool abstract = false;
    if (path.empty()) {
        path = AddressValue(entry, "abstract");
        abstract = true;
    }
    // Escaped bytes (%xx) are rare in bus paths; such an address is left to Qt.
    if (path.empty() || path.find('%') != std::string::npos ||
        path.size() + 1 >= sizeof out->sun_path) {
        return false;
    }
    std::memset(out, 0, sizeof *out);
    out->sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    std::memcpy(out->sun_path + offset, path.data(), path.size());
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() +
                                     (abstract ? 0 : 1));
    return true;
}

}  // namespace

SessionBusProbe StartSessionBusProbe()
{
    SessionBusProbe probe;
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    sockaddr_un socketAddress{};
    socklen_t length = 0;
    if (address == nullptr || !UnixBusAddress(address, &socketAddress, &length)) {
        return probe;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return probe;
    }
    // A Unix socket connects at once or not at all; a refused one is Qt's to find and report.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&socketAddress), length) != 0) {
        close(fd);
        return probe;
    }
    // The handshake opens with a zero byte and an AUTH line; any answer at all shows the bus is
    // alive. The user id goes as hex digits of its decimal text.
    char uid[32];
    std::snprintf(uid, sizeof uid, "%u", static_cast<unsigned>(getuid()));
    std::string line("\0AUTH EXTERNAL ", 15);
    for (const char* c = uid; *c != '\0'; ++c) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(*c));
        line += hex;
    }
    line += "\r\n";
    if (send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
        close(fd);
        return probe;
    }
    probe.fd = fd;
    probe.startMs = NowMs();
    return probe;
}

bool SettleSessionBus(SessionBusProbe* probe, int budgetMs)
{
    if (probe->fd < 0) {
        return true;
    }
    bool answered = false;
    for (;;) {
        const long long left = probe->startMs + budgetMs - NowMs();
        pollfd p{probe->fd, POLLIN, 0};
        const int ready = poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
        if (ready > 0) {
            char reply[128];
            answered = recv(probe->fd, reply, sizeof reply, 0) > 0;
            break;
        }
        if (ready == 0 || left <= 0) {
            break;
        }
        // Interrupted by a signal: poll again for the rest.
    }
    close(probe->fd);
    probe->fd = -1;
    if (!answered) {
        setenv("DBUS_SESSION_BUS_ADDRESS", NoBus, 1);
    }
    return answered;
}
