// brisk-appicon: writes the program's icon "AppIcon" as PNG files in the sizes a desktop asks
// for, scaled from its 32 x 32 picture by nearest neighbour so the pixel art stays crisp.
#include "res/resources.h"
#include "tools/snapshot/png.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* Usage =
    "usage: brisk-appicon OUTPUT-DIR SIZE...  (writes SIZExSIZE/apps/brisk.png)";

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 1) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    return ~crc;
}

// A colour the icon does not use, to stand for its transparent pixels.
COLORREF UnusedColor(const IconTemplate& icon)
{
    for (COLORREF candidate = RGB(255, 0, 255);; --candidate) {
        bool used = false;
        for (COLORREF c : icon.pixels) {
            used = used || c == candidate;
        }
        if (!used) {
            return candidate;
        }
    }
}

// The shared writer makes plain RGB files; a tRNS chunk right after the header names the one
// colour that readers then take as fully transparent.
bool AddTransparentColor(const std::string& path, COLORREF key)
{
    std::vector<std::uint8_t> file;
    {
        std::ifstream in(path, std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    constexpr std::size_t HeaderEnd = 8 + 4 + 4 + 13 + 4;  // signature, then the IHDR chunk
    if (file.size() < HeaderEnd ||
        std::string_view(reinterpret_cast<const char*>(&file[12]), 4) != "IHDR") {
        return false;
    }
    std::vector<std::uint8_t> chunk = {
        0, 0, 0, 6, 't', 'R', 'N', 'S', 0, GetRValue(key), 0, GetGValue(key), 0, GetBValue(key)};
    const std::uint32_t crc = Crc32(chunk.data() + 4, chunk.size() - 4);
    for (int shift = 24; shift >= 0; shift -= 8) {
        chunk.push_back(static_cast<std::uint8_t>(crc >> shift));
    }
    file.insert(file.begin() + HeaderEnd, chunk.begin(), chunk.end());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

bool WriteIcon(const IconTemplate& icon, int size, const std::string& path)
{
    const COLORREF key = UnusedColor(icon);
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 3);
    for (int y = 0; y < size; ++y) {
        // The source pixel under the centre of each target pixel.
        const int sy = (2 * y + 1) * icon.height / (2 * size);
        for (int x = 0; x < size; ++x) {
            const int sx = (2 * x + 1) * icon.width / (2 * size);
            COLORREF c = icon.pixels[static_cast<std::size_t>(sy * icon.width + sx)];
            if (c == IconTransparent) {
                c = key;
            }
            rgb.insert(rgb.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
        }
    }
    return WritePng(path, size, size, rgb) && AddTransparentColor(path, key);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "%s\n", Usage);
        return 2;
    }
    const IconTemplate* icon = nullptr;
    for (const IconTemplate& candidate : BriskResources()->icons) {
        if (std::string_view(candidate.name) == "AppIcon") {
            icon = &candidate;
        }
    }
    if (icon == nullptr) {
        std::fprintf(stderr, "brisk-appicon: the resources hold no \"AppIcon\"\n");
        return 1;
    }
    const std::filesystem::path outDir = argv[1];
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (end == argv[i] || *end != '\0' || size < 1 || size > 1024) {
            std::fprintf(stderr, "brisk-appicon: bad size '%s'\n%s\n", argv[i], Usage);
            return 2;
        }
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = outDir / name / "apps";
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        const std::string path = (dir / "brisk.png").string();
        if (error || !WriteIcon(*icon, static_cast<int>(size), path)) {
            std::fprintf(stderr, "brisk-appicon: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
