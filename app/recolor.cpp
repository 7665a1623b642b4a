// Recolouring by a right click: find the element under the click by drawing each one alone, let
// the user choose its colour, and keep the chooser's custom colours in the settings file.
#include "app/app.h"

#include "colors/color_scheme.h"
#include "platform/platform.h"
#include "render/render.h"

#include <cstdio>

namespace {

constexpr int CustomColorCount = 16;
constexpr COLORREF White = RGB(255, 255, 255);
constexpr int NoElement = -1;

void CustomColorKey(int n, char* key, std::size_t size)
{
    std::snprintf(key, size, "CustomColor%d", n);
}

// Paints each element alone in white on black and reads the clicked pixel; the lowest-numbered
// element that covers it wins, whatever lies on top of it in the real picture.
int FindClickedElement(int x, int y, GameTable* table)
{
    ColorScheme probeScheme{};
    for (int element = 0; element < ColorElementCount; ++element) {
        SetSchemeColor(&probeScheme, element, White);
        RedrawScene(&probeScheme, BackgroundCopy::Keep, BlackElements::Skipped, table);
        const COLORREF pixel = GetPixel(table->frameSurface->dc, x, y);
        // Outside the frame there is nothing to pick.
        if (pixel != 0 && pixel != CLR_INVALID) {
            return element;
        }
        SetSchemeColor(&probeScheme, element, 0);
    }
    return NoElement;
}

}  // namespace

void RecolorByClick(HWND window, int x, int y, ColorScheme* scheme, GameTable* (*currentTable)())
{
    GameTable* table = currentTable();
    if (table == nullptr) {
        return;
    }
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // Every piece must be drawn and every pixel readable, behind the near wall too.
    if (table->clipRegion != nullptr) {
        SelectClipRgn(table->frameSurface->dc, nullptr);
    }
    const int element = FindClickedElement(x, y, table);
    RedrawScene(scheme, BackgroundCopy::Keep, BlackElements::Drawn, table);
    // The window shows the frame, whose score marks the probes painted over.
    DrawScoreMarks(table->frameSurface->dc, table);
    if (table->clipRegion != nullptr) {
        SelectClipRgn(table->frameSurface->dc, table->clipRegion);
    }
    SetCursor(previous);

    COLORREF color = 0;
    if (element == NoElement || !ChooseElementColor(table, window, element, &color)) {
        return;
    }
    SetSchemeColor(scheme, element, color);
    WriteColorSetting(ColorKeyName(element), color);
    // A resize during the chooser may have replaced the table (or the window may be gone).
    table = currentTable();
    if (table == nullptr) {
        return;
    }
    // The scene is drawn whole; the near wall's clip applies to the bodies only.
    if (table->clipRegion != nullptr) {
        SelectClipRgn(table->frameSurface->dc, nullptr);
    }
    RedrawScene(scheme, BackgroundCopy::Refresh, BlackElements::Drawn, table);
    if (table->clipRegion != nullptr) {
        SelectClipRgn(table->frameSurface->dc, table->clipRegion);
    }
    InvalidateRect(window, nullptr, FALSE);
}

bool ChooseElementColor(GameTable* table, HWND owner, int element, COLORREF* color)
{
    COLORREF custom[CustomColorCount];
    COLORREF loaded[CustomColorCount];
    char key[32];
    for (int n = 0; n < CustomColorCount; ++n) {
        CustomColorKey(n, key, sizeof key);
        custom[n] = loaded[n] = ReadColorSetting(key, White);
    }
    const COLORREF current = GetSchemeColor(table->colors, element);

    CHOOSECOLOR cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = owner;
    cc.rgbResult = current;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT | CC_ENABLEHOOK;
    cc.lCustData = reinterpret_cast<LPARAM>(ColorKeyName(element));
    cc.lpfnHook = ColorChooserHook;
    if (!ChooseColor(&cc)) {
        return false;
    }
    for (int n = 0; n < CustomColorCount; ++n) {
        if (custom[n] != loaded[n]) {
            CustomColorKey(n, key, sizeof key);
            WriteColorSetting(key, custom[n]);
        }
    }
    if (cc.rgbResult == current) {
        return false;
    }
    *color = cc.rgbResult;
    return true;
}

UINT ColorChooserHook(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // The window API hands the record, and the record our text, as integers.
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        const auto* cc = reinterpret_cast<const CHOOSECOLOR*>(lParam);
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        SetWindowText(dialog, reinterpret_cast<const char*>(cc->lCustData));
    }
    return FALSE;
}
