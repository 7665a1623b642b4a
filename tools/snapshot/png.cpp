// A minimal PNG writer: the zlib stream holds stored blocks only, which every reader accepts.
#include "tools/snapshot/png.h"

#include <array>
#include <cstdio>

namespace {

// Inverting on entry undoes the inversion on return, so passing an earlier result as crc continues
// that checksum over further data.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0)
{
    // Built once, on the first call. Entry n is what eight single-bit steps make of byte n: 128 is
    // shifted down to 1 in seven steps, and the eighth turns it into 0xEDB88320.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

// a is 1 plus the sum of the bytes, b the sum of all the values a takes. For "abc" a ends as 295
// and b as 589, giving 0x024D0127.
std::uint32_t Adler32(const std::vector<std::uint8_t>& data)
{
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// PNG numbers have the highest byte first: 640 becomes 00 00 02 80.
void PutBig32(std::vector<std::uint8_t>* out, std::uint32_t v)
{
    out->push_back(static_cast<std::uint8_t>(v >> 24));
    out->push_back(static_cast<std::uint8_t>(v >> 16));
    out->push_back(static_cast<std::uint8_t>(v >> 8));
    out->push_back(static_cast<std::uint8_t>(v));
}

void PutChunk(std::vector<std::uint8_t>* out, const char type[4],
              const std::vector<std::uint8_t>& data)
{
    PutBig32(out, static_cast<std::uint32_t>(data.size()));
    // Kept as an index and not a pointer, since the inserts may move the buffer. It lies after the
    // length field, which the CRC leaves out.
    const std::size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data.begin(), data.end());
    PutBig32(out, Crc32(out->data() + start, out->size() - start));
}

// A zlib stream of stored deflate blocks, at most 65,535 bytes each.
std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& raw)
{
    // Read as one number, the two header bytes must be a multiple of 31: 0x7801 is 31 * 991.
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t pos = 0;
    // The body runs at least once, so empty input still gets the final block that a deflate stream
    // needs.
    do {
        // 100,000 bytes become a block of 65,535 and a last one of 34,465. The latter is 0x86A1,
        // written low byte first as A1 86, then its complement 5E 79.
        const std::size_t len = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        const bool last = pos + len == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(len));
        z.push_back(static_cast<std::uint8_t>(len >> 8));
        z.push_back(static_cast<std::uint8_t>(~len));
        z.push_back(static_cast<std::uint8_t>(~len >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                 raw.begin() + static_cast<std::ptrdiff_t>(pos + len));
        pos += len;
    } while (pos < raw.size());
    PutBig32(&z, Adler32(raw));
    return z;
}

}  // namespace

namespace {

// channels 3 is 8-bit RGB, 4 is 8-bit RGBA (not premultiplied).
bool WritePixels(const std::string& path, int width, int height,
                 const std::vector<std::uint8_t>& pixels, int channels)
{
    // Each row starts with filter type 0 (none).
    std::vector<std::uint8_t> raw;
    const std::size_t rowBytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        // pixels must hold at least height * rowBytes bytes; the size is not checked here.
        const auto row =
            pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y));
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBig32(&header, static_cast<std::uint32_t>(width));
    PutBig32(&header, static_cast<std::uint32_t>(height));
    // Colour type 6 is RGB with alpha, 2 is plain RGB.
    const std::uint8_t colorType = channels == 4 ? 6 : 2;
    header.insert(header.end(), {8, colorType, 0, 0, 0});  // deflate, no filter, no interlace
    PutChunk(&file, "IHDR", header);
    PutChunk(&file, "IDAT", StoredZlib(raw));
    PutChunk(&file, "IEND", {});

    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose comes first so that the file is closed even after a short write. Its result counts
    // too, because buffered bytes may reach the disk only then.
    return std::fclose(out) == 0 && written;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb)
{
    return WritePixels(path, width, height, rgb, 3);
}

bool WritePngRgba(const std::string& path, int width, int height,
                  const std::vector<std::uint8_t>& rgba)
{
    return WritePixels(path, width, height, rgba, 4);
}
