// brisk-snapshot: builds a table for a client size and view angle, puts the bodies and score
// marks on it, paints it headless as the window would show it, and writes the picture as PNG.
#include "colors/color_scheme.h"
#include "platform/headless/driver.h"
#include "render/render.h"
#include "settings/settings.h"
#include "sim/table_geometry.h"
#include "tools/snapshot/png.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Must stay free of line breaks: main prints it within the error message, and the tests expect
// exactly one line.
constexpr const char* Usage =
    "usage: brisk-snapshot --size WxH --angle A [--settings FILE] [--puck X,Y] [--player X,Y] "
    "[--computer X,Y] [--scores P,C] --out FILE.png";

// The main window's viewing distance.
constexpr std::int32_t ViewDistance = 15000000;

// A point in table units; the player's side has negative y, the computer's positive.
struct Position {
    std::int32_t x;
    std::int32_t y;
};

// Width 0 and an empty out mean "not given". The angle needs an optional instead, because 0
// degrees is a valid choice.
struct Options {
    int width = 0;
    int height = 0;
    std::optional<int> angle;
    std::string settings;
    // New-game places unless given.
    Position puck{0, -1500000};
    Position player{0, -PaddleBackY};
    Position computer{0, PaddleBackY};
    // The player's score, then the computer's.
    int scores[2] = {0, 0};
    std::string out;
};

// Thrown anywhere in the parsing and caught in main, which adds the usage text and exits with 2.
struct BadArgument {
    std::string message;
};

// A whole string as an integer within [low, high].
bool ParseInt(std::string_view text, long long low, long long high, long long* value)
{
    if (text.empty()) {
        return false;
    }
    // Parsed into a local so that *value stays untouched on failure.
    long long v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character that does not fit, so "48px" yields 48 with end
    // short of the text's end and is refused. Numbers too big for long long come back as an error.
    if (error != std::errc() || end != text.data() + text.size() || v < low || v > high) {
        return false;
    }
    *value = v;
    return true;
}

// "A<sep>B" as two integers within [low, high].
bool ParsePair(std::string_view text, char separator, long long low, long long high, long long* a,
               long long* b)
{
    // Splits at the first separator only: "1,2,3" gives "1" and "2,3", and the second part fails
    // as a number. In that case *a may already be set, so callers use the results only on success.
    const std::size_t at = text.find(separator);
    return at != std::string_view::npos && ParseInt(text.substr(0, at), low, high, a) &&
           ParseInt(text.substr(at + 1), low, high, b);
}

Position ParsePosition(const std::string& option, std::string_view text)
{
    // On or near the table: the projection is only meant for such points.
    long long x;
    long long y;
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos ||
        !ParseInt(text.substr(0, comma), -5000000, 5000000, &x) ||
        !ParseInt(text.substr(comma + 1), -10000000, 10000000, &y)) {
        // The option's name is part of the message because three options share this function.
        throw BadArgument{option +
                          " wants X,Y in table units, |X| <= 5000000 and |Y| <= 10000000, not \"" +
                          std::string(text) + "\""};
    }
    return Position{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

// Reads the arguments as pairs of option and value, in any order; a repeated option replaces the
// earlier value. Required options are checked only after the loop.
Options ParseArguments(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Keep this list in step with the branches below: the last else takes whatever is left as
        // --out, so a name added only here would overwrite the output path.
        if (option != "--size" && option != "--angle" && option != "--settings" &&
            option != "--puck" && option != "--player" && option != "--computer" &&
            option != "--scores" && option != "--out") {
            throw BadArgument{"unknown argument \"" + option + "\""};
        }
        if (i + 1 >= argc) {
            throw BadArgument{option + " needs a value"};
        }
        // Steps over the value as well, so whatever follows an option is its value, even if it
        // begins with dashes.
        const std::string_view value = argv[++i];
        long long a;
        long long b;
        if (option == "--size") {
            // The platform refuses bitmaps beyond 16384 pixels a side.
            if (!ParsePair(value, 'x', 1, 16384, &a, &b)) {
                throw BadArgument{"--size wants WxH, each 1..16384, not \"" + std::string(value) +
                                  "\""};
            }
            options.width = static_cast<int>(a);
            options.height = static_cast<int>(b);
        } else if (option == "--angle") {
            if (!ParseInt(value, 0, 90, &a)) {
                throw BadArgument{"--angle wants whole degrees 0..90, not \"" + std::string(value) +
                                  "\""};
            }
            options.angle = static_cast<int>(a);
        } else if (option == "--settings") {
            options.settings = value;
        } else if (option == "--puck") {
            options.puck = ParsePosition(option, value);
        } else if (option == "--player") {
            options.player = ParsePosition(option, value);
        } else if (option == "--computer") {
            options.computer = ParsePosition(option, value);
        } else if (option == "--scores") {
            // The upper limit is the largest std::int16_t, the type the scores are cast to in
            // Snapshot.
            if (!ParsePair(value, ',', 0, 32767, &a, &b)) {
                throw BadArgument{"--scores wants P,C, each 0..32767, not \"" + std::string(value) +
                                  "\""};
            }
            options.scores[0] = static_cast<int>(a);
            options.scores[1] = static_cast<int>(b);
        } else {
            options.out = value;
        }
    }
    if (options.width == 0) {
        throw BadArgument{"--size is missing"};
    }
    if (!options.angle) {
        throw BadArgument{"--angle is missing"};
    }
    if (options.out.empty()) {
        throw BadArgument{"--out is missing"};
    }
    return options;
}

// Sets only the next position; the drawing pass in Snapshot has to follow before the body is seen
// there.
void SetPlace(Body* body, const Position& p)
{
    body->nextX = p.x;
    body->nextY = p.y;
}

// Renders the table and writes the picture; returns the program's exit code.
int Snapshot(const Options& options)
{
    HeadlessDriver driver;
    if (!options.settings.empty()) {
        std::ifstream in(options.settings, std::ios::binary);
        // Reported with 2 like a bad argument. Nothing has been created yet that needs releasing
        // by hand, so returning here is fine.
        if (!in) {
            std::fprintf(stderr, "brisk-snapshot: cannot read the settings file \"%s\"\n",
                         options.settings.c_str());
            return 2;
        }
        std::ostringstream content;
        content << in.rdbuf();
        // Has to happen before LoadColorScheme, or the colours from the given file would not be in
        // the scheme the table is built with.
        driver.WriteConfigFile(SettingsFile, content.str());
    }
    ColorScheme colorScheme{};
    LoadColorScheme(&colorScheme);

    HDC screen = CreateCompatibleDC(nullptr);
    GameTable table;
    // The casts lose nothing: the parser limits the sides to 16384 and the angle to 90.
    BuildGameTable(screen, static_cast<std::int16_t>(options.width),
                   static_cast<std::int16_t>(options.height),
                   static_cast<std::int16_t>(*options.angle), ViewDistance, TableKind::Main,
                   &colorScheme, &table);
    // Failures from here on set result instead of returning, so that the table and the device
    // context are released on every such path.
    int result = 0;
    if (!TableIsUsable(&table)) {
        std::fprintf(stderr, "brisk-snapshot: not enough memory for a table of %dx%d\n",
                     options.width, options.height);
        result = 1;
    } else {
        // The bodies are placed as a new game places them, then one drawing pass puts them on.
        SetPlace(&table.match.puck, options.puck);
        SetPlace(&table.match.playerPaddle, options.player);
        SetPlace(&table.match.computerPaddle, options.computer);
        // The position in this array is the index handed to EraseBody and DrawBody, so the order
        // matters.
        Body* bodies[3] = {&table.match.puck, &table.match.playerPaddle,
                           &table.match.computerPaddle};
        // All three are erased before the first is drawn; in a single loop, erasing one body could
        // wipe out part of a neighbour just drawn.
        for (int i = 0; i < 3; ++i) {
            bodies[i]->redraw = true;
            EraseBody(&table, i, bodies[i]);
        }
        for (int i = 0; i < 3; ++i) {
            DrawBody(&table, i, bodies[i]);
        }
        // Must be set before PaintTable, which puts the marks on the picture.
        table.match.scores[0] = static_cast<std::int16_t>(options.scores[0]);
        table.match.scores[1] = static_cast<std::int16_t>(options.scores[1]);

        // What the window would show: the frame copied to the client area, then the marks.
        Surface client;
        CreateSurface(screen, static_cast<std::int16_t>(options.width),
                      static_cast<std::int16_t>(options.height), &client);
        if (client.bitmap == nullptr) {
            std::fprintf(stderr, "brisk-snapshot: not enough memory for a picture of %dx%d\n",
                         options.width, options.height);
            result = 1;
        } else {
            PaintTable(client.dc, 0, 0, &table);
            std::vector<std::uint8_t> rgb;
            rgb.reserve(static_cast<std::size_t>(options.width) * options.height * 3);
            // Goes row by row from the top, the order WritePng expects, and adds red, green and
            // blue separately; 640 x 480 gives 921,600 bytes.
            for (int y = 0; y < options.height; ++y) {
                for (int x = 0; x < options.width; ++x) {
                    const COLORREF c = GetPixel(client.dc, x, y);
                    rgb.push_back(GetRValue(c));
                    rgb.push_back(GetGValue(c));
                    rgb.push_back(GetBValue(c));
                }
            }
            if (!WritePng(options.out, options.width, options.height, rgb)) {
                std::fprintf(stderr, "brisk-snapshot: cannot write \"%s\"\n", options.out.c_str());
                result = 1;
            }
        }
        // Reached whether or not the bitmap was created.
        DestroySurface(&client);
    }
    DestroyGameTable(&table);
    DeleteDC(screen);
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    // Two try blocks keep the exit codes apart: 2 for bad arguments, 1 for a standard exception
    // while drawing or writing, such as running out of memory for the pixels.
    try {
        options = ParseArguments(argc, argv);
    } catch (const BadArgument& bad) {
        std::fprintf(stderr, "brisk-snapshot: %s (%s)\n", bad.message.c_str(), Usage);
        return 2;
    }
    try {
        return Snapshot(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brisk-snapshot: %s\n", e.what());
        return 1;
    }
}
