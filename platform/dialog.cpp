// Modal dialogs built from templates, their controls, message boxes, the colour chooser and
// procedure instances. The core runs every modal loop; the backend only mirrors it.
#include "platform/core.h"

#include <strings.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

using namespace core;

namespace {

// Builds modal dialogs from the templates of the resource script, runs them, and turns backend
// input into the messages their procedures expect. DialogBox creates the window and its controls,
// installs the procedure, sends WM_INITDIALOG and stays in RunModalLoop until EndDialog marks the
// window or the window is gone. The Input functions send their messages to the dialog or to a
// control's parent, where DialogWindowProc offers them to the installed procedure first. Dialogs,
// message boxes and the colour chooser share modalDepth in State, which each raises while it is
// open.
const DialogTemplate* FindTemplate(const char* name)
{
    const ResourceScript* script = S().resources;
    if (script == nullptr || name == nullptr) {
        return nullptr;
    }
    for (const DialogTemplate& t : script->dialogs) {
        if (strcasecmp(t.name, name) == 0) {
            return &t;
        }
    }
    return nullptr;
}

// Average character width and height of a dialog's font: the system font unless the template
// names one, whose size scales the classic 8-point figures.
POINT BaseUnits(const DialogTemplate& t)
{
    if (t.fontName == nullptr || t.fontSize <= 0) {
        return POINT{8, 16};
    }
    // A 12-point font gives 9 by 20: 6 * 12 / 8 is 9, and 13 * 12 / 8 is 19.5, which MulDiv rounds
    // up.
    return POINT{MulDiv(6, t.fontSize, 8), MulDiv(13, t.fontSize, 8)};
}

// The low word carries only the low 16 bits of the control's key, so a receiver cannot count on
// getting the whole handle back; the notification code is in the high word.
LPARAM ControlParam(HWND control, WORD notification)
{
    return MAKELPARAM(static_cast<WORD>(Key(control) & 0xFFFF), notification);
}

// Climbs from the window itself through its parents to the nearest one with a dialog procedure, so
// a key typed in a control finds the dialog around it.
HWND DialogOf(HWND hwnd)
{
    for (Window* window = FindWindow(hwnd); window != nullptr;
         window = FindWindow(window->parent)) {
        if (window->dialogProc != nullptr) {
            return window->handle;
        }
    }
    return nullptr;
}

bool IsEdit(const Window* window)
{
    return strcasecmp(window->className.c_str(), "EDIT") == 0;
}

// Runs messages until the dialog ends; ticks are never posted here.
void RunModalLoop(HWND dialog)
{
    for (;;) {
        // Looked up afresh on each turn, because the message just dispatched may have ended or
        // destroyed the dialog and an older pointer would then dangle.
        Window* window = FindWindow(dialog);
        if (window == nullptr || window->dialogEnded) {
            return;
        }
        MSG msg;
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
            // The events PeekMessage pumped may have ended the dialog: look again before waiting.
            window = FindWindow(dialog);
            if (window == nullptr || window->dialogEnded) {
                return;
            }
            S().backend->Pump(true, MsUntilNextTimer());
            continue;
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // leave it for the outer loop
            return;
        }
        DispatchMessage(&msg);
    }
}

}  // namespace

namespace core {

// The procedure has the first say. When it returns nonzero the sender gets plain TRUE, not the
// procedure's own value; otherwise the default handling runs. The same holds for a window of this
// class that has no procedure yet.
LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = FindWindow(hwnd);
    if (window != nullptr && window->dialogProc != nullptr &&
        window->dialogProc(hwnd, message, wParam, lParam)) {
        return TRUE;
    }
    switch (message) {
        case WM_CLOSE:
            // Closing only sends the Cancel command, so the procedure decides whether the dialog
            // really ends.
            SendMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace core

// Blocks until the dialog is over and returns the value given to EndDialog. It returns -1 when the
// template, the procedure or the window is missing, or when the window was destroyed before its
// result was read.
int DialogBox(HINSTANCE instance, const char* templateName, HWND parent, DLGPROC proc)
{
    const DialogTemplate* t = FindTemplate(templateName);
    if (t == nullptr || proc == nullptr) {
        return -1;
    }
    const POINT units = BaseUnits(*t);
    // Template units are quarters of the base width and eighths of the base height: with base
    // units 8 by 16, a cx of 100 becomes 200 pixels and a cy of 50 becomes 100.
    RECT frame{0, 0, MulDiv(t->cx, units.x, 4), MulDiv(t->cy, units.y, 8)};
    // WS_VISIBLE is removed so that WM_INITDIALOG can fill the controls before ShowWindow brings
    // the dialog up.
    const DWORD style = (t->style | WS_POPUP) & ~WS_VISIBLE;
    AdjustWindowRect(&frame, style, FALSE);
    POINT origin{MulDiv(t->x, units.x, 4), MulDiv(t->y, units.y, 8)};
    ClientToScreen(parent, &origin);
    // The template gives the place of the client area. AdjustWindowRect has moved the frame's left
    // and top outwards from 0, so adding them yields the outer corner that CreateWindow wants.
    HWND dialog = CreateWindow(DialogClass, t->caption, style, origin.x + frame.left,
                               origin.y + frame.top, frame.right - frame.left,
                               frame.bottom - frame.top, parent, nullptr, instance, nullptr);
    if (dialog == nullptr) {
        return -1;
    }
    FindWindow(dialog)->dialogUnits = units;

    for (const DialogItemTemplate& item : t->items) {
        CreateWindow(item.className, item.text, item.style | WS_CHILD | WS_VISIBLE,
                     MulDiv(item.x, units.x, 4), MulDiv(item.y, units.y, 8),
                     MulDiv(item.cx, units.x, 4), MulDiv(item.cy, units.y, 8), dialog,
                     reinterpret_cast<HMENU>(static_cast<std::intptr_t>(item.id)), instance,
                     nullptr);
    }
    // Installed only after the controls exist, so the procedure is not called for messages sent
    // while they are being created.
    FindWindow(dialog)->dialogProc = proc;

    HWND firstTabStop = nullptr;
    for (HWND child : FindWindow(dialog)->children) {
        if (FindWindow(child)->style & WS_TABSTOP) {
            firstTabStop = child;
            break;
        }
    }
    // A nonzero answer asks for the focus to go to the first tab stop; a procedure that has set
    // the focus itself answers zero.
    if (SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop), 0)) {
        SetFocus(firstTabStop);
    }

    State& s = S();
    // An owner that was already disabled, perhaps by an outer dialog, must stay so afterwards;
    // only one disabled here is enabled again.
    const bool ownerWasEnabled = IsWindow(parent) && FindWindow(parent)->enabled;
    if (ownerWasEnabled) {
        EnableWindow(parent, FALSE);
    }
    ++s.modalDepth;
    // The procedure may have called EndDialog or destroyed the window during WM_INITDIALOG; the
    // loop and both backend notices are then skipped.
    if (IsWindow(dialog) && !FindWindow(dialog)->dialogEnded) {
        ShowWindow(dialog, SW_SHOW);
        s.backend->DialogStarted(dialog);
        RunModalLoop(dialog);
        if (IsWindow(dialog)) {
            s.backend->DialogEnded(dialog);
        }
    }
    --s.modalDepth;
    if (ownerWasEnabled && IsWindow(parent)) {
        EnableWindow(parent, TRUE);
    }
    // The result lives in the window's record, so it has to be read before DestroyWindow.
    Window* window = FindWindow(dialog);
    const int result = window != nullptr ? window->dialogResult : -1;
    DestroyWindow(dialog);
    return result;
}

// Only marks the window. RunModalLoop sees the mark on its next turn and DialogBox destroys the
// window, so the procedure can still use its controls after this call.
BOOL EndDialog(HWND dialog, int result)
{
    Window* window = FindWindow(dialog);
    if (window == nullptr || window->dialogProc == nullptr) {
        return FALSE;
    }
    window->dialogEnded = true;
    window->dialogResult = result;
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    Window* window = FindWindow(dialog);
    if (window == nullptr) {
        return nullptr;
    }
    // Searches direct children only; if several share an id, the first one wins.
    for (HWND child : window->children) {
        if (FindWindow(child)->id == id) {
            return child;
        }
    }
    return nullptr;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text)
{
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr || !SetWindowText(control, text)) {
        return FALSE;
    }
    // An edit reports every change of its text, also one made by the program.
    if (IsEdit(FindWindow(control))) {
        SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), ControlParam(control, EN_CHANGE));
    }
    return TRUE;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    char text[16];
    // The same 32 bits are printed either way: 0xFFFFFFFF gives -1 when signed and 4294967295
    // otherwise.
    if (isSigned) {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    } else {
        std::snprintf(text, sizeof text, "%u", value);
    }
    return SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size)
{
    return static_cast<UINT>(GetWindowText(GetDlgItem(dialog, id), buffer, size));
}

// Zero is returned both for a real 0 and for failure, so only translated tells them apart. It is
// cleared first, which lets every early return count as failure.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    if (translated != nullptr) {
        *translated = FALSE;
    }
    char text[64] = "";
    if (GetDlgItem(dialog, id) == nullptr) {
        return 0;
    }
    GetDlgItemText(dialog, id, text, sizeof text);
    // Blanks around the number are allowed; anything else makes the text untranslatable.
    const char* p = text;
    while (*p == ' ') {
        ++p;
    }
    bool negative = false;
    if (isSigned && *p == '-') {
        negative = true;
        ++p;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
        return 0;
    }
    unsigned long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        value = value * 10 + static_cast<unsigned>(*p - '0');
        // Checked after each digit, so value is at most 4294967295 before the next multiplication
        // and cannot wrap, however long the number is.
        if (value > 0xFFFFFFFFULL) {
            return 0;
        }
    }
    while (*p == ' ') {
        ++p;
    }
    if (*p != '\0') {
        return 0;
    }
    // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not.
    if (isSigned && value > (negative ? 0x80000000ULL : 0x7FFFFFFFULL)) {
        return 0;
    }
    if (translated != nullptr) {
        *translated = TRUE;
    }
    const std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    // Negating in unsigned arithmetic avoids signed overflow: "-5" returns 4294967291, which reads
    // as -5 once cast to int.
    return negative ? 0u - magnitude : magnitude;
}

int SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr || bar != SB_CTL) {
        return FALSE;
    }
    window->scrollMin = minPos;
    window->scrollMax = maxPos;
    // std::clamp needs its lower bound not to exceed the upper, so a reversed range collapses to
    // minPos: 10 to 5 puts the position at 10.
    window->scrollPos = std::clamp(window->scrollPos, minPos, std::max(minPos, maxPos));
    S().backend->WindowChanged(hwnd);
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr || bar != SB_CTL) {
        return 0;
    }
    // The caller gets the old position, while the new one is held within the range: 120 in a range
    // of 0 to 100 is stored as 100.
    const int previous = window->scrollPos;
    window->scrollPos =
        std::clamp(pos, window->scrollMin, std::max(window->scrollMin, window->scrollMax));
    S().backend->WindowChanged(hwnd);
    return previous;
}

int GetScrollPos(HWND hwnd, int bar)
{
    Window* window = FindWindow(hwnd);
    return window != nullptr && bar == SB_CTL ? window->scrollPos : 0;
}

bool GetScrollView(HWND scrollBar, ScrollView* view)
{
    Window* window = FindWindow(scrollBar);
    if (window == nullptr || view == nullptr) {
        return false;
    }
    *view = ScrollView{window->scrollMin, window->scrollMax, window->scrollPos};
    return true;
}

POINT GetDialogBaseUnits(HWND dialog)
{
    Window* window = FindWindow(dialog);
    return window != nullptr ? window->dialogUnits : POINT{8, 16};
}

// --- Input a backend feeds to dialogs ---

void InputKey(HWND hwnd, WPARAM virtualKey)
{
    HWND dialog = DialogOf(hwnd);
    if (dialog == nullptr) {
        return;
    }
    // Enter and Escape stand for IDOK and IDCANCEL whichever control has the focus, and no
    // matching button needs to exist.
    if (virtualKey == VK_RETURN) {
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    } else if (virtualKey == VK_ESCAPE) {
        SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

void InputEditText(HWND edit, const char* text)
{
    Window* window = FindWindow(edit);
    if (window == nullptr || !IsEdit(window)) {
        return;
    }
    // The text is stored before the message goes out, so a procedure that reacts to EN_CHANGE
    // finds the new text in place.
    window->title = text != nullptr ? text : "";
    SendMessage(window->parent, WM_COMMAND, static_cast<WPARAM>(window->id),
                ControlParam(edit, EN_CHANGE));
}

void InputButtonClick(HWND button)
{
    Window* window = FindWindow(button);
    if (window == nullptr || !window->enabled) {
        return;
    }
    SendMessage(window->parent, WM_COMMAND, static_cast<WPARAM>(window->id),
                ControlParam(button, BN_CLICKED));
}

void InputScroll(HWND scrollBar, WPARAM code, int position)
{
    Window* window = FindWindow(scrollBar);
    if (window == nullptr) {
        return;
    }
    // The scroll bar's own position does not move here; the receiver has to call SetScrollPos.
    // Only 16 bits of the position travel, so 70000 would arrive as 4464.
    SendMessage(
        window->parent, WM_HSCROLL, code,
        MAKELPARAM(static_cast<WORD>(position), static_cast<WORD>(Key(scrollBar) & 0xFFFF)));
}

// --- Message boxes and the colour chooser ---

int MessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    State& s = S();
    ++s.modalDepth;
    const int answer = s.backend->MessageBox(owner, text != nullptr ? text : "",
                                             caption != nullptr ? caption : "Error", type);
    --s.modalDepth;
    return answer;
}

// The low four bits of type hold the button set, so icon and default-button flags above them must
// be masked off before comparing.
int MessageBoxDismissAnswer(UINT type)
{
    // Yes or No: the user must say which.
    return (type & 0xF) == MB_YESNO ? 0 : IDOK;
}

BOOL ChooseColor(CHOOSECOLOR* cc)
{
    if (cc == nullptr || cc->lpCustColors == nullptr) {
        return FALSE;
    }
    // A stand-in window lets the hook retitle the chooser as it would the real dialog.
    HWND chooser = CreateWindow(DialogClass, "Color", WS_POPUP | WS_CAPTION, CW_USEDEFAULT,
                                CW_USEDEFAULT, 0, 0, cc->hwndOwner, nullptr, nullptr, nullptr);
    if (chooser == nullptr) {
        return FALSE;
    }
    // The hook runs before the flags and rgbResult are read for the starting colour, so changes it
    // makes to the structure still count.
    if ((cc->Flags & CC_ENABLEHOOK) && cc->lpfnHook != nullptr) {
        cc->lpfnHook(chooser, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(cc));
    }
    COLORREF color = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : RGB(0, 0, 0);
    State& s = S();
    ++s.modalDepth;
    const bool chosen = s.backend->ChooseColor(cc->hwndOwner, chooser, &color, cc->lpCustColors);
    --s.modalDepth;
    DestroyWindow(chooser);
    if (!chosen) {
        return FALSE;
    }
    // Written only after a choice, so a cancelled chooser leaves the caller's rgbResult as it was.
    cc->rgbResult = color;
    return TRUE;
}

// The address comes back unchanged. Only the counter moves, and GetPlatformCounts reports it, so
// calls without a matching FreeProcInstanceRaw show up there.
void* MakeProcInstanceRaw(void* proc, HINSTANCE)
{
    ++S().procInstances;
    return proc;
}

void FreeProcInstanceRaw(void*)
{
    --S().procInstances;
}
