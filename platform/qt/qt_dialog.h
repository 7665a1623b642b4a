// The native view of a modal dialog while the core runs its loop: a window-modal QDialog with
// one Qt widget per control at the control's rectangle. Edits, clicks, scroll actions, Enter,
// Escape and closing go to the core; what the core changes is shown again.
#pragma once

#include "platform/backend.h"

#include <QDialog>

#include <functional>
#include <vector>

class PointerControl;
class QLineEdit;
class QScrollBar;

// The title of a dialog, message box or colour chooser whose own is empty: the program's name
// (Qt would show the binary's).
void SetUntitledCaption(const QString& caption);
QString CaptionOrUntitled(const QString& title);
// A title bar with a close button only, and a size the window manager may not change: no
// minimise or maximise for a dialog.
void MakeFixedDialog(QDialog* dialog);

class DialogMirror : public QDialog {
public:
    // Builds the widgets hidden; Start shows them.
    DialogMirror(HWND dialog, PointerControl& pointer, QWidget* parent);

    HWND Dialog() const { return dialog_; }
    // The dialog itself or one of its controls.
    bool Holds(HWND hwnd) const;
    // The widget that shows a control; null for a control without one.
    QWidget* ControlWidget(HWND control) const;

    // Opens the dialog window-modally, without a nested event loop, and gives the focus to
    // the control the core focused (else the first tab stop).
    void Start();
    // Reads the window's state again from the core: title, text, scroll range and position,
    // enabled and visible.
    void Refresh(HWND hwnd);
    // A control with its own pixels drew inside rect.
    void Present(HWND control, const RECT& rect);
    // The core destroyed a control while the dialog is up.
    void Forget(HWND control);

    // Called after each input fed to the core, which may have ended the dialog or queued a
    // message after the loop last looked.
    std::function<void()> onInput;

    // The core decides when the dialog ends; Qt's own ways of ending it are turned into input.
    void accept() override {}
    void reject() override {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    enum class Kind { Static, Edit, Button, ScrollBar, Pixels };
    struct Control {
        HWND hwnd;
        Kind kind;
        DWORD style;
        QWidget* widget;
    };

    const Control* Find(HWND hwnd) const;
    QWidget* Build(const WindowView& view, Kind kind, PointerControl& pointer);
    void LinkMnemonics();
    void FitFont();
    void SyncEdit(HWND edit, QLineEdit* line);
    void SyncScroll(HWND bar, QScrollBar* scroll);
    void ScrollAction(HWND bar, QScrollBar* scroll, int action);
    void Typed(HWND edit, QLineEdit* line, const QString& text);
    void Scrolled(HWND bar, QScrollBar* scroll, WPARAM code, int position);
    HWND FocusedControl() const;
    void Fed();

    HWND dialog_;
    std::vector<Control> controls_;  // in the core's order, which is the tab order
    // The control whose input the core is handling: its echo is shown once the core is done.
    HWND feeding_ = nullptr;
};
