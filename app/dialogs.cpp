// The About box, the opponent options, the view-angle dialog with its live preview control and
// the mouse speed.
#include "app/app.h"
#include "app/dialogs_internal.h"
#include "colors/color_scheme.h"
#include "opponent/opponent.h"
#include "render/render.h"
#include "settings/settings.h"

#include <algorithm>
#include <new>

std::int16_t dialogAngle = 0;
bool previewLive = false;
GameTable* previewTable = nullptr;
std::int16_t previewWidth = 0;
std::int16_t previewHeight = 0;
std::int16_t previewBuiltAngle = NoPreviewAngle;

namespace {

constexpr int MaxDialogAngle = 90;

HWND angleScroll = nullptr;
HWND anglePreview = nullptr;

WORD Notification(LPARAM lParam)
{
    return HIWORD(static_cast<std::uintptr_t>(lParam));
}

// Both values are checked before either is kept: a refusal leaves the opponent and the file as
// they were, so that Cancel still cancels.
BOOL RunOpponentOk(HWND hDlg)
{
    const int oldQuickness = computerOpponent.quickness;
    BOOL translated = FALSE;
    const int quickness = static_cast<int>(GetDlgItemInt(hDlg, IDC_QUICKNESS, &translated, FALSE));
    if (!translated || !SetOppQuickness(&computerOpponent, quickness)) {
        MessageBox(hDlg, "Quickness must be between 1 and 100.", nullptr, MB_OK);
        return TRUE;
    }
    const int aggression =
        static_cast<int>(GetDlgItemInt(hDlg, IDC_AGGRESSIVENESS, &translated, FALSE));
    if (!translated || !SetOppAggression(&computerOpponent, aggression)) {
        SetOppQuickness(&computerOpponent, oldQuickness);
        MessageBox(hDlg, "Aggressiveness must be between 1 and 100.", nullptr, MB_OK);
        return TRUE;
    }
    WriteIntSetting("OppQuickness", quickness);
    WriteIntSetting("OppAggression", aggression);
    EndDialog(hDlg, 1);
    return TRUE;
}

// The edit's text changed, typed or set by the program.
BOOL TakeAngleEdit(HWND hDlg)
{
    BOOL translated = FALSE;
    const auto value =
        static_cast<std::int32_t>(GetDlgItemInt(hDlg, IDC_ANGLE_EDIT, &translated, TRUE));
    if (!translated) {
        return TRUE;
    }
    if (value < 0) {
        dialogAngle = 0;
        SetDlgItemInt(hDlg, IDC_ANGLE_EDIT, 0, TRUE);
    } else if (value > MaxDialogAngle) {
        dialogAngle = MaxDialogAngle;
        SetDlgItemInt(hDlg, IDC_ANGLE_EDIT, MaxDialogAngle, TRUE);
    } else {
        dialogAngle = static_cast<std::int16_t>(value);
    }
    if (angleScroll != nullptr) {
        SetScrollPos(angleScroll, SB_CTL, dialogAngle, TRUE);
    }
    if (previewLive) {
        InvalidateRect(anglePreview, nullptr, FALSE);
    }
    return TRUE;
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
        case SB_PAGEUP:
            *result = a <= 10 ? 0 : a - ((a - 1) % 10 + 1);
            return true;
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

BOOL TakeAngleScroll(HWND hDlg, WPARAM code, LPARAM lParam)
{
    int angle = dialogAngle;
    if (!ScrolledAngle(code, lParam, dialogAngle, &angle)) {
        return FALSE;
    }
    dialogAngle = static_cast<std::int16_t>(angle);
    SetScrollPos(angleScroll, SB_CTL, dialogAngle, TRUE);
    SetDlgItemInt(hDlg, IDC_ANGLE_EDIT, static_cast<UINT>(dialogAngle), TRUE);
    InvalidateRect(anglePreview, nullptr, FALSE);
    return TRUE;
}

// --- The mouse speed dialog ---

constexpr int SpeedLine = 5;
constexpr int SpeedPage = MouseSpeedStep;

int dialogSpeed = DefaultMouseSpeed;
HWND speedScroll = nullptr;

// Typed text takes effect once it is a speed; a number above the range becomes its top at once,
// one below it waits for more digits (OK brings it up to the bottom).
BOOL TakeSpeedEdit(HWND hDlg)
{
    BOOL translated = FALSE;
    const auto value =
        static_cast<std::int32_t>(GetDlgItemInt(hDlg, IDC_SPEED_EDIT, &translated, TRUE));
    if (!translated || value < MinMouseSpeed) {
        return TRUE;
    }
    if (value > MaxMouseSpeed) {
        dialogSpeed = MaxMouseSpeed;
        SetDlgItemInt(hDlg, IDC_SPEED_EDIT, MaxMouseSpeed, TRUE);
    } else {
        dialogSpeed = value;
    }
    if (speedScroll != nullptr) {
        SetScrollPos(speedScroll, SB_CTL, dialogSpeed, TRUE);
    }
    return TRUE;
}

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

BOOL TakeSpeedScroll(HWND hDlg, WPARAM code, LPARAM lParam)
{
    int speed = dialogSpeed;
    if (!ScrolledSpeed(code, lParam, dialogSpeed, &speed)) {
        return FALSE;
    }
    dialogSpeed = speed;
    SetScrollPos(speedScroll, SB_CTL, dialogSpeed, TRUE);
    SetDlgItemInt(hDlg, IDC_SPEED_EDIT, static_cast<UINT>(dialogSpeed), TRUE);
    return TRUE;
}

BOOL TakeSpeedOk(HWND hDlg)
{
    BOOL translated = FALSE;
    const auto typed =
        static_cast<std::int32_t>(GetDlgItemInt(hDlg, IDC_SPEED_EDIT, &translated, TRUE));
    SetMouseSpeed(translated ? typed : dialogSpeed);
    EndDialog(hDlg, 1);
    return TRUE;
}

void FreePreviewTable()
{
    if (previewTable != nullptr) {
        DestroyGameTable(previewTable);
        delete previewTable;
        previewTable = nullptr;
    }
}

// Builds the preview for dialogAngle; on failure the control stays black and the next paint
// tries again.
void BuildPreviewTable(HDC dc)
{
    FreePreviewTable();
    const GameTable* shown = MainTable();
    GameTable* table = new (std::nothrow) GameTable{};
    if (table == nullptr || shown == nullptr) {
        delete table;
        return;
    }
    BuildGameTable(dc, previewWidth, previewHeight, dialogAngle, shown->viewDistance,
                   TableKind::Preview, &colorScheme, table);
    if (!TableIsUsable(table)) {
        DestroyGameTable(table);
        delete table;
        return;
    }
    previewTable = table;
    previewBuiltAngle = dialogAngle;
}

void PaintPreview(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (previewBuiltAngle != dialogAngle) {
        BuildPreviewTable(dc);
    }
    if (previewTable != nullptr) {
        PaintTable(dc, 0, 0, previewTable);
    }
    EndPaint(hwnd, &ps);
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

BOOL OpponentDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
        case WM_INITDIALOG:
            SetDlgItemInt(hDlg, IDC_QUICKNESS, static_cast<UINT>(computerOpponent.quickness),
                          FALSE);
            SetDlgItemInt(hDlg, IDC_AGGRESSIVENESS, static_cast<UINT>(computerOpponent.aggression),
                          FALSE);
            return TRUE;
        case WM_COMMAND:
            if (wParam == IDOK) {
                return RunOpponentOk(hDlg);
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

BOOL AngleDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_INITDIALOG:
            // The handles of an earlier dialog are gone; the first edit change must not use them.
            angleScroll = nullptr;
            anglePreview = nullptr;
            SetDlgItemInt(hDlg, IDC_ANGLE_EDIT, static_cast<UINT>(dialogAngle), TRUE);
            angleScroll = GetDlgItem(hDlg, IDC_ANGLE_SCROLL);
            anglePreview = GetDlgItem(hDlg, IDC_ANGLE_PREVIEW);
            SetScrollRange(angleScroll, SB_CTL, 0, MaxDialogAngle, FALSE);
            SetScrollPos(angleScroll, SB_CTL, dialogAngle, TRUE);
            previewLive = true;
            return TRUE;
        case WM_COMMAND:
            if (wParam == static_cast<WPARAM>(IDC_ANGLE_EDIT)) {
                return Notification(lParam) == EN_CHANGE ? TakeAngleEdit(hDlg) : FALSE;
            }
            if (wParam == IDOK) {
                tableAngle = dialogAngle;
                WriteIntSetting("TableAngle", dialogAngle);
                previewLive = false;
                EndDialog(hDlg, 1);
                return TRUE;
            }
            if (wParam == IDCANCEL) {
                previewLive = false;
                EndDialog(hDlg, 0);
                return TRUE;
            }
            return FALSE;
        case WM_HSCROLL:
            return TakeAngleScroll(hDlg, wParam, lParam);
        default:
            return FALSE;
    }
}

BOOL SpeedDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_INITDIALOG:
            dialogSpeed = mouseSpeed;
            speedScroll = nullptr;
            SetDlgItemInt(hDlg, IDC_SPEED_EDIT, static_cast<UINT>(dialogSpeed), TRUE);
            speedScroll = GetDlgItem(hDlg, IDC_SPEED_SCROLL);
            SetScrollRange(speedScroll, SB_CTL, MinMouseSpeed, MaxMouseSpeed, FALSE);
            SetScrollPos(speedScroll, SB_CTL, dialogSpeed, TRUE);
            return TRUE;
        case WM_COMMAND:
            if (wParam == static_cast<WPARAM>(IDC_SPEED_EDIT)) {
                return Notification(lParam) == EN_CHANGE ? TakeSpeedEdit(hDlg) : FALSE;
            }
            if (wParam == IDOK) {
                return TakeSpeedOk(hDlg);
            }
            if (wParam == IDCANCEL) {
                EndDialog(hDlg, 0);
                return TRUE;
            }
            return FALSE;
        case WM_HSCROLL:
            return TakeSpeedScroll(hDlg, wParam, lParam);
        default:
            return FALSE;
    }
}

LRESULT AnglePreviewWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_CREATE: {
            RECT client;
            GetClientRect(hwnd, &client);
            previewWidth = static_cast<std::int16_t>(client.right);
            previewHeight = static_cast<std::int16_t>(client.bottom);
            previewBuiltAngle = NoPreviewAngle;
            // Created before the dialog's WM_INITDIALOG: the dialog starts from the angle the
            // main table shows.
            if (const GameTable* shown = MainTable()) {
                dialogAngle = shown->viewAngle;
            }
            return 0;
        }
        case WM_PAINT:
            PaintPreview(hwnd);
            return 0;
        case WM_DESTROY:
            FreePreviewTable();
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
