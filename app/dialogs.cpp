// The About box, the opponent options, the view-angle dialog with its live preview control and
// the mouse speed.
#include "app/app.h"
#include "colors/color_scheme.h"
#include "opponent/opponent.h"
#include "render/render.h"
#include "settings/settings.h"

#include <algorithm>
#include <new>

namespace {

// Upper end of the range; the edit, the scroll bar and the scroll codes all stop here, and at 0
// below.
constexpr int MaxDialogAngle = 90;

// The dialog procedures below compare the whole wParam with a control's id, so the notification
// code is taken from the high word of lParam.
WORD Notification(LPARAM lParam)
{
    return HIWORD(static_cast<std::uintptr_t>(lParam));
}

// Both values are checked before either is kept: a refusal leaves the opponent and the file as
// they were, so that Cancel still cancels.
void RunOpponentOk(Opponent& computerOpponent, HWND hDlg)
{
    // SetOppQuickness stores an accepted value at once, before the aggressiveness has been looked
    // at, so the old one is kept for putting back.
    const int oldQuickness = computerOpponent.quickness;
    BOOL translated = FALSE;
    const int quickness = static_cast<int>(GetDlgItemInt(hDlg, IDC_QUICKNESS, &translated, FALSE));
    // The translation is tested first, so text that is no number never reaches the setter. A
    // refusal returns without EndDialog, which leaves the dialog open for another try.
    if (!translated || !SetOppQuickness(&computerOpponent, quickness)) {
        MessageBox(hDlg, "Quickness must be between 1 and 100.", nullptr, MB_OK);
        return;
    }
    const int aggression =
        static_cast<int>(GetDlgItemInt(hDlg, IDC_AGGRESSIVENESS, &translated, FALSE));
    if (!translated || !SetOppAggression(&computerOpponent, aggression)) {
        // With 50 in force, 70 accepted and the aggressiveness refused, the opponent already has
        // 70 here and goes back to 50.
        SetOppQuickness(&computerOpponent, oldQuickness);
        MessageBox(hDlg, "Aggressiveness must be between 1 and 100.", nullptr, MB_OK);
        return;
    }
    WriteIntSetting("OppQuickness", quickness);
    WriteIntSetting("OppAggression", aggression);
    EndDialog(hDlg, 1);
}

// The edit's text changed, typed or set by the program.
void TakeAngleEdit(AngleDialogState& dialog, HWND hDlg)
{
    BOOL translated = FALSE;
    // Read as signed, so that a negative number arrives as one and can be brought up to 0.
    const auto value =
        static_cast<std::int32_t>(GetDlgItemInt(hDlg, IDC_ANGLE_EDIT, &translated, TRUE));
    // An emptied edit has no number yet; the last angle stands and the text is left for the user
    // to finish.
    if (!translated) {
        return;
    }
    if (value < 0) {
        dialog.angle = 0;
        SetDlgItemInt(hDlg, IDC_ANGLE_EDIT, 0, TRUE);
    } else if (value > MaxDialogAngle) {
        dialog.angle = MaxDialogAngle;
        // Setting the text raises EN_CHANGE again and re-enters this function. Typing 95 stores 90
        // and writes 90; the nested call reads 90, takes the branch below and writes nothing, so
        // the recursion ends there.
        SetDlgItemInt(hDlg, IDC_ANGLE_EDIT, MaxDialogAngle, TRUE);
    } else {
        dialog.angle = static_cast<std::int16_t>(value);
    }
    // Null while InitAngleDialog fills the edit for the first time.
    if (dialog.scroll != nullptr) {
        SetScrollPos(dialog.scroll, SB_CTL, dialog.angle, TRUE);
    }
    if (dialog.previewLive) {
        InvalidateRect(dialog.preview, nullptr, FALSE);
    }
}

// The angle a scroll action leads to; false for the codes that change nothing.
bool ScrolledAngle(WPARAM code, LPARAM lParam, int a, int* result)
{
    switch (code) {
        case SB_LINEUP:
            *result = std::max(a - 1, 0);
            return true;
        case SB_LINEDOWN:
            *result = std::min(a + 1, MaxDialogAngle);
            return true;
        // Pages stop at multiples of ten. Going up, 37 loses 36 % 10 + 1 = 7 and lands on 30,
        // while 30 loses 29 % 10 + 1 = 10 and lands on 20.
        case SB_PAGEUP:
            *result = a <= 10 ? 0 : a - ((a - 1) % 10 + 1);
            return true;
        // Going down, 37 becomes 47 - 7 = 40 and 40 becomes 50 - 0 = 50; from 80 on the step ends
        // at 90.
        case SB_PAGEDOWN:
            *result = a >= 80 ? MaxDialogAngle : a + 10 - ((a + 10) % 10);
            return true;
        case SB_THUMBTRACK:
            // The bar's range keeps the thumb within 0..90; a stray position must not reach
            // the projection.
            *result = std::min<int>(LOWORD(static_cast<std::uintptr_t>(lParam)), MaxDialogAngle);
            return true;
        case SB_TOP:
            *result = 0;
            return true;
        case SB_BOTTOM:
            *result = MaxDialogAngle;
            return true;
        default:
            return false;
    }
}

// The angle is stored before the edit is written, because that write comes back through
// TakeAngleEdit, which then reads the same value. The preview is only marked for painting;
// PaintPreview builds the new table. False tells AngleDlgProc that the message was not handled.
bool TakeAngleScroll(AngleDialogState& dialog, HWND hDlg, WPARAM code, LPARAM lParam)
{
    int angle = dialog.angle;
    if (!ScrolledAngle(code, lParam, dialog.angle, &angle)) {
        return false;
    }
    dialog.angle = static_cast<std::int16_t>(angle);
    SetScrollPos(dialog.scroll, SB_CTL, dialog.angle, TRUE);
    SetDlgItemInt(hDlg, IDC_ANGLE_EDIT, static_cast<UINT>(dialog.angle), TRUE);
    InvalidateRect(dialog.preview, nullptr, FALSE);
    return true;
}

// --- The mouse speed dialog ---

constexpr int SpeedLine = 5;
// A page equals one press of F5 or F6.
constexpr int SpeedPage = MouseSpeedStep;

// Typed text takes effect once it is a speed; a number above the range becomes its top at once,
// one below it waits for more digits (OK brings it up to the bottom).
void TakeSpeedEdit(SpeedDialogState& dialog, HWND hDlg)
{
    BOOL translated = FALSE;
    const auto value =
        static_cast<std::int32_t>(GetDlgItemInt(hDlg, IDC_SPEED_EDIT, &translated, TRUE));
    // The speed and the scroll bar keep their last value and the text is not rewritten: typing 120
    // passes through 1, and replacing that would spoil the entry.
    if (!translated || value < MinMouseSpeed) {
        return;
    }
    if (value > MaxMouseSpeed) {
        dialog.speed = MaxMouseSpeed;
        SetDlgItemInt(hDlg, IDC_SPEED_EDIT, MaxMouseSpeed, TRUE);
    } else {
        dialog.speed = value;
    }
    if (dialog.scroll != nullptr) {
        SetScrollPos(dialog.scroll, SB_CTL, dialog.speed, TRUE);
    }
}

// The steps may overshoot, since one clamp after the switch covers them all. Pages add or take 25
// without snapping to round values, so 110 pages up to 85 before the clamp. On false, *result is
// untouched.
bool ScrolledSpeed(WPARAM code, LPARAM lParam, int s, int* result)
{
    switch (code) {
        case SB_LINEUP:
            *result = s - SpeedLine;
            break;
        case SB_LINEDOWN:
            *result = s + SpeedLine;
            break;
        case SB_PAGEUP:
            *result = s - SpeedPage;
            break;
        case SB_PAGEDOWN:
            *result = s + SpeedPage;
            break;
        case SB_THUMBTRACK:
            *result = LOWORD(static_cast<std::uintptr_t>(lParam));
            break;
        case SB_TOP:
            *result = MinMouseSpeed;
            break;
        case SB_BOTTOM:
            *result = MaxMouseSpeed;
            break;
        default:
            return false;
    }
    *result = std::clamp(*result, MinMouseSpeed, MaxMouseSpeed);
    return true;
}

// Changes only the dialog's own speed; the one in force stays until OK, so Cancel has nothing to
// undo.
bool TakeSpeedScroll(SpeedDialogState& dialog, HWND hDlg, WPARAM code, LPARAM lParam)
{
    int speed = dialog.speed;
    if (!ScrolledSpeed(code, lParam, dialog.speed, &speed)) {
        return false;
    }
    dialog.speed = speed;
    SetScrollPos(dialog.scroll, SB_CTL, dialog.speed, TRUE);
    SetDlgItemInt(hDlg, IDC_SPEED_EDIT, static_cast<UINT>(dialog.speed), TRUE);
    return true;
}

// The edit is read again because TakeSpeedEdit never stored a number below the range, and
// SetMouseSpeed brings such a number up. Text that is no number falls back to the last speed the
// dialog held.
void TakeSpeedOk(Shell& shell, HWND hDlg)
{
    BOOL translated = FALSE;
    const auto typed =
        static_cast<std::int32_t>(GetDlgItemInt(hDlg, IDC_SPEED_EDIT, &translated, TRUE));
    SetMouseSpeed(shell, translated ? typed : shell.speedDialog.speed);
    EndDialog(hDlg, 1);
}

// The pointer is cleared so that a second call does nothing; both a rebuild and the control's
// WM_DESTROY come through here.
void FreePreviewTable(AngleDialogState& dialog)
{
    if (dialog.previewTable != nullptr) {
        DestroyGameTable(dialog.previewTable);
        delete dialog.previewTable;
        dialog.previewTable = nullptr;
    }
}

// Builds the preview for the dialog's angle; on failure the control stays black and the next
// paint tries again.
void BuildPreviewTable(Shell& shell, HDC dc)
{
    AngleDialogState& dialog = shell.angleDialog;
    FreePreviewTable(dialog);
    const GameTable* shown = shell.mainTable;
    GameTable* table = new (std::nothrow) GameTable{};
    // Either may be missing: the allocation can fail, and without a main table there is no view
    // distance to build with. Deleting a null table does nothing.
    if (table == nullptr || shown == nullptr) {
        delete table;
        return;
    }
    BuildGameTable(dc, dialog.previewWidth, dialog.previewHeight, dialog.angle, shown->viewDistance,
                   TableKind::Preview, &shell.colorScheme, table);
    // A table that is not usable still goes through DestroyGameTable before the delete, and is
    // never stored in the dialog.
    if (!TableIsUsable(table)) {
        DestroyGameTable(table);
        delete table;
        return;
    }
    dialog.previewTable = table;
    // Recorded only after success; while it equals the chosen angle, PaintPreview reuses the table
    // instead of building one for each paint.
    dialog.previewBuiltAngle = dialog.angle;
}

void PaintPreview(Shell& shell, HWND hwnd)
{
    const AngleDialogState& dialog = shell.angleDialog;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // Building waits for a paint, so several angle changes between two paints cost one build.
    // NoPreviewAngle (999) lies outside 0..90 and so forces the first one.
    if (dialog.previewBuiltAngle != dialog.angle) {
        BuildPreviewTable(shell, dc);
    }
    if (dialog.previewTable != nullptr) {
        PaintTable(dc, 0, 0, dialog.previewTable);
    }
    EndPaint(hwnd, &ps);
}

void InitAngleDialog(AngleDialogState& dialog, HWND hDlg)
{
    // The handles of an earlier dialog are gone; the first edit change must not use them.
    dialog.scroll = nullptr;
    dialog.preview = nullptr;
    SetDlgItemInt(hDlg, IDC_ANGLE_EDIT, static_cast<UINT>(dialog.angle), TRUE);
    dialog.scroll = GetDlgItem(hDlg, IDC_ANGLE_SCROLL);
    dialog.preview = GetDlgItem(hDlg, IDC_ANGLE_PREVIEW);
    // The range comes before the position, which the scroll bar limits to the range it has at that
    // moment.
    SetScrollRange(dialog.scroll, SB_CTL, 0, MaxDialogAngle, FALSE);
    SetScrollPos(dialog.scroll, SB_CTL, dialog.angle, TRUE);
    // Last, once the preview handle is set: the edit change raised by the text above must not
    // invalidate through a null handle.
    dialog.previewLive = true;
}

// OK keeps the angle for every later build of the main table; Cancel leaves it.
void EndAngleDialog(Shell& shell, HWND hDlg, int result)
{
    if (result != 0) {
        shell.tableAngle = shell.angleDialog.angle;
        WriteIntSetting("TableAngle", shell.angleDialog.angle);
    }
    // Cleared before the dialog ends, so that a late edit change no longer touches the preview.
    shell.angleDialog.previewLive = false;
    EndDialog(hDlg, result);
}

// Starts from the speed in force each time, which discards a choice cancelled earlier. The scroll
// handle stays null while the text is set, so the resulting edit change skips the bar.
void InitSpeedDialog(Shell& shell, HWND hDlg)
{
    SpeedDialogState& dialog = shell.speedDialog;
    dialog.speed = shell.mouse.speed;
    dialog.scroll = nullptr;
    SetDlgItemInt(hDlg, IDC_SPEED_EDIT, static_cast<UINT>(dialog.speed), TRUE);
    dialog.scroll = GetDlgItem(hDlg, IDC_SPEED_SCROLL);
    SetScrollRange(dialog.scroll, SB_CTL, MinMouseSpeed, MaxMouseSpeed, FALSE);
    SetScrollPos(dialog.scroll, SB_CTL, dialog.speed, TRUE);
}

}  // namespace

BOOL AboutDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_COMMAND:
            if (wParam == IDOK || wParam == IDCANCEL) {
                EndDialog(hDlg, 1);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

// Typed values stay in the edit controls until OK, so Cancel just closes. The shell must be
// current before any message arrives, since it is dereferenced first.
BOOL OpponentDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM)
{
    Opponent& computerOpponent = CurrentShell()->computerOpponent;
    switch (message) {
        case WM_INITDIALOG:
            SetDlgItemInt(hDlg, IDC_QUICKNESS, static_cast<UINT>(computerOpponent.quickness),
                          FALSE);
            SetDlgItemInt(hDlg, IDC_AGGRESSIVENESS, static_cast<UINT>(computerOpponent.aggression),
                          FALSE);
            return TRUE;
        case WM_COMMAND:
            if (wParam == IDOK) {
                RunOpponentOk(computerOpponent, hDlg);
                // Handled even when a value was refused and the dialog stays open.
                return TRUE;
            }
            if (wParam == IDCANCEL) {
                EndDialog(hDlg, 0);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

// Edit and scroll bar both change shell.angleDialog and keep each other in step; the main table's
// angle changes only through EndAngleDialog with OK.
BOOL AngleDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    Shell& shell = *CurrentShell();
    switch (message) {
        case WM_INITDIALOG:
            InitAngleDialog(shell.angleDialog, hDlg);
            return TRUE;
        case WM_COMMAND:
            if (wParam == static_cast<WPARAM>(IDC_ANGLE_EDIT)) {
                if (Notification(lParam) != EN_CHANGE) {
                    return FALSE;
                }
                TakeAngleEdit(shell.angleDialog, hDlg);
                return TRUE;
            }
            if (wParam == IDOK || wParam == IDCANCEL) {
                EndAngleDialog(shell, hDlg, wParam == IDOK ? 1 : 0);
                return TRUE;
            }
            return FALSE;
        case WM_HSCROLL:
            return TakeAngleScroll(shell.angleDialog, hDlg, wParam, lParam) ? TRUE : FALSE;
        default:
            return FALSE;
    }
}

BOOL SpeedDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    Shell& shell = *CurrentShell();
    switch (message) {
        case WM_INITDIALOG:
            InitSpeedDialog(shell, hDlg);
            return TRUE;
        case WM_COMMAND:
            if (wParam == static_cast<WPARAM>(IDC_SPEED_EDIT)) {
                if (Notification(lParam) != EN_CHANGE) {
                    return FALSE;
                }
                TakeSpeedEdit(shell.speedDialog, hDlg);
                return TRUE;
            }
            if (wParam == IDOK) {
                TakeSpeedOk(shell, hDlg);
                return TRUE;
            }
            if (wParam == IDCANCEL) {
                EndDialog(hDlg, 0);
                return TRUE;
            }
            return FALSE;
        case WM_HSCROLL:
            return TakeSpeedScroll(shell.speedDialog, hDlg, wParam, lParam) ? TRUE : FALSE;
        default:
            return FALSE;
    }
}

LRESULT AnglePreviewWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Shell& shell = *CurrentShell();
    AngleDialogState& dialog = shell.angleDialog;
    switch (message) {
        case WM_CREATE: {
            RECT client;
            GetClientRect(hwnd, &client);
            dialog.previewWidth = static_cast<std::int16_t>(client.right);
            dialog.previewHeight = static_cast<std::int16_t>(client.bottom);
            // The table of an earlier dialog was freed with its control. Had its angle been 30 and
            // the new one also 30, a remembered 30 would skip the build and leave nothing to
            // paint.
            dialog.previewBuiltAngle = NoPreviewAngle;
            // Created before the dialog's WM_INITDIALOG: the dialog starts from the angle the
            // main table shows.
            if (const GameTable* shown = shell.mainTable) {
                dialog.angle = shown->viewAngle;
            }
            return 0;
        }
        case WM_PAINT:
            PaintPreview(shell, hwnd);
            return 0;
        // The control owns the table, so it is freed here whichever way the dialog ended.
        case WM_DESTROY:
            FreePreviewTable(dialog);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
