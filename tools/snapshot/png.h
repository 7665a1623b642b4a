// A minimal PNG writer: 8-bit RGB or RGBA, stored (uncompressed) deflate blocks, no library needed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// rgb holds width x height pixels, three bytes each, row by row. False when the file cannot
// be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

// The same with four bytes a pixel, the fourth being its opacity.
bool WritePngRgba(const std::string& path, int width, int height,
                  const std::vector<std::uint8_t>& rgba);
