// brisk-appicon: draws the program's desktop icon (a blue paddle and a purple puck, the picture of
// the 32 x 32 "AppIcon" redrawn with smooth edges) as an SVG file and as PNG files in the sizes
// a desktop asks for, each rendered from the same shapes so that every size is sharp.
#include "tools/snapshot/png.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* Usage =
    "usage: brisk-appicon OUTPUT-DIR NAME SIZE...\n"
    "  writes OUTPUT-DIR/scalable/apps/NAME.svg and OUTPUT-DIR/SIZExSIZE/apps/NAME.png";

// The picture is drawn on a 256 x 256 canvas.
constexpr double Canvas = 256.0;

struct Rgb {
    std::uint8_t r, g, b;
};

// A filled ellipse, its axes turned by angle degrees; later shapes cover earlier ones.
struct Shape {
    double cx, cy, rx, ry, angle;
    Rgb color;
};

// The default scheme's paddle and puck colours, with darker rims and lighter glosses.
constexpr Rgb Navy{0, 0, 128};
constexpr Rgb Blue{0, 0, 255};
constexpr Rgb White{255, 255, 255};
constexpr Rgb Grey{128, 128, 128};
constexpr Rgb Orchid{230, 120, 230};
constexpr Rgb Purple{128, 0, 128};

// The paddle seen from above at the top left, its rim and its knob darker, a gloss on the rim;
// the puck at the bottom right, over the paddle's edge.
constexpr Shape Picture[] = {
    {100, 100, 92, 92, 0, Navy}, {100, 100, 82, 82, 0, Blue},   {58, 58, 26, 8, -45, White},
    {100, 100, 40, 40, 0, Navy}, {100, 100, 31, 31, 0, Blue},   {96, 96, 14, 14, 0, White},
    {188, 188, 64, 64, 0, Grey}, {188, 188, 55, 55, 0, Purple}, {165, 165, 15, 9, -45, Orchid},
};

bool Inside(const Shape& s, double x, double y)
{
    const double a = s.angle * 3.14159265358979323846 / 180.0;
    const double dx = x - s.cx;
    const double dy = y - s.cy;
    const double u = (dx * std::cos(a) + dy * std::sin(a)) / s.rx;
    const double v = (-dx * std::sin(a) + dy * std::cos(a)) / s.ry;
    return u * u + v * v <= 1.0;
}

std::string Hex(Rgb c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

std::string Svg()
{
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
        "viewBox=\"0 0 256 256\">\n";
    for (const Shape& s : Picture) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "  <ellipse cx=\"%g\" cy=\"%g\" rx=\"%g\" ry=\"%g\" "
                      "transform=\"rotate(%g %g %g)\" fill=\"%s\"/>\n",
                      s.cx, s.cy, s.rx, s.ry, s.angle, s.cx, s.cy, Hex(s.color).c_str());
        svg += line;
    }
    return svg + "</svg>\n";
}

// Each pixel averages 8 x 8 samples of the picture: the edges are smooth at every size.
std::vector<std::uint8_t> Render(int size)
{
    constexpr int Grid = 8;
    const double scale = Canvas / size;
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            int r = 0, g = 0, b = 0, covered = 0;
            for (int sy = 0; sy < Grid; ++sy) {
                for (int sx = 0; sx < Grid; ++sx) {
                    const double x = (px + (sx + 0.5) / Grid) * scale;
                    const double y = (py + (sy + 0.5) / Grid) * scale;
                    const Shape* top = nullptr;
                    for (const Shape& s : Picture) {
                        top = Inside(s, x, y) ? &s : top;
                    }
                    if (top != nullptr) {
                        r += top->color.r;
                        g += top->color.g;
                        b += top->color.b;
                        ++covered;
                    }
                }
            }
            const auto average = [&](int sum) {
                return static_cast<std::uint8_t>(covered == 0 ? 0 : (sum + covered / 2) / covered);
            };
            rgba.insert(rgba.end(), {average(r), average(g), average(b),
                                     static_cast<std::uint8_t>((covered * 255 + Grid * Grid / 2) /
                                                               (Grid * Grid))});
        }
    }
    return rgba;
}

bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "%s\n", Usage);
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    const std::string name = argv[2];
    std::error_code error;
    const std::filesystem::path scalable = outDir / "scalable" / "apps";
    std::filesystem::create_directories(scalable, error);
    if (error || !WriteText(scalable / (name + ".svg"), Svg())) {
        std::fprintf(stderr, "brisk-appicon: cannot write %s\n",
                     (scalable / (name + ".svg")).c_str());
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (end == argv[i] || *end != '\0' || size < 1 || size > 1024) {
            std::fprintf(stderr, "brisk-appicon: bad size '%s'\n%s\n", argv[i], Usage);
            return 2;
        }
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = outDir / folder / "apps";
        std::filesystem::create_directories(dir, error);
        const std::string path = (dir / (name + ".png")).string();
        const int pixels = static_cast<int>(size);
        if (error || !WritePngRgba(path, pixels, pixels, Render(pixels))) {
            std::fprintf(stderr, "brisk-appicon: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
