// A backend with no display: a virtual clock that only tests move, scripted user actions and
// answers, and a record of everything the program asked of the platform.
#pragma once

#include "platform/backend.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Thrown when the program waits for input and the script has nothing left to give it.
class HeadlessStall : public std::runtime_error {
public:
    HeadlessStall() : std::runtime_error("the program waits for input that the script never gives")
    {
    }
};

class HeadlessBackend : public Backend {
public:
    struct MessageBoxCall {
        HWND owner;
        std::string text;
        std::string caption;
        UINT type;
        int answer;
        int dismissalsIgnored;  // DismissBox answers the box did not take
    };
    struct SoundCall {
        DWORD time;
        const BYTE* image;
        std::size_t size;
    };
    struct HelpCall {
        std::string file;
        UINT command;
    };
    struct ColorChoice {
        std::optional<COLORREF> color;               // nullopt: the user cancels
        std::function<void(COLORREF* custom)> edit;  // changes the user makes to the custom colours
    };
    struct ColorChooserCall {
        std::string title;
        COLORREF initial;
        std::vector<COLORREF> customBefore;
    };

    // --- Settings a test makes before it runs the program ---
    std::string configDirectory;  // empty: profile calls fail instead of touching a shared place
    DWORD winFlags = WF_PMODE | WF_CPU386;
    UINT waveDevices = 1;  // answered at once, unless AnswerWaveDevicesAt says otherwise
    DWORD waveSupport = WAVECAPS_VOLUME;
    bool waveCapsFail = false;
    bool helpAvailable = true;
    int screenWidth = 1024;
    int screenHeight = 768;
    UINT dpi = 96;

    // --- The clock and the script ---
    DWORD now = 0;
    // Runs action when the virtual clock reaches time (in order of time, then of scheduling).
    void At(DWORD time, std::function<void()> action);
    void After(DWORD delay, std::function<void()> action) { At(now + delay, std::move(action)); }
    bool HasPendingActions() const { return !actions_.empty(); }
    // The wave output known late, as a probe of the sound server answers: no device until
    // time, then devices, and the windows told (WM_DEVICECHANGE).
    void AnswerWaveDevicesAt(DWORD time, UINT devices);

    // --- Scripted answers; when none is queued, OK and No are answered ---
    // An answer of DismissBox is the user pressing Escape or the close button: the box answers
    // as MessageBoxDismissAnswer says, or stays open for the next answer when that is 0.
    static constexpr int DismissBox = -1;
    std::vector<int> messageBoxAnswers;
    std::vector<ColorChoice> colorChoices;
    // Called while a message box is open (after it is recorded, before it answers).
    std::function<void(const MessageBoxCall&)> onMessageBox;
    // Called while the colour chooser is open (after it is recorded, before it answers). Like
    // onMessageBox, it may act on the owner as a window manager would, resizing it for one.
    std::function<void(const ColorChooserCall&)> onColorChooser;
    // Called when a modal dialog has been shown, before its loop runs: the user's turn. Left
    // unset, the user's actions come from the script (At, After) while the dialog's loop waits.
    std::function<void(HWND dialog)> onDialog;

    // --- What the program asked for ---
    std::vector<MessageBoxCall> messageBoxes;
    std::vector<SoundCall> sounds;
    int soundStops = 0;
    std::vector<bool> wavePrepares;  // PrepareSound calls: true for on
    std::vector<HelpCall> helpCalls;
    std::vector<ColorChooserCall> colorChoosers;
    std::vector<HWND> dialogsShown;
    bool cursorVisible = true;
    POINT cursorPos{0, 0};
    std::optional<RECT> cursorClip;
    HWND capture = nullptr;
    bool waitCursor = false;
    int presents = 0;
    // Shown bitmaps asked into shared memory, as a display that reads them there does; called
    // each time the core is about to change such pixels.
    bool sharesShownPixels = false;
    std::function<void()> onPixelsToChange;
    int waits = 0;  // pumps that slept: each one wakes the program once

    // --- Window operations a user does through the window manager ---
    void Maximize(HWND hwnd);
    void Minimize(HWND hwnd);
    void Restore(HWND hwnd);
    void ResizeClient(HWND hwnd, int width, int height);
    // Another program's window takes the focus (false) or the program gets it back.
    void Activate(HWND hwnd, bool active) { InputActivate(hwnd, active); }
    void MoveWindow(HWND hwnd, int x, int y) { InputMove(hwnd, x, y); }

    // Backend.
    DWORD Now() override { return now; }
    void Pump(bool wait, int timeoutMs) override;
    void WindowCreated(HWND) override {}
    void WindowDestroyed(HWND hwnd) override;
    void WindowChanged(HWND) override {}
    void ShowWindow(HWND hwnd, int cmdShow) override;
    void Present(HWND, const RECT&) override { ++presents; }
    bool SharesShownPixels() override { return sharesShownPixels; }
    void PixelsToChange() override
    {
        if (onPixelsToChange) {
            onPixelsToChange();
        }
    }
    void SetFullScreen(HWND hwnd, bool fullScreen) override;
    UINT Dpi(HWND) override { return dpi; }
    void DialogStarted(HWND dialog) override;
    void DialogEnded(HWND) override {}
    int MessageBox(HWND owner, const char* text, const char* caption, UINT type) override;
    bool ChooseColor(HWND owner, HWND chooser, COLORREF* color, COLORREF custom[16]) override;
    void SetCapture(HWND hwnd) override { capture = hwnd; }
    void SetCursorVisible(bool visible) override { cursorVisible = visible; }
    void SetCursorPos(int x, int y) override { cursorPos = POINT{x, y}; }
    POINT GetCursorPos() override { return cursorPos; }
    void ClipCursor(const RECT* rect) override;
    void SetWaitCursor(bool wait) override { waitCursor = wait; }
    UINT WaveDeviceCount() override { return waveDevices; }
    bool WaveDeviceCaps(WAVEOUTCAPS* caps) override;
    bool PlayWave(const BYTE* image, std::size_t size) override;
    void StopWave() override { ++soundStops; }
    void PrepareWave(bool on) override { wavePrepares.push_back(on); }
    bool Help(HWND owner, const char* file, UINT command) override;
    RECT WorkArea() override { return RECT{0, 0, screenWidth, screenHeight}; }
    std::string ConfigDirectory() override { return configDirectory; }
    DWORD WinFlags() override { return winFlags; }

private:
    struct Action {
        DWORD time;
        std::uint64_t order;
        std::function<void()> run;
    };
    bool RunDue();  // whether any action ran
    std::vector<Action> actions_;
    std::uint64_t nextOrder_ = 0;
    struct Placement {
        HWND hwnd;
        int width;
        int height;
    };
    std::vector<Placement> normalSizes_;
    // The client size and state a window had before it went full screen.
    struct FullScreenReturn {
        HWND hwnd;
        int width;
        int height;
        bool maximized;
    };
    std::vector<FullScreenReturn> fullScreenReturns_;
};
