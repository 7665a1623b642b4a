// Any bytes as the settings file: ReadColorSetting of every colour key must give what the
// colour rules give for the value the profile layer finds (a reference written from those rules
// here), and a colour written must read back unchanged without touching the other keys.
#include "fuzz/fuzz_support.h"

#include "colors/color_scheme.h"
#include "platform/platform.h"
#include "platform/profile_file.h"
#include "settings/settings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace {

bool Digit(char c)
{
    return c >= '0' && c <= '9';
}

// The colour rules step by step: the value cut to 31 characters (and at a NUL), three runs of
// digits separated by anything else, each kept modulo 256; fewer than three give the default.
COLORREF ReferenceColor(const std::optional<std::string>& stored, COLORREF defaultColor)
{
    if (!stored) {
        return defaultColor;
    }
    const std::string value = std::string(stored->c_str()).substr(0, 31);
    std::uint32_t numbers[3] = {0, 0, 0};
    std::size_t i = 0;
    for (int n = 0; n < 3; ++n) {
        while (i < value.size() && !Digit(value[i])) {
            ++i;
        }
        if (i == value.size()) {
            return defaultColor;
        }
        while (i < value.size() && Digit(value[i])) {
            numbers[n] = (numbers[n] * 10 + static_cast<std::uint32_t>(value[i] - '0')) % 256;
            ++i;
        }
    }
    return numbers[0] | numbers[1] << 8 | numbers[2] << 16;
}

constexpr COLORREF Defaults[] = {0x123456, 0x000000, 0xFFFFFF};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzConfig config;
    const std::string file(reinterpret_cast<const char*>(data), size);
    config.WriteFile(SettingsFile, file);
    const std::string path = config.Path(SettingsFile);

    COLORREF read[ColorElementCount + 1];
    for (int element = 0; element <= ColorElementCount; ++element) {
        // One key more than there are elements: a key no colour uses.
        const char* key = element < ColorElementCount ? ColorKeyName(element) : "FuzzColor";
        const COLORREF defaultColor = Defaults[static_cast<std::size_t>(element) % 3];
        const std::optional<std::string> stored = ReadProfileString(path, SettingsSection, key);
        read[element] = ReadColorSetting(key, defaultColor);
        FUZZ_CHECK(read[element] == ReferenceColor(stored, defaultColor));
        FUZZ_CHECK((read[element] & 0xFF000000u) == 0);
    }

    // The scheme loads what the single reads give, each with its own default.
    ColorScheme scheme;
    LoadColorScheme(&scheme);
    for (int element = 0; element < ColorElementCount; ++element) {
        const COLORREF expected =
            ReadColorSetting(ColorKeyName(element), GetSchemeColor(&DefaultColorScheme, element));
        FUZZ_CHECK(GetSchemeColor(&scheme, element) == expected);
    }

    // A colour written reads back exactly, and the other keys keep theirs.
    const int target = size > 0 ? data[0] % ColorElementCount : 0;
    const COLORREF color =
        size >= 4 ? (data[size - 1] | data[size - 2] << 8 | data[size - 3] << 16) : RGB(1, 2, 3);
    WriteColorSetting(ColorKeyName(target), color);
    FUZZ_CHECK(ReadColorSetting(ColorKeyName(target), 0x010101) == color);
    for (int element = 0; element <= ColorElementCount; ++element) {
        if (element == target) {
            continue;
        }
        const char* key = element < ColorElementCount ? ColorKeyName(element) : "FuzzColor";
        FUZZ_CHECK(ReadColorSetting(key, Defaults[static_cast<std::size_t>(element) % 3]) ==
                   read[element]);
    }
    return 0;
}
