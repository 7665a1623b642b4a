// The headless backend: virtual time, a script of user actions, and records of every request.
#include "platform/headless/headless_backend.h"

#include "platform/platform.h"

#include <algorithm>
#include <cstring>

// Runs a program without a display by keeping time as a plain number and replaying a sorted list
// of actions against it. Pump drives this: it runs what is due, and when nothing was and the
// caller wants to wait, it moves the clock to the next action or the end of the timeout. Window
// operations come back to the program as resize and activation input, with earlier sizes kept per
// window for the way back. Message boxes and colour choosers take their answers from queues and
// leave a record of each call.
void HeadlessBackend::At(DWORD time, std::function<void()> action)
{
    // The order number settles ties: two actions for time 500 run as they were added, and one
    // added later for 300 goes before both.
    actions_.push_back(Action{time, nextOrder_++, std::move(action)});
    std::stable_sort(actions_.begin(), actions_.end(), [](const Action& a, const Action& b) {
        return a.time != b.time ? a.time < b.time : a.order < b.order;
    });
}

void HeadlessBackend::AnswerWaveDevicesAt(DWORD time, UINT devices)
{
    // The count drops to zero right away, so a query made before the given time finds no device.
    waveDevices = 0;
    At(time, [this, devices] {
        // The count changes before the notice, so a handler that asks again sees the new value.
        waveDevices = devices;
        InputWaveDevicesChanged();
    });
}

bool HeadlessBackend::RunDue()
{
    // An action may schedule further ones, so take them one at a time.
    bool ran = false;
    while (!actions_.empty() && actions_.front().time <= now) {
        // The action is moved out and erased before it runs, because it may call At, which grows
        // and sorts the vector and would leave a reference to the front element dangling.
        Action action = std::move(actions_.front());
        actions_.erase(actions_.begin());
        action.run();
        ran = true;
    }
    return ran;
}

void HeadlessBackend::Pump(bool wait, int timeoutMs)
{
    // What the user did by now is pending input: a waiting pump takes it and does not sleep.
    if (RunDue() || !wait) {
        return;
    }
    ++waits;
    // Nothing for the program to do until the user acts or the timeout ends: jump there.
    if (timeoutMs >= 0 &&
        (actions_.empty() || actions_.front().time - now > static_cast<DWORD>(timeoutMs))) {
        // With now at 1000 and a timeout of 50, an action at 1200 is 200 away, so the clock stops
        // at 1050 and the action stays queued; one at 1030 falls through to the jump below. The
        // subtraction in the test cannot wrap, since RunDue has left only actions later than now.
        now += static_cast<DWORD>(timeoutMs);
        RunDue();
        return;
    }
    // Nothing for the program to do until the user acts: jump to the next action.
    if (actions_.empty()) {
        // Only a negative timeout, a wait without limit, gets here with an empty script; the
        // exception ends a wait that nothing could end.
        throw HeadlessStall();
    }
    now = std::max(now, actions_.front().time);
    RunDue();
}

void HeadlessBackend::WindowDestroyed(HWND hwnd)
{
    // Entries are found by handle alone, so none may outlive its window.
    std::erase_if(normalSizes_, [hwnd](const Placement& p) { return p.hwnd == hwnd; });
    std::erase_if(fullScreenReturns_, [hwnd](const FullScreenReturn& r) { return r.hwnd == hwnd; });
    if (capture == hwnd) {
        capture = nullptr;
    }
}

void HeadlessBackend::ShowWindow(HWND hwnd, int cmdShow)
{
    switch (cmdShow) {
        case SW_SHOWMAXIMIZED:
            Maximize(hwnd);
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            Minimize(hwnd);
            break;
        case SW_RESTORE:
            Restore(hwnd);
            break;
        // Other commands, such as a plain SW_SHOW, cause no resize or activation here.
        default:
            break;
    }
}

void HeadlessBackend::Maximize(HWND hwnd)
{
    WindowView view;
    if (!GetWindowView(hwnd, &view)) {
        return;
    }
    // Only the first size is stored. Maximising a 400 by 300 window twice must still restore it to
    // 400 by 300, not to the size it had when maximised.
    if (std::none_of(normalSizes_.begin(), normalSizes_.end(),
                     [hwnd](const Placement& p) { return p.hwnd == hwnd; })) {
        normalSizes_.push_back(Placement{hwnd, view.clientWidth, view.clientHeight});
    }
    const NonClientMetrics m = GetNonClientMetrics();
    const int menu = view.menu != nullptr ? m.menuBar : 0;
    // The client area is what remains under the caption and menu bar: a 768 screen with a caption
    // of 20 and a menu of 18 would leave 730.
    InputResize(hwnd, screenWidth, screenHeight - m.caption - menu, SIZE_MAXIMIZED);
}

void HeadlessBackend::Minimize(HWND hwnd)
{
    // A minimised window is not the active one.
    InputActivate(hwnd, false);
    InputResize(hwnd, 0, 0, SIZE_MINIMIZED);
}

void HeadlessBackend::Restore(HWND hwnd)
{
    WindowView view;
    if (!GetWindowView(hwnd, &view)) {
        return;
    }
    int width = view.clientWidth;
    int height = view.clientHeight;
    auto normal = std::find_if(normalSizes_.begin(), normalSizes_.end(),
                               [hwnd](const Placement& p) { return p.hwnd == hwnd; });
    if (normal != normalSizes_.end()) {
        width = normal->width;
        height = normal->height;
        // The stored size is used up, so the next Maximize records a new one.
        normalSizes_.erase(normal);
    }
    InputResize(hwnd, width, height, SIZE_RESTORED);
    // A window restored from the task bar becomes the active one again.
    InputActivate(hwnd, true);
}

void HeadlessBackend::ResizeClient(HWND hwnd, int width, int height)
{
    // An explicit size replaces the one stored by Maximize; otherwise a later Restore would bring
    // the old size back.
    std::erase_if(normalSizes_, [hwnd](const Placement& p) { return p.hwnd == hwnd; });
    // The window manager keeps to the window's smallest size.
    WindowView view;
    if (GetWindowView(hwnd, &view)) {
        width = std::max(width, view.minClientWidth);
        height = std::max(height, view.minClientHeight);
    }
    InputResize(hwnd, width, height, SIZE_RESTORED);
}

void HeadlessBackend::SetFullScreen(HWND hwnd, bool fullScreen)
{
    WindowView view;
    if (!GetWindowView(hwnd, &view)) {
        return;
    }
    if (fullScreen) {
        fullScreenReturns_.push_back(
            FullScreenReturn{hwnd, view.clientWidth, view.clientHeight, IsZoomed(hwnd) != FALSE});
        InputResize(hwnd, screenWidth, screenHeight, SIZE_RESTORED);
        return;
    }
    auto back = std::find_if(fullScreenReturns_.begin(), fullScreenReturns_.end(),
                             [hwnd](const FullScreenReturn& r) { return r.hwnd == hwnd; });
    if (back == fullScreenReturns_.end()) {
        return;
    }
    // Copied because the erase on the next line invalidates the iterator.
    const FullScreenReturn r = *back;
    fullScreenReturns_.erase(back);
    InputResize(hwnd, r.width, r.height, r.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
}

void HeadlessBackend::DialogStarted(HWND dialog)
{
    dialogsShown.push_back(dialog);
    if (onDialog) {
        onDialog(dialog);
    }
}

int HeadlessBackend::MessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    // The low four bits select the buttons and higher bits add icons and the like, so MB_YESNO
    // with an icon still counts as a Yes/No box.
    const int unanswered = (type & 0xF) == MB_YESNO ? IDNO : IDOK;
    int answer = 0;
    int ignored = 0;
    while (answer == 0) {
        if (messageBoxAnswers.empty()) {
            answer = unanswered;
            break;
        }
        answer = messageBoxAnswers.front();
        messageBoxAnswers.erase(messageBoxAnswers.begin());
        if (answer == DismissBox) {
            answer = MessageBoxDismissAnswer(type);
            // If the box does not take a dismissal, the answers DismissBox then IDYES give one
            // ignored dismissal and IDYES. The loop ends because each round uses up an answer.
            ignored += answer == 0 ? 1 : 0;
        }
    }
    messageBoxes.push_back(MessageBoxCall{owner, text, caption, type, answer, ignored});
    // The answer is already settled here, so answers queued by the callback serve the next box.
    if (onMessageBox) {
        onMessageBox(messageBoxes.back());
    }
    return answer;
}

bool HeadlessBackend::ChooseColor(HWND, HWND chooser, COLORREF* color, COLORREF custom[16])
{
    char title[256] = "";
    GetWindowText(chooser, title, sizeof title);
    colorChoosers.push_back(
        ColorChooserCall{title, *color, std::vector<COLORREF>(custom, custom + 16)});
    // Unlike onMessageBox, this runs before the queue is read, so the callback can still supply
    // the choice for this very call.
    if (onColorChooser) {
        onColorChooser(colorChoosers.back());
    }
    if (colorChoices.empty()) {
        return false;
    }
    ColorChoice choice = std::move(colorChoices.front());
    colorChoices.erase(colorChoices.begin());
    // Edits to the custom colours are made before the cancel test, so they stay even when no
    // colour is chosen.
    if (choice.edit) {
        choice.edit(custom);
    }
    if (!choice.color) {
        return false;
    }
    *color = *choice.color;
    return true;
}

void HeadlessBackend::ClipCursor(const RECT* rect)
{
    if (rect == nullptr) {
        cursorClip.reset();
    } else {
        cursorClip = *rect;
    }
}

bool HeadlessBackend::WaveDeviceCaps(WAVEOUTCAPS* caps)
{
    if (waveCapsFail) {
        return false;
    }
    std::memset(caps, 0, sizeof *caps);
    // The last byte is left out of the copy and stays zero from the memset, which keeps the name
    // terminated.
    std::strncpy(caps->szPname, "Headless wave output", sizeof caps->szPname - 1);
    caps->wChannels = 1;
    caps->dwSupport = waveSupport;
    return true;
}

bool HeadlessBackend::PlayWave(const BYTE* image, std::size_t size)
{
    // Only the pointer is recorded, so the image must still exist when a test reads its bytes.
    sounds.push_back(SoundCall{now, image, size});
    return true;
}

bool HeadlessBackend::Help(HWND, const char* file, UINT command)
{
    helpCalls.push_back(HelpCall{file, command});
    return helpAvailable;
}
