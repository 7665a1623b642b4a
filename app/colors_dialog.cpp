// The Colors dialog: replaces the whole scheme by the default or the monochrome one, after asking.
#include "app/app.h"

#include "colors/color_scheme.h"
#include "platform/platform.h"
#include "render/render.h"
#include "res/resources.h"
#include "settings/settings.h"

namespace {

constexpr const char* LoseChangesQuestion =
    "Changes you have made to the table colors will be lost.  Continue?";

bool Confirmed(HWND hDlg, const char* caption)
{
    return MessageBox(hDlg, LoseChangesQuestion, caption, MB_YESNO) == IDYES;
}

// Repaints the whole frame and its background copy in the new colours.
void RedrawMainTable(Shell& shell)
{
    GameTable* table = shell.mainTable;
    if (table == nullptr) {
        return;
    }
    // The scene is drawn whole; the near wall's clip applies to the bodies only.
    HDC frame = table->frameSurface->dc;
    if (table->clipRegion != nullptr) {
        SelectClipRgn(frame, nullptr);
    }
    RedrawScene(&shell.colorScheme, BackgroundCopy::Refresh, BlackElements::Drawn, table);
    if (table->clipRegion != nullptr) {
        SelectClipRgn(frame, table->clipRegion);
    }
    InvalidateRect(shell.colorsDialog.window, nullptr, FALSE);
}

void UseDefaultColors(Shell& shell, HWND hDlg)
{
    if (!Confirmed(hDlg, "Use Default Colors")) {
        return;
    }
    // Without the keys every colour reads as its default; the custom colours stay.
    for (int element = 0; element < ColorElementCount; ++element) {
        WritePrivateProfileString(SettingsSection, ColorKeyName(element), nullptr, SettingsFile);
    }
    LoadColorScheme(&shell.colorScheme);
    RedrawMainTable(shell);
}

void UseMonochromeColors(Shell& shell, HWND hDlg)
{
    if (!Confirmed(hDlg, "Use Monochrome Colors")) {
        return;
    }
    shell.colorScheme = MonochromeColorScheme;
    SaveColorScheme(&shell.colorScheme);
    RedrawMainTable(shell);
}

}  // namespace

BOOL ColorsDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_COMMAND) {
        return FALSE;
    }
    switch (wParam) {
        case IDOK:
        case IDCANCEL:
            EndDialog(hDlg, 1);
            return TRUE;
        case IDC_DEFAULT_COLORS:
            UseDefaultColors(*CurrentShell(), hDlg);
            return TRUE;
        case IDC_MONO_COLORS:
            UseMonochromeColors(*CurrentShell(), hDlg);
            return TRUE;
        default:
            return FALSE;
    }
}
