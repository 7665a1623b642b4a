// Dialog mirrors: static texts as labels, edits as line edits, push buttons, a horizontal
// scroll bar whose every action is the core's to decide, and custom controls showing their
// pixels.
#include "platform/qt/qt_dialog.h"

#include "platform/platform.h"
#include "platform/qt/qt_window.h"

#include <QCloseEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <strings.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Below this the texts would not be legible; a dialog this cramped gets clipped texts instead.
constexpr int MinFontPixels = 8;
// Room a push button's frame and padding take from its text.
constexpr int ButtonPadding = 8;

// A scroll bar that also reports the end of each mouse or key action, as the classic control
// sends SB_ENDSCROLL when the button or key is let go.
class ControlScrollBar : public QScrollBar {
public:
    explicit ControlScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

    std::function<void()> onEnd;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        QScrollBar::mousePressEvent(event);
        if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
            pressed_ = true;
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QScrollBar::mouseReleaseEvent(event);
        if (pressed_ && (event->buttons() & (Qt::LeftButton | Qt::MiddleButton)) == 0) {
            pressed_ = false;
            End();
        }
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        QScrollBar::keyPressEvent(event);
        keyed_ = keyed_ || event->isAccepted();
    }

    void keyReleaseEvent(QKeyEvent* event) override
    {
        QScrollBar::keyReleaseEvent(event);
        if (keyed_ && !event->isAutoRepeat()) {
            keyed_ = false;
            End();
        }
    }

private:
    void End()
    {
        if (onEnd) {
            onEnd();
        }
    }

    bool pressed_ = false;
    bool keyed_ = false;
};

bool IsClass(const std::string& name, const char* wanted)
{
    return strcasecmp(name.c_str(), wanted) == 0;
}

QString FromCore(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The text as shown when '&' marks no mnemonic: "&&" stays one '&', a single '&' goes.
QString WithoutMnemonic(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        plain += text[i];
    }
    return plain;
}

Qt::Alignment StaticAlignment(DWORD style)
{
    switch (style & 0x3) {
        case SS_CENTER:
            return Qt::AlignHCenter | Qt::AlignTop;
        case SS_RIGHT:
            return Qt::AlignRight | Qt::AlignTop;
        default:
            return Qt::AlignLeft | Qt::AlignTop;
    }
}

QString untitledCaption;

int ScrollPosition(HWND bar)
{
    ScrollView view{0, 0, 0};
    GetScrollView(bar, &view);
    return view.pos;
}

}  // namespace

void SetUntitledCaption(const QString& caption)
{
    untitledCaption = caption;
}

QString CaptionOrUntitled(const QString& title)
{
    return title.isEmpty() ? untitledCaption : title;
}

void MakeFixedDialog(QDialog* dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (dialog->layout() != nullptr) {
        dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
    }
}

DialogMirror::DialogMirror(HWND dialog, PointerControl& pointer, QWidget* parent)
    : QDialog(parent), dialog_(dialog)
{
    WindowView view{};
    GetWindowView(dialog, &view);
    MakeFixedDialog(this);
    setWindowTitle(CaptionOrUntitled(FromCore(view.title)));
    setGeometry(view.rect.left, view.rect.top, view.clientWidth, view.clientHeight);
    setFixedSize(view.clientWidth, view.clientHeight);
    setEnabled(view.enabled);

    for (HWND child : GetChildWindows(dialog)) {
        WindowView control{};
        if (!GetWindowView(child, &control)) {
            continue;
        }
        Kind kind;
        if (IsClass(control.className, "STATIC")) {
            kind = Kind::Static;
        } else if (IsClass(control.className, "EDIT")) {
            kind = Kind::Edit;
        } else if (IsClass(control.className, "BUTTON")) {
            kind = Kind::Button;
        } else if (IsClass(control.className, "SCROLLBAR")) {
            kind = Kind::ScrollBar;
        } else if (control.ownPixels) {
            kind = Kind::Pixels;
        } else {
            continue;  // a built-in class the game never puts in a dialog
        }
        QWidget* widget = Build(control, kind, pointer);
        widget->setGeometry(control.rect.left, control.rect.top,
                            control.rect.right - control.rect.left,
                            control.rect.bottom - control.rect.top);
        controls_.push_back(Control{child, kind, control.style, widget});
    }

    LinkMnemonics();
    QWidget* previous = nullptr;
    for (const Control& control : controls_) {
        Refresh(control.hwnd);
        if ((control.style & WS_TABSTOP) != 0) {
            if (previous != nullptr) {
                QWidget::setTabOrder(previous, control.widget);
            }
            previous = control.widget;
        }
    }
    FitFont();
}

bool DialogMirror::Holds(HWND hwnd) const
{
    return hwnd == dialog_ || Find(hwnd) != nullptr;
}

QWidget* DialogMirror::ControlWidget(HWND control) const
{
    const Control* found = Find(control);
    return found != nullptr ? found->widget : nullptr;
}

const DialogMirror::Control* DialogMirror::Find(HWND hwnd) const
{
    if (hwnd == nullptr) {
        return nullptr;
    }
    for (const Control& control : controls_) {
        if (control.hwnd == hwnd) {
            return &control;
        }
    }
    return nullptr;
}

QWidget* DialogMirror::Build(const WindowView& view, Kind kind, PointerControl& pointer)
{
    const HWND hwnd = view.hwnd;
    const bool tabStop = (view.style & WS_TABSTOP) != 0;
    switch (kind) {
        case Kind::Static: {
            auto* label = new QLabel(this);
            label->setAlignment(StaticAlignment(view.style));
            label->setWordWrap(true);
            return label;
        }
        case Kind::Edit: {
            auto* line = new QLineEdit(this);
            line->setFrame((view.style & WS_BORDER) != 0);
            line->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
            QObject::connect(line, &QLineEdit::textEdited, this,
                             [this, hwnd, line](const QString& text) { Typed(hwnd, line, text); });
            return line;
        }
        case Kind::Button: {
            auto* button = new QPushButton(this);
            // Enter belongs to the dialog, never to a Qt default button.
            button->setAutoDefault(false);
            button->setDefault(false);
            button->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
            QObject::connect(button, &QPushButton::clicked, this, [this, hwnd] {
                InputButtonClick(hwnd);
                Fed();
            });
            return button;
        }
        case Kind::ScrollBar: {
            auto* bar = new ControlScrollBar(this);
            bar->setInvertedControls(false);
            bar->setSingleStep(1);
            // Its menu would move the thumb behind the core's back.
            bar->setContextMenuPolicy(Qt::NoContextMenu);
            bar->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
            QObject::connect(bar, &QAbstractSlider::actionTriggered, this,
                             [this, hwnd, bar](int action) { ScrollAction(hwnd, bar, action); });
            QObject::connect(bar, &QAbstractSlider::sliderMoved, this, [this, hwnd, bar](int pos) {
                Scrolled(hwnd, bar, SB_THUMBTRACK, pos);
            });
            QObject::connect(bar, &QAbstractSlider::sliderReleased, this, [this, hwnd, bar] {
                Scrolled(hwnd, bar, SB_THUMBPOSITION, bar->sliderPosition());
            });
            bar->onEnd = [this, hwnd, bar] {
                Scrolled(hwnd, bar, SB_ENDSCROLL, ScrollPosition(hwnd));
            };
            return bar;
        }
        case Kind::Pixels:
            break;
    }
    auto* pixels = new ClientView(hwnd, pointer, this);
    pixels->setFocusPolicy(Qt::NoFocus);
    return pixels;
}

// A text's mnemonic moves the focus to the tab stop after it, as the classic dialog manager
// does; a text with nothing after it shows its '&' marks as plain text.
void DialogMirror::LinkMnemonics()
{
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i].kind != Kind::Static) {
            continue;
        }
        QWidget* buddy = nullptr;
        for (std::size_t j = i + 1; j < controls_.size() && buddy == nullptr; ++j) {
            if ((controls_[j].style & WS_TABSTOP) != 0) {
                buddy = controls_[j].widget;
            }
        }
        static_cast<QLabel*>(controls_[i].widget)->setBuddy(buddy);
    }
}

// The dialog's controls were sized for its font; Qt's font is used as it is unless some text
// would not fit its control or a line would be taller than the font's character cell.
void DialogMirror::FitFont()
{
    const POINT units = GetDialogBaseUnits(dialog_);
    const auto fits = [this, units](const QFont& font) {
        const QFontMetrics metrics(font);
        if (metrics.height() > units.y) {
            return false;
        }
        for (const Control& control : controls_) {
            QString text;
            int room = control.widget->width();
            if (control.kind == Kind::Static) {
                text = static_cast<QLabel*>(control.widget)->text();
            } else if (control.kind == Kind::Button) {
                text = static_cast<QPushButton*>(control.widget)->text();
                room -= ButtonPadding;
            } else {
                continue;
            }
            if (metrics.horizontalAdvance(WithoutMnemonic(text)) > room) {
                return false;
            }
        }
        return true;
    };
    QFont font = this->font();
    if (fits(font)) {
        return;
    }
    for (int pixels = QFontInfo(font).pixelSize() - 1; pixels >= MinFontPixels; --pixels) {
        font.setPixelSize(pixels);
        if (fits(font) || pixels == MinFontPixels) {
            break;
        }
    }
    setFont(font);
}

void DialogMirror::Start()
{
    open();
    QWidget* focus = ControlWidget(GetFocus());
    if (focus == nullptr) {
        for (const Control& control : controls_) {
            if ((control.style & WS_TABSTOP) != 0 && control.widget->isEnabled()) {
                focus = control.widget;
                break;
            }
        }
    }
    if (focus != nullptr) {
        focus->setFocus(Qt::TabFocusReason);
        // As the classic dialog manager does: an edit given the focus has its whole text
        // selected, ready to be typed over.
        if (auto* line = qobject_cast<QLineEdit*>(focus)) {
            line->selectAll();
        }
    }
}

void DialogMirror::Refresh(HWND hwnd)
{
    WindowView view;
    if (!GetWindowView(hwnd, &view)) {
        return;
    }
    if (hwnd == dialog_) {
        setWindowTitle(CaptionOrUntitled(FromCore(view.title)));
        setEnabled(view.enabled);
        return;
    }
    const Control* control = Find(hwnd);
    if (control == nullptr) {
        return;
    }
    QWidget* widget = control->widget;
    widget->setEnabled(view.enabled);
    widget->setVisible(view.visible);
    switch (control->kind) {
        case Kind::Static: {
            auto* label = static_cast<QLabel*>(widget);
            const QString text = FromCore(view.title);
            label->setText(label->buddy() != nullptr ? text : WithoutMnemonic(text));
            break;
        }
        case Kind::Button:
            static_cast<QPushButton*>(widget)->setText(FromCore(view.title));
            break;
        case Kind::Edit:
            if (hwnd != feeding_) {
                SyncEdit(hwnd, static_cast<QLineEdit*>(widget));
            }
            break;
        case Kind::ScrollBar:
            if (hwnd != feeding_) {
                SyncScroll(hwnd, static_cast<QScrollBar*>(widget));
            }
            break;
        case Kind::Pixels:
            widget->update();
            break;
    }
}

void DialogMirror::Present(HWND control, const RECT& rect)
{
    const Control* found = Find(control);
    if (found != nullptr && found->kind == Kind::Pixels) {
        found->widget->update(
            QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
    }
}

void DialogMirror::Forget(HWND control)
{
    auto found = std::find_if(controls_.begin(), controls_.end(),
                              [control](const Control& c) { return c.hwnd == control; });
    if (found == controls_.end()) {
        return;
    }
    // Its signals must not reach the core any more; the widget goes with the dialog.
    found->widget->hide();
    found->widget->setEnabled(false);
    QObject::disconnect(found->widget, nullptr, this, nullptr);
    if (found->kind == Kind::ScrollBar) {
        static_cast<ControlScrollBar*>(found->widget)->onEnd = nullptr;
    }
    controls_.erase(found);
}

// The core may change the text back (a value clamped to its range); the line edit then shows
// the core's text, with the cursor kept where it was as far as the new text allows.
void DialogMirror::SyncEdit(HWND edit, QLineEdit* line)
{
    char text[1024] = "";
    GetWindowText(edit, text, sizeof text);
    const QString wanted = QString::fromUtf8(text);
    if (line->text() == wanted) {
        return;
    }
    const int cursor = line->cursorPosition();
    line->setText(wanted);
    line->setCursorPosition(std::min(cursor, static_cast<int>(wanted.size())));
}

// Qt's own position is only ever a proposal; the bar shows where the core put the thumb.
void DialogMirror::SyncScroll(HWND bar, QScrollBar* scroll)
{
    ScrollView view{0, 0, 0};
    if (!GetScrollView(bar, &view)) {
        return;
    }
    const QSignalBlocker blocker(scroll);
    scroll->setRange(view.minPos, std::max(view.minPos, view.maxPos));
    if (!scroll->isSliderDown()) {
        // Inside an action Qt sets the value from the slider position once the action's
        // signal returns, so both are set.
        scroll->setSliderPosition(view.pos);
        scroll->setValue(view.pos);
    }
}

void DialogMirror::ScrollAction(HWND bar, QScrollBar* scroll, int action)
{
    WPARAM code;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            code = SB_LINEUP;
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            code = SB_LINEDOWN;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = SB_PAGEUP;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = SB_PAGEDOWN;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = SB_TOP;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = SB_BOTTOM;
            break;
        default:
            // A drag reports through sliderMoved; any other move (the wheel) is not an action
            // the classic control knows, so the thumb goes back.
            if (!scroll->isSliderDown()) {
                SyncScroll(bar, scroll);
            }
            return;
    }
    Scrolled(bar, scroll, code, ScrollPosition(bar));
}

void DialogMirror::Scrolled(HWND bar, QScrollBar* scroll, WPARAM code, int position)
{
    QPointer<DialogMirror> self(this);
    const HWND outer = std::exchange(feeding_, bar);
    InputScroll(bar, code, position);
    if (self == nullptr) {
        return;
    }
    Fed();
    feeding_ = outer;
    if (Find(bar) != nullptr) {
        SyncScroll(bar, scroll);
    }
}

void DialogMirror::Typed(HWND edit, QLineEdit* line, const QString& text)
{
    QPointer<DialogMirror> self(this);
    const HWND outer = std::exchange(feeding_, edit);
    InputEditText(edit, text.toUtf8().constData());
    if (self == nullptr) {
        return;
    }
    Fed();
    feeding_ = outer;
    if (Find(edit) != nullptr) {
        SyncEdit(edit, line);
    }
}

void DialogMirror::Fed()
{
    if (onInput) {
        onInput();
    }
}

HWND DialogMirror::FocusedControl() const
{
    QWidget* focused = focusWidget();
    for (const Control& control : controls_) {
        if (control.widget == focused) {
            return control.hwnd;
        }
    }
    return dialog_;
}

void DialogMirror::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool plain = modifiers == Qt::NoModifier ||
                       (modifiers == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        InputKey(FocusedControl(), VK_RETURN);
        Fed();
        return;
    }
    if (plain && event->key() == Qt::Key_Escape) {
        InputKey(FocusedControl(), VK_ESCAPE);
        Fed();
        return;
    }
    event->ignore();
}

void DialogMirror::closeEvent(QCloseEvent* event)
{
    // The close button is the core's WM_CLOSE, which a dialog turns into Cancel.
    event->ignore();
    InputClose(dialog_);
    Fed();
}

void DialogMirror::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    if (isVisible()) {
        const QPoint origin = mapToGlobal(QPoint(0, 0));
        InputMove(dialog_, origin.x(), origin.y());
    }
}
