// The resource script: the main window's menu, the dialogs, the program's icon and the sound
// effects.
#include "res/resources.h"

#include "res/sound_waves.h"

#include <array>
#include <string_view>

namespace {

// Builds the program's resources as constant data, from the smallest parts up: popups go into the
// menu bar, control lists into the dialogs, and letter art passes through a palette into the
// icon's pixels. Script gathers these with the sounds, and BriskResources hands out its address. A
// table has to stand above the one that names it.
constexpr MenuItemTemplate Separator{nullptr, 0, {}};

constexpr MenuItemTemplate GamePopup[] = {
    {"&New", IDM_NEW, {}},
    Separator,
    {"E&xit", IDM_EXIT, {}},
};

// Items are known by command number, not by position: Mouse Speed stands third but has 204, the
// highest number of the five.
constexpr MenuItemTemplate OptionsPopup[] = {
    {"&Opponent...", IDM_OPPONENT, {}},
    {"&View Angle...", IDM_VIEWANGLE, {}},
    {"Mouse &Speed...", IDM_MOUSESPEED, {}},
    {"&Colors...", IDM_COLORS, {}},
    {"&Sound", IDM_SOUND, {}},
};

// The tab sets F1 apart as a shortcut hint. It is only text and doesn't bind the key.
constexpr MenuItemTemplate HelpPopup[] = {
    {"&Help...\tF1", IDM_HELP, {}},
    Separator,
    {"&About Brisk!...", IDM_ABOUT, {}},
};

// Popups carry number 0, as the separator does; what sets them apart is their text and their list
// of items.
constexpr MenuItemTemplate MenuBar[] = {
    {"&Game", 0, GamePopup},
    {"&Options", 0, OptionsPopup},
    {"&Help", 0, HelpPopup},
};

constexpr MenuTemplate Menus[] = {{"ZiroveMenu", MenuBar}};

// Dialog controls as the resource compiler makes them: texts are static controls, buttons plain
// push buttons that are tab stops, edits bordered tab stops.
constexpr DWORD CenteredText = SS_CENTER;
constexpr DWORD LeftText = SS_LEFT;
constexpr DWORD RightTextGroup = SS_RIGHT | WS_GROUP;
constexpr DWORD PushButton = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD Edit = ES_LEFT | WS_BORDER | WS_TABSTOP;

// The last four numbers are x, y, width and height in dialog units, which scale with the dialog's
// font. The OK button is centred in its box: 43 + 29 / 2 = 57.5, half of AboutBox's width of 115.
constexpr DialogItemTemplate AboutItems[] = {
    {"STATIC", "Brisk!", -1, CenteredText, 15, 10, 85, 9},
    {"STATIC", "Version 1.0", -1, CenteredText, 26, 22, 63, 9},
    {"STATIC", "Air hockey for the Linux desktop", -1, CenteredText, 5, 35, 106, 9},
    {"BUTTON", "OK", IDOK, PushButton, 43, 52, 29, 14},
};

// Order matters: a static text can't take the focus, so its mnemonic goes to the next control that
// can. Each label must therefore stand right before its edit.
constexpr DialogItemTemplate OpponentItems[] = {
    {"STATIC", "&Quickness:", -1, RightTextGroup, 36, 10, 40, 8},
    {"EDIT", "", IDC_QUICKNESS, Edit, 81, 8, 17, 12},
    {"STATIC", "&Aggressiveness:", -1, RightTextGroup, 16, 29, 60, 8},
    {"EDIT", "", IDC_AGGRESSIVENESS, Edit, 81, 27, 17, 12},
    {"BUTTON", "OK", IDOK, PushButton, 26, 50, 24, 14},
    {"BUTTON", "Cancel", IDCANCEL, PushButton, 63, 50, 29, 14},
};

// The scroll bar has no WS_TABSTOP, so Tab goes from the edit to the buttons. The window class
// WBRangle must be registered before this dialog is created.
constexpr DialogItemTemplate AngleItems[] = {
    {"STATIC", "View &Angle", -1, LeftText, 19, 5, 40, 9},
    {"EDIT", "", IDC_ANGLE_EDIT, Edit, 17, 17, 13, 12},
    {"STATIC", "Degrees", -1, LeftText, 32, 19, 32, 8},
    {"SCROLLBAR", "", IDC_ANGLE_SCROLL, SBS_HORZ, 4, 35, 69, 9},
    {"BUTTON", "&OK", IDOK, PushButton, 10, 49, 24, 14},
    {"BUTTON", "&Cancel", IDCANCEL, PushButton, 40, 49, 27, 14},
    {"WBRangle", "Text", IDC_ANGLE_PREVIEW, WS_CHILD | WS_VISIBLE, 78, 5, 54, 59},
};

// Control numbers need to be unique only within one dialog: 101 is the edit here, the edit in
// AngleBox and the aggressiveness edit in OpponentBox.
constexpr DialogItemTemplate SpeedItems[] = {
    {"STATIC", "Mouse &Speed", -1, LeftText, 6, 5, 60, 9},
    {"EDIT", "", IDC_SPEED_EDIT, Edit, 6, 17, 19, 12},
    {"STATIC", "Percent", -1, LeftText, 28, 19, 40, 8},
    {"SCROLLBAR", "", IDC_SPEED_SCROLL, SBS_HORZ, 4, 35, 69, 9},
    {"BUTTON", "&OK", IDOK, PushButton, 10, 49, 24, 14},
    {"BUTTON", "&Cancel", IDCANCEL, PushButton, 40, 49, 27, 14},
};

constexpr DialogItemTemplate ColorItems[] = {
    {"BUTTON", "Use Default &Color Scheme", IDC_DEFAULT_COLORS, PushButton, 5, 10, 123, 14},
    {"BUTTON", "Use Default &Monochrome Scheme", IDC_MONO_COLORS, PushButton, 5, 31, 123, 14},
    {"BUTTON", "OK", IDOK, PushButton, 51, 53, 29, 14},
};

// The boxes with WS_CAPTION have a title, the others pass nullptr. DS_SETFONT goes together with a
// font name and size, so a box without the flag has nullptr and 0 there.
constexpr DialogTemplate Dialogs[] = {
    {"AboutBox", WS_POPUP | WS_DLGFRAME | DS_MODALFRAME, 10, 10, 115, 76, nullptr, nullptr, 0,
     AboutItems},
    {"OpponentBox", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 10, 10, 118, 70, "Opponent Options",
     nullptr, 0, OpponentItems},
    {"AngleBox", WS_POPUP | WS_DLGFRAME | DS_MODALFRAME, 10, 10, 138, 68, nullptr, nullptr, 0,
     AngleItems},
    {"SpeedBox", WS_POPUP | WS_DLGFRAME | DS_MODALFRAME, 10, 10, 77, 68, nullptr, nullptr, 0,
     SpeedItems},
    {"ColorBox", WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 10, 10, 133, 72,
     "Default Colors", "Arial", 8, ColorItems},
};

// The icon: a paddle with its knob and a puck in the default scheme's blue and purple, drawn in
// the sixteen classic colours.
// '.' is transparent; the other letters are looked up in IconPalette.
constexpr std::string_view IconArt[32] = {
    "................................", ".........mmmmmm.................",
    "......mmmmmRRmmmmm..............", ".....mmmRRRRRRRRmmm.............",
    "....mmRRwwRRRRRRRRmm............", "...mmRRwwRRRRRRRRRRmm...........",
    "..mmRRwwRRRRRRRRRRRRmm..........", "..mmRwwRRRmmmmRRRRRRmm..........",
    "..mRwwRRmmmRRmmmRRRRRm..........", ".mmRwRRRmRwwRRRmRRRRRmm.........",
    ".mmRRRRmmwwwwRRmmRRRRmm.........", ".mRRRRRmRwwwwRRRmRRRRRm.........",
    ".mRRRRRmRRwwRRRRmRRRRRm.........", ".mmRRRRmmRRRRRRmmRRRRmm.........",
    ".mmRRRRRmRRRRRRmRRRRRmm.........", "..mRRRRRmmmRRmmmRRRRRm..........",
    "..mmRRRRRRmmmmRRRRRRmGGGGG......", "..mmRRRRRRRRRRRRRRRGGkkkkkGG....",
    "...mmRRRRRRRRRRRRRGGkkkkkkkGG...", "....mmRRRRRRRRRRRGGkkkkkkkkkGG..",
    ".....mmmRRRRRRRRmGkksssskkkkkG..", "......mmmmmRRmmmGkkkssskkkkkkkG.",
    ".........mmmmmm.GkkkssskkkkkkkG.", "................GkkkkkkkkkkkkkG.",
    "................GkkkkkkkkkkkkkG.", "................GkkkkkkkkkkkkkG.",
    ".................GkkkkkkkkkkkG..", ".................GGkkkkkkkkkGG..",
    "..................GGkkkkkkkGG...", "...................GGkkkkkGG....",
    ".....................GGGGG......", "................................",
};

struct PaletteEntry {
    char letter;
    COLORREF color;
};

constexpr PaletteEntry IconPalette[] = {
    {'.', IconTransparent},    {'k', RGB(128, 0, 128)},   {'m', RGB(0, 0, 128)},
    {'R', RGB(0, 0, 255)},     {'w', RGB(255, 255, 255)}, {'s', RGB(255, 0, 255)},
    {'G', RGB(128, 128, 128)},
};

// The first matching entry wins. Reaching the throw during constant evaluation is a compile error,
// so a mistyped letter stops the build.
constexpr COLORREF PaletteColor(char letter)
{
    for (const PaletteEntry& entry : IconPalette) {
        if (entry.letter == letter) {
            return entry.color;
        }
    }
    throw "a letter of the icon art is not in the palette";
}

constexpr std::array<COLORREF, 32 * 32> PaintIcon()
{
    std::array<COLORREF, 32 * 32> pixels{};
    for (std::size_t y = 0; y < 32; ++y) {
        // A missing row is caught here too, since it would be an empty string_view of size 0.
        if (IconArt[y].size() != 32) {
            throw "every row of the icon art is 32 letters long";
        }
        for (std::size_t x = 0; x < 32; ++x) {
            // Rows are stored one after another from the top: the 's' at row 20, column 20 becomes
            // pixel 20 * 32 + 20 = 660.
            pixels[y * 32 + x] = PaletteColor(IconArt[y][x]);
        }
    }
    return pixels;
}

// Being constexpr, this forces PaintIcon to run at compile time, which is what turns its throws
// into build errors.
constexpr std::array<COLORREF, 32 * 32> IconPixels = PaintIcon();

constexpr IconTemplate Icons[] = {{"AppIcon", 32, 32, IconPixels}};

constexpr RawResource Sounds[] = {
    {"SOUND", "PaddleHit", PaddleHitWave},
    {"SOUND", "WallHit", WallHitWave},
    {"SOUND", "PuckGoal", PuckGoalWave},
};

constexpr ResourceScript Script{Menus, Dialogs, Icons, Sounds};

}  // namespace

// The script has static storage, so the pointer stays valid for the whole run and the caller must
// not free it.
const ResourceScript* BriskResources()
{
    return &Script;
}
