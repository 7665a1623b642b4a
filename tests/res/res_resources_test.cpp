// The resource script: the menu's items, the dialogs' frames and controls, the icon's picture,
// and the layout of the three embedded RIFF WAVE images, byte by byte.
#include "res/resources.h"
#include "res/sound_waves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Compares the resource script with expectations written out in full: one menu, five dialogs, one
// icon and three sounds. Each test takes the script from BriskResources. The menu and dialog tests
// walk actual and expected entries side by side, so order counts as well as content, while the
// sounds are looked up by name. Sizes are asserted before the lists are indexed, so a mismatch
// ends the test instead of reading past the end. The sound images are read as raw bytes through
// Le32, Le16 and Tag.
TEST(ResourcesTest, MenuHasThePopupsItemsAndNumbers)
{
    const ResourceScript* script = BriskResources();
    ASSERT_EQ(script->menus.size(), 1u);
    EXPECT_STREQ(script->menus[0].name, "ZiroveMenu");
    struct Item {
        const char* text;  // null: separator
        UINT id;
    };
    struct Popup {
        const char* text;
        std::vector<Item> items;
    };
    // The numbers identify commands and do not follow position: Mouse Speed has 204 but stands
    // before Colors with 202. An ampersand marks the key letter, and a tab sets off the shortcut's
    // text.
    const Popup expected[] = {
        {"&Game", {{"&New", 100}, {nullptr, 0}, {"E&xit", 101}}},
        {"&Options",
         {{"&Opponent...", 200},
          {"&View Angle...", 201},
          {"Mouse &Speed...", 204},
          {"&Colors...", 202},
          {"&Sound", 203}}},
        {"&Help", {{"&Help...\tF1", 500}, {nullptr, 0}, {"&About Brisk!...", 501}}},
    };
    const auto& bar = script->menus[0].items;
    ASSERT_EQ(bar.size(), 3u);
    for (std::size_t p = 0; p < 3; ++p) {
        EXPECT_STREQ(bar[p].text, expected[p].text);
        ASSERT_EQ(bar[p].popup.size(), expected[p].items.size()) << expected[p].text;
        for (std::size_t i = 0; i < bar[p].popup.size(); ++i) {
            const MenuItemTemplate& item = bar[p].popup[i];
            const Item& want = expected[p].items[i];
            // A separator is known by its missing text alone; its number is not compared.
            if (want.text == nullptr) {
                EXPECT_EQ(item.text, nullptr) << expected[p].text << " item " << i;
            } else {
                ASSERT_NE(item.text, nullptr) << expected[p].text << " item " << i;
                EXPECT_STREQ(item.text, want.text);
                EXPECT_EQ(item.id, want.id) << want.text;
                EXPECT_TRUE(item.popup.empty()) << want.text;
            }
        }
    }
}

TEST(ResourcesTest, DialogsHaveTheirFramesAndControls)
{
    struct Control {
        const char* className;
        const char* text;
        int id;
        DWORD style;
        RECT place;  // x, y, cx, cy in dialog units
    };
    struct Dialog {
        const char* name;
        DWORD style;
        RECT place;
        const char* caption;
        const char* font;
        std::vector<Control> controls;
    };
    constexpr DWORD Button = BS_PUSHBUTTON | WS_TABSTOP;
    constexpr DWORD Edit = ES_LEFT | WS_BORDER | WS_TABSTOP;
    // Control numbers are unique only within a dialog: 101 is an edit field in three of them. 1
    // and 2 are IDOK and IDCANCEL, which the dialog manager also sends for Enter and Esc, and -1
    // marks labels that need no number. WBRangle is not a standard class, so it has to be
    // registered before AngleBox can be created.
    const Dialog expected[] = {
        {"AboutBox",
         WS_POPUP | WS_DLGFRAME | DS_MODALFRAME,
         {10, 10, 115, 76},
         nullptr,
         nullptr,
         {{"STATIC", "Brisk!", -1, SS_CENTER, {15, 10, 85, 9}},
          {"STATIC", "Version 1.0", -1, SS_CENTER, {26, 22, 63, 9}},
          {"STATIC", "Air hockey for the Linux desktop", -1, SS_CENTER, {5, 35, 106, 9}},
          {"BUTTON", "OK", 1, Button, {43, 52, 29, 14}}}},
        {"OpponentBox",
         WS_POPUP | WS_CAPTION | DS_MODALFRAME,
         {10, 10, 118, 70},
         "Opponent Options",
         nullptr,
         {{"STATIC", "&Quickness:", -1, SS_RIGHT | WS_GROUP, {36, 10, 40, 8}},
          {"EDIT", "", 100, Edit, {81, 8, 17, 12}},
          {"STATIC", "&Aggressiveness:", -1, SS_RIGHT | WS_GROUP, {16, 29, 60, 8}},
          {"EDIT", "", 101, Edit, {81, 27, 17, 12}},
          {"BUTTON", "OK", 1, Button, {26, 50, 24, 14}},
          {"BUTTON", "Cancel", 2, Button, {63, 50, 29, 14}}}},
        {"AngleBox",
         WS_POPUP | WS_DLGFRAME | DS_MODALFRAME,
         {10, 10, 138, 68},
         nullptr,
         nullptr,
         {{"STATIC", "View &Angle", -1, SS_LEFT, {19, 5, 40, 9}},
          {"EDIT", "", 101, Edit, {17, 17, 13, 12}},
          {"STATIC", "Degrees", -1, SS_LEFT, {32, 19, 32, 8}},
          {"SCROLLBAR", "", 102, SBS_HORZ, {4, 35, 69, 9}},
          {"BUTTON", "&OK", 1, Button, {10, 49, 24, 14}},
          {"BUTTON", "&Cancel", 2, Button, {40, 49, 27, 14}},
          {"WBRangle", "Text", 103, WS_CHILD | WS_VISIBLE, {78, 5, 54, 59}}}},
        {"SpeedBox",
         WS_POPUP | WS_DLGFRAME | DS_MODALFRAME,
         {10, 10, 77, 68},
         nullptr,
         nullptr,
         {{"STATIC", "Mouse &Speed", -1, SS_LEFT, {6, 5, 60, 9}},
          {"EDIT", "", 101, Edit, {6, 17, 19, 12}},
          {"STATIC", "Percent", -1, SS_LEFT, {28, 19, 40, 8}},
          {"SCROLLBAR", "", 102, SBS_HORZ, {4, 35, 69, 9}},
          {"BUTTON", "&OK", 1, Button, {10, 49, 24, 14}},
          {"BUTTON", "&Cancel", 2, Button, {40, 49, 27, 14}}}},
        {"ColorBox",
         WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
         {10, 10, 133, 72},
         "Default Colors",
         "Arial",
         {{"BUTTON", "Use Default &Color Scheme", 1000, Button, {5, 10, 123, 14}},
          {"BUTTON", "Use Default &Monochrome Scheme", 1001, Button, {5, 31, 123, 14}},
          {"BUTTON", "OK", 1, Button, {51, 53, 29, 14}}}},
    };
    const ResourceScript* script = BriskResources();
    ASSERT_EQ(script->dialogs.size(), std::size(expected));
    for (std::size_t d = 0; d < std::size(expected); ++d) {
        const DialogTemplate& t = script->dialogs[d];
        const Dialog& want = expected[d];
        // A wrong name stops the test, as the comparisons after it would be against another
        // dialog.
        ASSERT_STREQ(t.name, want.name);
        EXPECT_EQ(t.style, want.style) << want.name;
        EXPECT_EQ((RECT{t.x, t.y, t.cx, t.cy}), want.place) << want.name;
        // A std::string cannot be made from a null pointer, so null gets a word of its own, which
        // also keeps a missing caption apart from an empty one.
        EXPECT_EQ(std::string(t.caption != nullptr ? t.caption : "<none>"),
                  want.caption != nullptr ? want.caption : "<none>")
            << want.name;
        EXPECT_EQ(std::string(t.fontName != nullptr ? t.fontName : "<system>"),
                  want.font != nullptr ? want.font : "<system>")
            << want.name;
        // Only the dialog with DS_SETFONT names a font and has a size, 8; the others have no font
        // name and size 0.
        EXPECT_EQ(t.fontSize, want.font != nullptr ? 8 : 0) << want.name;
        ASSERT_EQ(t.items.size(), want.controls.size()) << want.name;
        for (std::size_t i = 0; i < t.items.size(); ++i) {
            const DialogItemTemplate& item = t.items[i];
            const Control& c = want.controls[i];
            const std::string row = std::string(want.name) + " control " + std::to_string(i);
            EXPECT_STREQ(item.className, c.className) << row;
            EXPECT_STREQ(item.text, c.text) << row;
            EXPECT_EQ(item.id, c.id) << row;
            // Compared as a whole, so an extra flag fails too. The standard controls are stored
            // without WS_CHILD and WS_VISIBLE; WBRangle is the one control that states them.
            EXPECT_EQ(item.style, c.style) << row;
            EXPECT_EQ((RECT{item.x, item.y, item.cx, item.cy}), c.place) << row;
        }
    }
}

TEST(ResourcesTest, IconIsA32By32PictureInTheSixteenClassicColours)
{
    const ResourceScript* script = BriskResources();
    ASSERT_EQ(script->icons.size(), 1u);
    const IconTemplate& icon = script->icons[0];
    EXPECT_STREQ(icon.name, "AppIcon");
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(icon.height, 32);
    ASSERT_EQ(icon.pixels.size(), 32u * 32u);
    const COLORREF palette[16] = {
        RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
        RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
        RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
        RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
    };
    int opaque = 0;
    for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
        const COLORREF c = icon.pixels[i];
        if (c == IconTransparent) {
            continue;
        }
        ++opaque;
        // Pixels run row by row, so index 35 is column 3 of row 1.
        EXPECT_NE(std::find(std::begin(palette), std::end(palette), c), std::end(palette))
            << "pixel " << i % 32 << "," << i / 32;
    }
    // A picture with a clear surround.
    EXPECT_GT(opaque, 32 * 32 / 3);
    // The paddle and the puck as the game's default scheme shows them: blue and purple.
    const auto count = [&icon](COLORREF c) {
        return std::count(icon.pixels.begin(), icon.pixels.end(), c);
    };
    EXPECT_GT(count(RGB(0, 0, 255)), 100);
    EXPECT_GT(count(RGB(128, 0, 128)), 100);
    EXPECT_EQ(count(RGB(255, 0, 0)), 0);
    // The indices are 0, 31, 992 and 1023: the ends of the first and last rows.
    for (std::size_t corner : {0u, 31u, 31u * 32u, 32u * 32u - 1u}) {
        EXPECT_EQ(icon.pixels[corner], IconTransparent) << "corner " << corner;
    }
}

// Puts the number together byte by byte, so neither the address nor the machine's byte order
// matters. The casts come before the shifts because a byte of 128 or more shifted by 24 does not
// fit a signed int. 22050 is stored as 0x22, 0x56, 0, 0.
std::uint32_t Le32(const BYTE* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const BYTE* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::string Tag(const BYTE* p)
{
    // Tags have no terminating zero, so the length of 4 is given.
    return std::string(reinterpret_cast<const char*>(p), 4);
}

TEST(ResourcesTest, SoundsAreRiffWaveImagesWithTheExactLayout)
{
    struct Case {
        const char* name;
        const BYTE* image;
        std::size_t size;
        std::uint32_t riffLength;
        std::uint32_t samples;
    };
    // The RIFF length leaves out the first 8 bytes. WallHit has 96 bytes before its samples, 147
    // samples and a pad byte: 244 bytes, so 236. PuckGoal's 6128 samples are even and need no pad:
    // 6224 bytes, so 6216.
    const Case cases[] = {
        {"WallHit", WallHitWave, sizeof WallHitWave, 236, 147},
        {"PaddleHit", PaddleHitWave, sizeof PaddleHitWave, 778, 689},
        {"PuckGoal", PuckGoalWave, sizeof PuckGoalWave, 6216, 6128},
    };
    const ResourceScript* script = BriskResources();
    ASSERT_EQ(script->raw.size(), 3u);
    for (const Case& c : cases) {
        const RawResource* raw = nullptr;
        for (const RawResource& r : script->raw) {
            if (std::strcmp(r.name, c.name) == 0) {
                raw = &r;
            }
        }
        ASSERT_NE(raw, nullptr) << c.name;
        EXPECT_STREQ(raw->type, "SOUND") << c.name;
        // The same address, not just equal bytes: the resource points at the array itself.
        EXPECT_EQ(raw->data.data(), c.image) << c.name;
        ASSERT_EQ(raw->data.size(), c.size) << c.name;

        const BYTE* w = c.image;
        EXPECT_EQ(c.size, 8 + c.riffLength) << c.name;
        EXPECT_EQ(Tag(w + 0), "RIFF") << c.name;
        EXPECT_EQ(Le32(w + 4), c.riffLength) << c.name;
        EXPECT_EQ(Tag(w + 8), "WAVE") << c.name;
        EXPECT_EQ(Tag(w + 12), "LIST") << c.name;
        // The list holds INFO, the ISFT tag and length, 31 bytes of text and a pad byte: 4 + 8 +
        // 32 = 44. That puts the next chunk at 12 + 8 + 44 = 64.
        EXPECT_EQ(Le32(w + 16), 44u) << c.name;
        EXPECT_EQ(Tag(w + 20), "INFO") << c.name;
        EXPECT_EQ(Tag(w + 24), "ISFT") << c.name;
        EXPECT_EQ(Le32(w + 28), 31u) << c.name;
        EXPECT_EQ(w[32 + 30], 0) << c.name << ": the text ends in a zero";
        EXPECT_EQ(w[63], 0) << c.name << ": the pad byte of the text";
        EXPECT_EQ(Tag(w + 64), "fmt ") << c.name;
        EXPECT_EQ(Le32(w + 68), 16u) << c.name;
        EXPECT_EQ(Le16(w + 72), 1) << c.name << ": PCM";
        EXPECT_EQ(Le16(w + 74), 1) << c.name << ": mono";
        EXPECT_EQ(Le32(w + 76), 22050u) << c.name;
        // Bytes per second: 22050 samples of one channel and one byte each. The next two fields
        // are the bytes per sample frame and the bits per sample.
        EXPECT_EQ(Le32(w + 80), 22050u) << c.name;
        EXPECT_EQ(Le16(w + 84), 1) << c.name;
        EXPECT_EQ(Le16(w + 86), 8) << c.name;
        EXPECT_EQ(Tag(w + 88), "data") << c.name;
        EXPECT_EQ(Le32(w + 92), c.samples) << c.name;
        // RIFF chunks start at even offsets, so an odd number of samples is followed by one byte
        // that the chunk's own length does not count.
        const std::size_t pad = c.samples & 1;
        EXPECT_EQ(96 + c.samples + pad, c.size) << c.name;
        if (pad != 0) {
            EXPECT_EQ(w[96 + c.samples], 0) << c.name << ": the pad byte";
        }
        // Something is heard: the samples swing well away from silence (128).
        const auto [low, high] = std::minmax_element(w + 96, w + 96 + c.samples);
        // Samples are unsigned bytes, so the limits are 88 and 168. The range searched ends before
        // the pad byte, whose 0 would otherwise pass as a loud sample.
        EXPECT_LT(*low, 128 - 40) << c.name;
        EXPECT_GT(*high, 128 + 40) << c.name;
    }
}

}  // namespace
