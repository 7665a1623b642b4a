// brisk-snapshot run as a program: the PNG it writes decodes to the table as the window shows
// it, and every bad argument gets one line of error and exit code 2.
#include "render/render.h"

#include "colors/color_scheme.h"
#include "platform/headless/driver.h"
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The program sits in the build tree next to the tests.
fs::path SnapshotProgram()
{
    // /proc/self/exe links to the running test binary, so the path does not depend on the working
    // directory. The first parent_path drops the binary's name, the second the directory that
    // holds the tests.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "snapshot" /
           "brisk-snapshot";
}

// Returns the raw bytes of the file. One that cannot be opened gives an empty string, so a missing
// picture shows up later as "no PNG signature".
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What one run left behind; exitCode is -1 when the command did not end by a normal exit.
struct Outcome {
    int exitCode;
    std::string out;
    std::string err;
};

class SnapshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temporary.Made());
        ASSERT_TRUE(fs::exists(SnapshotProgram())) << SnapshotProgram();
    }

    // Runs the program through the shell, which splits the arguments at spaces, and sends both
    // output streams to files in the test's directory. Each run overwrites the files of the run
    // before, so a test can call this in a loop.
    Outcome Snapshot(const std::string& arguments)
    {
        const std::string command = SnapshotProgram().string() + " " + arguments + " >" +
                                    (dir / "stdout").string() + " 2>" + (dir / "stderr").string();
        // std::system returns a wait status, not an exit code, hence the macros on the next line.
        // An exit code of 2 would typically arrive here as 512.
        const int status = std::system(command.c_str());
        return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir / "stdout"),
                       ReadFile(dir / "stderr")};
    }

    // Must stay declared before dir: members are initialised in the order of declaration, and dir
    // takes its value from this one.
    TemporaryDirectory temporary{"brisk-snapshot-test"};
    fs::path dir = temporary.path();
};

// Reads s[at] to s[at + 3], highest byte first. Each char goes through uint8_t because a signed
// char such as 0x89 would otherwise widen to a negative number and spoil the upper bits.
std::uint32_t Big32(const std::string& s, std::size_t at)
{
    return (std::uint32_t{static_cast<std::uint8_t>(s[at])} << 24) |
           (std::uint32_t{static_cast<std::uint8_t>(s[at + 1])} << 16) |
           (std::uint32_t{static_cast<std::uint8_t>(s[at + 2])} << 8) |
           std::uint32_t{static_cast<std::uint8_t>(s[at + 3])};
}

// The CRC-32 of PNG chunks computed bit by bit, without a table, so the test does not lean on the
// writer's own routine. For the four bytes "IEND" it gives 0xAE426082.
std::uint32_t Crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        crc ^= static_cast<std::uint8_t>(ch);
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 1) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    return ~crc;
}

// Decodes a PNG of stored deflate blocks into COLORREFs, checking every checksum on the way.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    // Rows are stored top to bottom without padding: in a picture 640 wide, (320, 171) is element
    // 171 * 640 + 320 = 109760. Nothing checks the range, so the tests compare the size first.
    COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

::testing::AssertionResult DecodePng(const std::string& file, Image* image)
{
    if (file.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0) {
        return ::testing::AssertionFailure() << "no PNG signature";
    }
    std::string zlib;
    std::size_t at = 8;
    // A chunk has 12 bytes besides its data: length, type and CRC, four each. The bound is
    // inclusive because an empty IEND at the end of the file is exactly 12 bytes.
    while (at + 12 <= file.size()) {
        const std::uint32_t length = Big32(file, at);
        const std::string type = file.substr(at + 4, 4);
        const std::string data = file.substr(at + 8, length);
        // The CRC covers the type and the data but not the length field.
        if (Crc32(type + data) != Big32(file, at + 8 + length)) {
            return ::testing::AssertionFailure() << "bad CRC in " << type;
        }
        if (type == "IHDR") {
            image->width = static_cast<int>(Big32(data, 0));
            image->height = static_cast<int>(Big32(data, 4));
            // The explicit length 5 is needed because the literal holds zero bytes, at which a
            // plain C string would end.
            if (data.substr(8) != std::string("\x08\x02\x00\x00\x00", 5)) {
                return ::testing::AssertionFailure() << "not 8-bit RGB";
            }
        } else if (type == "IDAT") {
            // A PNG may split its zlib stream over several IDAT chunks, so they are joined before
            // anything is decoded.
            zlib += data;
        }
        at += 12 + length;
    }
    if (zlib.size() < 6 || static_cast<std::uint8_t>(zlib[0]) != 0x78) {
        return ::testing::AssertionFailure() << "no zlib stream";
    }
    std::string raw;
    // Skips the two bytes of the zlib header.
    std::size_t p = 2;
    for (bool last = false; !last;) {
        last = (zlib[p] & 1) != 0;
        const std::size_t len =
            static_cast<std::uint8_t>(zlib[p + 1]) |
            (static_cast<std::size_t>(static_cast<std::uint8_t>(zlib[p + 2])) << 8);
        const std::size_t nlen =
            static_cast<std::uint8_t>(zlib[p + 3]) |
            (static_cast<std::size_t>(static_cast<std::uint8_t>(zlib[p + 4])) << 8);
        // Bits 1 and 2 of the block's first byte are its type, 0 for stored. The length is
        // followed by its complement, so the two differ in all 16 bits: 0x0005 goes with 0xFFFA.
        if ((zlib[p] & 6) != 0 || (len ^ nlen) != 0xFFFF) {
            return ::testing::AssertionFailure() << "not a stored block at " << p;
        }
        raw += zlib.substr(p + 5, len);
        p += 5 + len;
    }
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (char ch : raw) {
        a = (a + static_cast<std::uint8_t>(ch)) % 65521;
        b = (b + a) % 65521;
    }
    // After the last block p stands on the checksum of the unpacked bytes, stored highest byte
    // first, unlike the block lengths.
    if (((b << 16) | a) != Big32(zlib, p)) {
        return ::testing::AssertionFailure() << "bad Adler-32";
    }
    // Three bytes a pixel and one filter byte in front: 1921 for a width of 640, so 480 rows make
    // 922,080 bytes.
    const std::size_t row = static_cast<std::size_t>(image->width) * 3 + 1;
    if (raw.size() != row * static_cast<std::size_t>(image->height)) {
        return ::testing::AssertionFailure() << "wrong amount of pixel data";
    }
    for (int y = 0; y < image->height; ++y) {
        const char* line = raw.data() + row * static_cast<std::size_t>(y);
        if (line[0] != 0) {
            return ::testing::AssertionFailure() << "row " << y << " is filtered";
        }
        for (int x = 0; x < image->width; ++x) {
            const auto* px = reinterpret_cast<const std::uint8_t*>(line + 1 + 3 * x);
            // Pixels are appended, so the caller must pass a fresh Image.
            image->pixels.push_back(RGB(px[0], px[1], px[2]));
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(SnapshotTest, WritesTheTableAsTheWindowShowsIt)
{
    const Outcome run = Snapshot("--size 640x480 --angle 30 --out " + (dir / "t.png").string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    Image image;
    ASSERT_TRUE(DecodePng(ReadFile(dir / "t.png"), &image));
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    const ColorScheme& c = DefaultColorScheme;
    EXPECT_EQ(image.At(0, 0), c.backgroundColor);
    // x = 320 is the middle column, where X = 0 of the table lies; the puck and both paddles stand
    // on it by default.
    EXPECT_EQ(image.At(320, 300), c.tableSurfaceColor);
    EXPECT_EQ(image.At(320, 171), c.tableLineColor);
    EXPECT_EQ(image.At(320, 237), c.puckColor);  // new-game places
    EXPECT_EQ(image.At(320, 430), c.paddleColor);
    EXPECT_EQ(image.At(320, 21), c.paddleColor);
    EXPECT_EQ(image.At(608, 432), c.topWallColor);  // no marks
}

TEST_F(SnapshotTest, TakesColoursBodiesAndScoresFromTheCommandLine)
{
    // The unnamed stream is destroyed at the end of this statement, which writes the file out
    // before the program is started.
    std::ofstream(dir / "zirove.ini") << "[Zirove]\nPuckColor=1 2 3\nBackgroundColor=9 9 9\n"
                                         "ScoreColor=250 0 0\n";
    HeadlessDriver driver;
    HDC dc = CreateCompatibleDC(nullptr);
    ColorScheme scheme = DefaultColorScheme;
    GameTable table;
    // Size, angle and viewing distance must equal those the program uses, or the projected points
    // would not be the pixels where it draws the bodies.
    BuildGameTable(dc, 640, 480, 30, 15000000, TableKind::Main, &scheme, &table);
    const POINT puck = ProjectPoint(&table, 1000000, 2000000, 0);
    const POINT paddle = ProjectPoint(&table, -1000000, -3000000, 0);
    DestroyGameTable(&table);
    DeleteDC(dc);

    const Outcome run =
        Snapshot("--size 640x480 --angle 30 --settings " + (dir / "zirove.ini").string() +
                 " --puck 1000000,2000000 --player -1000000,-3000000 --scores 1,2 --out " +
                 (dir / "t.png").string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Image image;
    ASSERT_TRUE(DecodePng(ReadFile(dir / "t.png"), &image));
    EXPECT_EQ(image.At(0, 0), RGB(9, 9, 9));
    EXPECT_EQ(image.At(puck.x, puck.y), RGB(1, 2, 3));
    // The default places of puck and player must now show bare table, which proves that the bodies
    // were moved and not drawn twice.
    EXPECT_EQ(image.At(320, 237), DefaultColorScheme.tableSurfaceColor);
    EXPECT_EQ(image.At(paddle.x, paddle.y), DefaultColorScheme.paddleColor);
    EXPECT_EQ(image.At(320, 430), DefaultColorScheme.tableSurfaceColor);
    EXPECT_EQ(image.At(608, 432), RGB(250, 0, 0));  // the player's first mark
    EXPECT_EQ(image.At(157, 12), RGB(250, 0, 0));   // the computer's first
}

TEST_F(SnapshotTest, BadArgumentsGetOneLineAndExitCodeTwo)
{
    // Passed even with bad arguments, so that the check for bad.png below can notice a picture
    // written in spite of the error.
    const std::string out = " --out " + (dir / "bad.png").string();
    const struct {
        const char* name;
        std::string arguments;
    } cases[] = {
        {"no arguments", ""},
        {"no size", "--angle 30" + out},
        {"no angle", "--size 64x48" + out},
        {"no output", "--size 64x48 --angle 30"},
        {"size without x", "--size 64 --angle 30" + out},
        {"zero width", "--size 0x48 --angle 30" + out},
        {"size too large", "--size 20000x48 --angle 30" + out},
        {"size with junk", "--size 64x48px --angle 30" + out},
        {"angle above 90", "--size 64x48 --angle 91" + out},
        {"negative angle", "--size 64x48 --angle -1" + out},
        {"angle not a number", "--size 64x48 --angle steep" + out},
        {"position with one number", "--size 64x48 --angle 30 --puck 5" + out},
        {"position far off the table", "--size 64x48 --angle 30 --player 0,-15000000" + out},
        {"negative score", "--size 64x48 --angle 30 --scores -1,2" + out},
        {"three scores", "--size 64x48 --angle 30 --scores 1,2,3" + out},
        {"missing value", "--size 64x48 --angle 30" + out + " --scores"},
        {"unknown option", "--size 64x48 --angle 30 --zoom 2" + out},
        {"missing settings file",
         "--size 64x48 --angle 30 --settings /nonexistent/zirove.ini" + out},
    };
    for (const auto& c : cases) {
        const Outcome run = Snapshot(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        // Must come before the next check: for an empty string find returns npos, and size() - 1
        // wraps round to the same value, so no output at all would pass as one line.
        ASSERT_FALSE(run.err.empty()) << c.name;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.name << ": " << run.err;
        EXPECT_FALSE(fs::exists(dir / "bad.png")) << c.name;
    }
}

}  // namespace
