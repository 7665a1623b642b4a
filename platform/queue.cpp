// The message queue: posted messages first, then WM_PAINT for a window that needs painting,
// then WM_TIMER for a timer that is due; an empty queue lets the backend pump native events and
// yields the processor.
#include "platform/core.h"

#include <cstdint>

using namespace core;

namespace {

// A polling loop (the game's) is let through an empty queue at most this often: the game takes
// a tick only after 5 ms, so waking sooner would only have it refused.
constexpr DWORD PollIntervalMs = 5;

bool Matches(const MSG& msg, HWND hwnd)
{
    return hwnd == nullptr || msg.hwnd == hwnd || msg.message == WM_QUIT;
}

// Input for a window that a modal dialog or box has disabled since it was queued (a second menu
// command behind the one that opened the dialog, a click typed ahead) is the user's to repeat:
// a disabled window gets no input, as when it arrives.
bool InputRefused(const QueuedMessage& queued)
{
    if (!queued.input) {
        return false;
    }
    for (Window* window = FindWindow(queued.msg.hwnd); window != nullptr;
         window = FindWindow(window->parent)) {
        if (!window->enabled) {
            return true;
        }
    }
    return false;
}

// A window whose update region is not empty, children before their parents' later siblings.
HWND FindWindowToPaint(HWND filter)
{
    for (auto& [key, window] : S().windows) {
        if (!window.update.empty() && window.visible && !window.destroying &&
            (filter == nullptr || filter == window.handle)) {
            return window.handle;
        }
    }
    return nullptr;
}

bool Due(const Timer& timer, DWORD now)
{
    return static_cast<std::int32_t>(now - timer.due) >= 0;
}

// A timer whose window is gone ends with it.
void DropOrphanTimers()
{
    std::erase_if(S().timers, [](const Timer& t) { return FindWindow(t.hwnd) == nullptr; });
}

bool TakeTimerMessage(MSG* msg, HWND hwnd, UINT removeFlags)
{
    State& s = S();
    DropOrphanTimers();
    const DWORD now = s.backend->Now();
    for (Timer& timer : s.timers) {
        if ((hwnd == nullptr || timer.hwnd == hwnd) && Due(timer, now)) {
            *msg = MSG{timer.hwnd, WM_TIMER,   timer.id, reinterpret_cast<LPARAM>(timer.proc),
                       now,        POINT{0, 0}};
            if (removeFlags & PM_REMOVE) {
                // Periods missed while nobody looked give one message, not a burst.
                timer.due = now + timer.elapseMs;
            }
            return true;
        }
    }
    return false;
}

bool TakeMessage(MSG* msg, HWND hwnd, UINT removeFlags)
{
    State& s = S();
    for (auto it = s.queue.begin(); it != s.queue.end();) {
        if (!Matches(it->msg, hwnd)) {
            ++it;
        } else if (InputRefused(*it)) {
            it = s.queue.erase(it);
        } else {
            *msg = it->msg;
            if (removeFlags & PM_REMOVE) {
                s.queue.erase(it);
            }
            return true;
        }
    }
    if (HWND paint = FindWindowToPaint(hwnd)) {
        *msg = MSG{paint, WM_PAINT, 0, 0, s.backend->Now(), POINT{0, 0}};
        return true;
    }
    return TakeTimerMessage(msg, hwnd, removeFlags);
}

}  // namespace

int core::MsUntilNextTimer()
{
    DropOrphanTimers();
    const DWORD now = S().backend->Now();
    int wait = -1;
    for (const Timer& timer : S().timers) {
        const int left = Due(timer, now) ? 0 : static_cast<int>(timer.due - now);
        if (wait < 0 || left < wait) {
            wait = left;
        }
    }
    return wait;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc)
{
    if (FindWindow(hwnd) == nullptr) {
        return 0;
    }
    const DWORD due = S().backend->Now() + elapseMs;
    for (Timer& timer : S().timers) {
        if (timer.hwnd == hwnd && timer.id == id) {
            timer = Timer{hwnd, id, elapseMs, due, proc};
            return id;
        }
    }
    S().timers.push_back(Timer{hwnd, id, elapseMs, due, proc});
    return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    return std::erase_if(S().timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; }) >
                   0
               ? TRUE
               : FALSE;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd != nullptr && FindWindow(hwnd) == nullptr) {
        return FALSE;
    }
    S().queue.push_back({MSG{hwnd, message, wParam, lParam, S().backend->Now(), POINT{0, 0}}});
    return TRUE;
}

void core::PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    S().queue.push_back(
        {MSG{hwnd, message, wParam, lParam, S().backend->Now(), POINT{0, 0}}, true});
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr || window->proc == nullptr) {
        return 0;
    }
    return window->proc(hwnd, message, wParam, lParam);
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT, UINT, UINT removeFlags)
{
    if (TakeMessage(msg, hwnd, removeFlags)) {
        return TRUE;
    }
    State& s = S();
    // Yield: sleep until the poll is due (a backend may end the sleep early for input), then take
    // in whatever came. Input that ended the sleep early is handed out now; the next empty poll
    // sleeps for the rest.
    DWORD now = s.backend->Now();
    const auto wait = static_cast<std::int32_t>(s.pollDue - now);
    const bool sleeps = (removeFlags & PM_NOYIELD) == 0 && wait > 0 &&
                        wait <= static_cast<std::int32_t>(PollIntervalMs);
    if (sleeps) {
        s.backend->Doze(wait);
    } else {
        s.backend->Pump(false, 0);
    }
    if (TakeMessage(msg, hwnd, removeFlags)) {
        return TRUE;
    }
    if (removeFlags & PM_NOYIELD) {
        return FALSE;
    }
    if (sleeps) {
        now = s.backend->Now();
        if (static_cast<std::int32_t>(s.pollDue - now) > 0) {
            return FALSE;
        }
    }
    s.pollDue = now + PollIntervalMs;
    return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT, UINT)
{
    while (!TakeMessage(msg, hwnd, PM_REMOVE)) {
        S().backend->Pump(true, MsUntilNextTimer());
    }
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

void WaitMessage()
{
    MSG msg;
    if (!TakeMessage(&msg, nullptr, PM_NOREMOVE)) {
        // A timer that comes due is a message too: no longer than that.
        S().backend->Pump(true, MsUntilNextTimer());
    }
}

BOOL TranslateMessage(const MSG*)
{
    // Keys reach dialogs as virtual keys from the backend; there is nothing to translate.
    return FALSE;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (msg == nullptr || msg->hwnd == nullptr) {
        return 0;
    }
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam,
                                                 static_cast<DWORD>(msg->time));
        return 0;
    }
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode)
{
    S().queue.push_back(
        {MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, S().backend->Now(), POINT{0, 0}}});
}
