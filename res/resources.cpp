// The resource script: the main window's menu, the program's icon and the sound effects.
#include "res/resources.h"

#include "res/sound_waves.h"

#include <array>
#include <string_view>

namespace {

constexpr MenuItemTemplate Separator{nullptr, 0, {}};

constexpr MenuItemTemplate GamePopup[] = {
    {"&New", IDM_NEW, {}},
    Separator,
    {"E&xit", IDM_EXIT, {}},
};

constexpr MenuItemTemplate OptionsPopup[] = {
    {"&Opponent...", IDM_OPPONENT, {}},
    {"&View Angle...", IDM_VIEWANGLE, {}},
    {"&Colors...", IDM_COLORS, {}},
    {"&Sound", IDM_SOUND, {}},
};

constexpr MenuItemTemplate HelpPopup[] = {
    {"&Help...", IDM_HELP, {}},
    Separator,
    {"&About Brisk!...", IDM_ABOUT, {}},
};

constexpr MenuItemTemplate MenuBar[] = {
    {"&Game", 0, GamePopup},
    {"&Options", 0, OptionsPopup},
    {"&Help", 0, HelpPopup},
};

constexpr MenuTemplate Menus[] = {{"ZiroveMenu", MenuBar}};

// The icon: a red paddle with its knob and a black puck, drawn in the sixteen classic colours.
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
    {'.', IconTransparent},    {'k', RGB(0, 0, 0)},       {'m', RGB(128, 0, 0)},
    {'R', RGB(255, 0, 0)},     {'w', RGB(255, 255, 255)}, {'s', RGB(192, 192, 192)},
    {'G', RGB(128, 128, 128)},
};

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
        if (IconArt[y].size() != 32) {
            throw "every row of the icon art is 32 letters long";
        }
        for (std::size_t x = 0; x < 32; ++x) {
            pixels[y * 32 + x] = PaletteColor(IconArt[y][x]);
        }
    }
    return pixels;
}

constexpr std::array<COLORREF, 32 * 32> IconPixels = PaintIcon();

constexpr IconTemplate Icons[] = {{"AppIcon", 32, 32, IconPixels}};

constexpr RawResource Sounds[] = {
    {"SOUND", "PaddleHit", PaddleHitWave},
    {"SOUND", "WallHit", WallHitWave},
    {"SOUND", "PuckGoal", PuckGoalWave},
};

// The dialog templates join the script with the dialogs themselves.
constexpr ResourceScript Script{Menus, {}, Icons, Sounds};

}  // namespace

const ResourceScript* BriskResources()
{
    return &Script;
}
