// The colour scheme: defaults, the grey scheme, and one colour per settings key.
#include "colors/color_scheme.h"

#include "platform/platform.h"
#include "settings/settings.h"

#include <cstdio>

// Keeps the table's colours in the settings file as decimal red, green and blue numbers, and lets
// callers reach a scheme's colours by element number. Loading and saving walk the fields in one
// fixed order and go through the single-key read and write functions, so each colour falls back to
// its own default. The elements table joins an element number to its key and its field, and the
// numbered accessors check the range before using it. Both schemes here are filled by position, in
// field order, not element order.
const ColorScheme DefaultColorScheme = {
    RGB(128, 0, 0),  RGB(64, 0, 128),    RGB(255, 255, 0), RGB(0, 128, 0),
    RGB(0, 255, 64), RGB(128, 255, 255), RGB(128, 128, 0), RGB(128, 0, 128),
    RGB(0, 0, 255),  RGB(255, 255, 255), RGB(0, 0, 0),
};

const ColorScheme MonochromeColorScheme = {
    RGB(51, 51, 51),    RGB(34, 34, 34),    RGB(187, 187, 187), RGB(68, 68, 68),
    RGB(136, 136, 136), RGB(238, 238, 238), RGB(119, 119, 119), RGB(204, 204, 204),
    RGB(187, 187, 187), RGB(255, 255, 255), RGB(0, 0, 0),
};

namespace {

// One row per ColorElement, in element order.
struct ElementEntry {
    const char* key;
    // A pointer to member, so one table serves whichever scheme is passed, for reading and for
    // writing.
    COLORREF ColorScheme::*field;
};

// Rows are indexed by the enum's value, so a moved row would pair a key with the wrong colour:
// Face is 3, though faceColor is the seventh field.
const ElementEntry elements[ColorElementCount] = {
    {"TopWallColor", &ColorScheme::topWallColor},
    {"InsideLRWallColor", &ColorScheme::insideLRWallColor},
    {"InsideRearWallColor", &ColorScheme::insideRearWallColor},
    {"FaceColor", &ColorScheme::faceColor},
    {"TableEdgeColor", &ColorScheme::tableEdgeColor},
    {"TableLineColor", &ColorScheme::tableLineColor},
    {"PuckColor", &ColorScheme::puckColor},
    {"PaddleColor", &ColorScheme::paddleColor},
    {"ScoreColor", &ColorScheme::scoreColor},
    {"TableSurfaceColor", &ColorScheme::tableSurfaceColor},
    {"BackgroundColor", &ColorScheme::backgroundColor},
};

// Field order, as the scheme is loaded and saved.
const ColorElement fieldOrder[ColorElementCount] = {
    TopWall, InsideLRWall, InsideRearWall, TableSurface, TableEdge,  TableLine,
    Face,    Puck,         Paddle,         Score,        Background,
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the run of digits at *p into *value (only its lowest byte matters, so unsigned
// wrap-around is harmless), then skips to the next digit. False when the text ends first.
bool ReadNumber(const char** p, std::uint32_t* value)
{
    std::uint32_t number = 0;
    while (IsDigit(**p)) {
        number = number * 10u + static_cast<std::uint32_t>(**p - '0');
        ++*p;
    }
    *value = number;
    while (**p != '\0' && !IsDigit(**p)) {
        ++*p;
    }
    // False can still come with a good number: the last one in the text is stored before the end
    // is found.
    return **p != '\0';
}

bool ValidElement(int element)
{
    return element >= 0 && element < ColorElementCount;
}

}  // namespace

void LoadColorScheme(ColorScheme* scheme)
{
    for (ColorElement element : fieldOrder) {
        scheme->*elements[element].field =
            ReadColorSetting(elements[element].key, DefaultColorScheme.*elements[element].field);
    }
}

void SaveColorScheme(const ColorScheme* scheme)
{
    for (ColorElement element : fieldOrder) {
        WriteColorSetting(elements[element].key, scheme->*elements[element].field);
    }
}

COLORREF ReadColorSetting(const char* key, COLORREF defaultColor)
{
    // Holds 31 characters and the NUL; a longer value is cut there before parsing.
    char text[32];
    GetPrivateProfileString(SettingsSection, key, "", text, sizeof text, SettingsFile);
    const char* p = text;
    while (*p != '\0' && !IsDigit(*p)) {
        ++p;
    }
    if (*p == '\0') {
        return defaultColor;
    }
    std::uint32_t red;
    std::uint32_t green;
    std::uint32_t blue;
    // Both must be followed by another number: "10 20" fails at green and gives the default.
    if (!ReadNumber(&p, &red) || !ReadNumber(&p, &green)) {
        return defaultColor;
    }
    // The result is ignored because blue may end the text; green's success already put p on a
    // digit.
    ReadNumber(&p, &blue);
    // Each cast keeps the value modulo 256, so 300 becomes 44.
    return RGB(static_cast<BYTE>(red), static_cast<BYTE>(green), static_cast<BYTE>(blue));
}

void WriteColorSetting(const char* key, COLORREF color)
{
    // The longest text, "255 255 255", takes 12 bytes with its NUL.
    char text[16];
    std::snprintf(text, sizeof text, "%u %u %u", static_cast<unsigned>(GetRValue(color)),
                  static_cast<unsigned>(GetGValue(color)), static_cast<unsigned>(GetBValue(color)));
    WritePrivateProfileString(SettingsSection, key, text, SettingsFile);
}

const char* ColorKeyName(int element)
{
    return ValidElement(element) ? elements[element].key : "";
}

COLORREF GetSchemeColor(const ColorScheme* scheme, int element)
{
    // An element out of range gives 0, the same value as black.
    return ValidElement(element) ? scheme->*elements[element].field : 0;
}

void SetSchemeColor(ColorScheme* scheme, int element, COLORREF color)
{
    if (ValidElement(element)) {
        scheme->*elements[element].field = color;
    }
}
