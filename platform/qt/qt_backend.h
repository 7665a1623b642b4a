// The real backend: each top-level core window shown as a Qt window with its menu bar, Qt's
// events fed back into the core, and the desktop's clock, cursor, message boxes, colour
// chooser, sound and help.
#pragma once

#include "platform/backend.h"
#include "platform/qt/qt_pointer.h"
#include "platform/qt/qt_wave_device.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTextBrowser>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

class DialogMirror;
class MotionShortcut;
class NativeDestroyWatch;
class QDialog;
class QMainWindow;
class QWidget;
class QtWindow;

// Needs a QApplication for its whole life. The backend owns the native windows it creates;
// the core owns everything they show.
class QtBackend : public Backend {
public:
    // The sound probe, when the program started one before Qt (see qt_wave_device.h).
    explicit QtBackend(SoundProbe soundProbe = {});
    ~QtBackend() override;
    QtBackend(const QtBackend&) = delete;
    QtBackend& operator=(const QtBackend&) = delete;

    // The native window of a top-level core window and the widget that shows its client
    // area; null when the core window has no native view.
    QMainWindow* TopLevelWidget(HWND hwnd) const;
    QWidget* ClientWidget(HWND hwnd) const;
    // The native view of a modal dialog while its loop runs; null otherwise.
    QDialog* DialogWidget(HWND dialog) const;
    // The widget that shows a control of an open dialog.
    QWidget* ControlWidget(HWND control) const;
    // The help window while it is open.
    QTextBrowser* HelpWindow() const { return help_; }

    // The user or the system wants the window gone (a close from outside, a signal): a box or
    // the colour chooser open over it is answered as Cancel or No, every later one at once, and
    // the core closes the window as its close button would.
    void CloseRequested(HWND hwnd);
    // The same for every top-level window, after the display's latest news (a resize) is in;
    // with no window left, the program's loop is told to quit.
    void CloseAll();
    // The display is gone and the process ends now: sizes still settling are reported, and the
    // windows keep what they must (WM_ENDSESSION).
    void EndSession();

    DWORD Now() override;
    void Pump(bool wait, int timeoutMs) override;
    void Doze(int ms) override;

    void WindowCreated(HWND hwnd) override;
    void WindowDestroyed(HWND hwnd) override;
    void WindowChanged(HWND hwnd) override;
    void ShowWindow(HWND hwnd, int cmdShow) override;
    void Present(HWND hwnd, const RECT& rect) override;
    bool SharesShownPixels() override;
    void PixelsToChange() override;
    void SetFullScreen(HWND hwnd, bool fullScreen) override;
    UINT Dpi(HWND hwnd) override;

    void DialogStarted(HWND dialog) override;
    void DialogEnded(HWND dialog) override;
    int MessageBox(HWND owner, const char* text, const char* caption, UINT type) override;
    bool ChooseColor(HWND owner, HWND chooser, COLORREF* color, COLORREF custom[16]) override;

    void SetCapture(HWND hwnd) override;
    void SetCursorVisible(bool visible) override;
    void SetCursorPos(int x, int y) override;
    POINT GetCursorPos() override;
    void ClipCursor(const RECT* rect) override;
    void SetWaitCursor(bool wait) override;

    UINT WaveDeviceCount() override;
    bool WaveDeviceCaps(WAVEOUTCAPS* caps) override;
    bool PlayWave(const BYTE* image, std::size_t size) override;
    void StopWave() override;
    void PrepareWave(bool on) override;

    bool Help(HWND owner, const char* file, UINT command) override;

    RECT WorkArea() override;
    std::string ConfigDirectory() override;
    DWORD WinFlags() override;

private:
    QtWindow* Find(HWND hwnd) const;
    // The open dialog that shows hwnd (the dialog or one of its controls), innermost first.
    DialogMirror* FindDialog(HWND hwnd) const;
    QWidget* DialogParent(HWND owner) const;
    static void Reactivate(QWidget* window);
    // The top-level window under owner (owner itself, or the one a dialog of it sits over).
    QtWindow* OwnerWindow(HWND owner) const;
    // The core window whose native window has this X11 id; null when none.
    HWND WindowOfNativeId(WId id) const;
    void BuryDeadWindows();

    QElapsedTimer clock_;
    QMetaObject::Connection activation_;
    QTimer wakeTimer_;  // ends a Pump that waits with a timeout
    PointerControl pointer_;
    std::map<HWND, std::unique_ptr<QtWindow>> windows_;
    // Windows the core destroyed; deleted at the next pump, never inside their own handlers.
    std::vector<std::unique_ptr<QtWindow>> dead_;
    // Open dialogs, innermost last. Qt owns them through their parent window, which may go
    // first; ended ones wait in deadDialogs_ like dead windows.
    std::vector<QPointer<DialogMirror>> dialogs_;
    std::vector<QPointer<DialogMirror>> deadDialogs_;
    bool dialogInput_ = false;  // a dialog fed input to the core since the last wait
    // The windows held still by each open dialog's loop.
    std::map<HWND, QPointer<QtWindow>> heldByDialog_;
    std::unique_ptr<NativeDestroyWatch> destroyWatch_;
    std::unique_ptr<MotionShortcut> motion_;
    QMetaObject::Connection passes_;
    QPointer<QWidget> captured_;
    // Message boxes and the colour chooser while they run, innermost last.
    std::vector<QPointer<QDialog>> boxes_;
    bool closing_ = false;  // a close was asked for: boxes are answered without being shown
    std::unique_ptr<WaveDevice> wave_;
    QPointer<QTextBrowser> help_;
};
