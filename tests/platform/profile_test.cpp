// The private-profile functions as the game calls them: files in the backend's configuration
// directory, the classic reading rules, the string buffer contract, and removal by null.
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Binary mode keeps "\r\n" as it is on disk, so tests can compare line endings exactly. A file
// that can't be opened reads as an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so the text is flushed and closed when the statement ends and the
// next profile call sees it. Parent directories aren't created; a test must make them first.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The fixture names a configuration directory but doesn't create it, so a test that calls
// WriteFile creates it first, while the others leave that to the first profile write.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temporary.Made());
        backend.configDirectory = root + "/brisk";
        file = backend.configDirectory + "/zirove.ini";
        SetBackend(&backend);
    }
    void TearDown() override
    {
        // The backend is a member of the fixture and dies after TearDown, so the global pointer to
        // it must be cleared here.
        SetBackend(nullptr);
        // One test leaves the directory without write permission; restoring it lets the contents
        // be deleted again. The result is ignored because the directory may not exist.
        chmod(backend.configDirectory.c_str(), 0700);
    }

    TemporaryDirectory temporary{"profile_test"};
    HeadlessBackend backend;
    // Initialised from temporary, which must therefore stay declared above it.
    std::string root = temporary.path();
    std::string file;
};

struct Case {
    const char* name;
    std::optional<std::string> content;  // nullopt: no file
    const char* section;
    const char* key;
    int defaultValue;
    UINT expected;
};

TEST_F(ProfileTest, IntegerReadingRules)
{
    // The default is for an absent file or key only: "abc" gives 0, not its default of 50. Digits
    // count up to the first other character, so "12abc" gives 12.
    const Case cases[] = {
        {"missing file", std::nullopt, "Zirove", "Sound", 7, 7},
        {"missing key", "[Zirove]\nOther=1\n", "Zirove", "Sound", 5, 5},
        {"abc gives 0", "[Zirove]\nOppQuickness=abc\n", "Zirove", "OppQuickness", 50, 0},
        {"12abc gives 12", "[Zirove]\nPointsToWin=12abc\n", "Zirove", "PointsToWin", 11, 12},
        {"negative gives 0", "[Zirove]\nTableAngle=-30\n", "Zirove", "TableAngle", 30, 0},
        {"case-insensitive", "[ZIROVE]\nTABLEANGLE=45\n", "zirove", "tableangle", 30, 45},
        {"first duplicate wins", "[Zirove]\nSound=1\nSound=0\n", "Zirove", "Sound", 0, 1},
        {"CRLF and no final newline", "[Zirove]\r\nSound=1", "Zirove", "Sound", 0, 1},
        {"quoted number", "[Zirove]\nPointsToWin=\"5\"\n", "Zirove", "PointsToWin", 11, 5},
    };
    for (const Case& c : cases) {
        // Each case starts without the directory, so no file from the case before can supply a
        // value; "missing file" also lacks the folder.
        fs::remove_all(backend.configDirectory);
        if (c.content) {
            fs::create_directory(backend.configDirectory);
            WriteFile(file, *c.content);
        }
        EXPECT_EQ(GetPrivateProfileInt(c.section, c.key, c.defaultValue, "zirove.ini"), c.expected)
            << c.name;
    }
}

TEST_F(ProfileTest, WritingKeepsOtherKeysAndComments)
{
    fs::create_directory(backend.configDirectory);
    WriteFile(file, "; my notes\n[Zirove]\nSound=1\n; colours below\nPuckColor=1 2 3\n");

    EXPECT_TRUE(WritePrivateProfileString("Zirove", "Sound", "0", "zirove.ini"));
    EXPECT_TRUE(WritePrivateProfileString("Zirove", "TableAngle", "45", "zirove.ini"));
    EXPECT_TRUE(WritePrivateProfileString("Zirove", "PuckColor", nullptr, "zirove.ini"));
    // Sound changes in place, TableAngle goes to the end of its section, and the null value takes
    // out the whole PuckColor line. Both comment lines stay where they were.
    EXPECT_EQ(ReadFile(file), "; my notes\n[Zirove]\nSound=0\n; colours below\nTableAngle=45\n");

    char buffer[32];
    EXPECT_EQ(
        GetPrivateProfileString("Zirove", "PuckColor", "none", buffer, sizeof buffer, "zirove.ini"),
        4);
    EXPECT_STREQ(buffer, "none");
    EXPECT_EQ(GetPrivateProfileInt("Zirove", "TableAngle", 30, "zirove.ini"), 45u);
}

TEST_F(ProfileTest, SeveralKeysInOneWrite)
{
    fs::create_directory(backend.configDirectory);
    WriteFile(file, "[Zirove]\r\nSound=1\r\nTableAngle=45\r\n");
    // keys and values are parallel arrays; the null paired with TableAngle deletes that key in the
    // same write that adds the other two.
    const char* keys[] = {"Maximize", "WindowWidth", "TableAngle"};
    const char* values[] = {"0", "640", nullptr};
    EXPECT_TRUE(WritePrivateProfileKeys("Zirove", keys, values, 3, "zirove.ini"));
    // The added lines take the file's CRLF endings and follow the order of the array.
    EXPECT_EQ(ReadFile(file), "[Zirove]\r\nSound=1\r\nMaximize=0\r\nWindowWidth=640\r\n");
    char folder[256];
    char reason[256];
    EXPECT_FALSE(TakeProfileWriteFailure(folder, sizeof folder, reason, sizeof reason));
}

// The first failure waits for the program with its folder and reason, whatever fails after
// it; taking it clears it.
TEST_F(ProfileTest, FailedWritesAreKeptForTheProgram)
{
    struct Case {
        const char* name;
        // Puts one obstacle in the way of the write; it may also change the backend's
        // configDirectory, as the last case does.
        std::function<void(HeadlessBackend&)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"a directory as the settings file",
         [](HeadlessBackend& b) { fs::create_directories(b.configDirectory + "/zirove.ini"); },
         "zirove.ini is not a regular file"},
        {"a file where the folder should be",
         [](HeadlessBackend& b) { std::ofstream(b.configDirectory) << "x"; }, "Not a directory"},
        {"a read-only settings file",
         [](HeadlessBackend& b) {
             fs::create_directories(b.configDirectory);
             WriteFile(b.configDirectory + "/zirove.ini", "[Zirove]\nSound=0\n");
             chmod((b.configDirectory + "/zirove.ini").c_str(), 0444);
         },
         "zirove.ini is read-only"},
        {"no settings folder", [](HeadlessBackend& b) { b.configDirectory.clear(); },
         "no settings folder: neither XDG_CONFIG_HOME nor HOME is set"},
    };
    for (const Case& c : cases) {
        // The path is spelled out from root because a spoil function may have cleared
        // configDirectory, which the next line sets again.
        fs::remove_all(root + "/brisk");
        backend.configDirectory = root + "/brisk";
        c.spoil(backend);
        char folder[256] = "";
        char reason[256] = "";
        EXPECT_FALSE(WritePrivateProfileString("Zirove", "Sound", "1", "zirove.ini")) << c.name;
        // This write fails for a different reason, its file name, so the check below shows that
        // the first failure isn't overwritten.
        EXPECT_FALSE(WritePrivateProfileString("Zirove", "Sound", "1", "../zirove.ini")) << c.name;
        ASSERT_TRUE(TakeProfileWriteFailure(folder, sizeof folder, reason, sizeof reason))
            << c.name;
        EXPECT_EQ(folder, backend.configDirectory) << c.name;
        EXPECT_STREQ(reason, c.reason) << c.name;
        EXPECT_FALSE(TakeProfileWriteFailure(folder, sizeof folder, reason, sizeof reason))
            << c.name;
    }

    // A short buffer gets what fits.
    backend.configDirectory = root + "/brisk";
    std::ofstream(backend.configDirectory) << "x";
    EXPECT_FALSE(WritePrivateProfileString("Zirove", "Sound", "1", "zirove.ini"));
    char folder[256];
    char shortReason[4];
    ASSERT_TRUE(TakeProfileWriteFailure(folder, sizeof folder, shortReason, sizeof shortReason));
    // Four bytes hold three characters and the terminator, so "Not a directory" is cut to "Not".
    EXPECT_STREQ(shortReason, "Not");
    fs::remove(backend.configDirectory);
}

TEST_F(ProfileTest, NullKeyRemovesTheSection)
{
    EXPECT_TRUE(WritePrivateProfileString("Zirove", "Sound", "1", "zirove.ini"));
    EXPECT_TRUE(WritePrivateProfileString("Other", "Sound", "2", "zirove.ini"));
    EXPECT_TRUE(WritePrivateProfileString("Zirove", nullptr, nullptr, "zirove.ini"));
    // The header goes along with its keys, while the key of the same name in the other section
    // stays.
    EXPECT_EQ(ReadFile(file), "[Other]\nSound=2\n");
}

TEST_F(ProfileTest, StringBufferTakesAtMostSizeMinusOne)
{
    EXPECT_TRUE(WritePrivateProfileString("Zirove", "TopWallColor", "128 0 0", "zirove.ini"));
    struct BufferCase {
        int size;
        int expectedCount;
        const char* expectedText;
    };
    // The size includes the terminator and the count doesn't: the 7 characters of "128 0 0" just
    // fit in 8, and a size of 7 leaves "128 0 " with a count of 6.
    const BufferCase cases[] = {
        {32, 7, "128 0 0"}, {8, 7, "128 0 0"}, {7, 6, "128 0 "}, {2, 1, "1"}, {1, 0, ""}};
    for (const BufferCase& c : cases) {
        char buffer[40];
        // The filler makes a stray write visible. The array is larger than the largest size
        // tested, so buffer[c.size] is always inside it.
        std::fill(std::begin(buffer), std::end(buffer), '#');
        int count =
            GetPrivateProfileString("Zirove", "TopWallColor", "", buffer, c.size, "zirove.ini");
        EXPECT_EQ(count, c.expectedCount) << "size " << c.size;
        EXPECT_STREQ(buffer, c.expectedText) << "size " << c.size;
        EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer, size " << c.size;
    }

    char buffer[4] = "xyz";
    // With size 0 not even a terminator is written, so the old text survives.
    EXPECT_EQ(GetPrivateProfileString("Zirove", "TopWallColor", "", buffer, 0, "zirove.ini"), 0);
    EXPECT_STREQ(buffer, "xyz");
    EXPECT_EQ(GetPrivateProfileString("Zirove", "Missing", nullptr, buffer, 4, "zirove.ini"), 0);
    EXPECT_STREQ(buffer, "");
    // A default is cut by the same rule as a stored value: 3 characters of "255 255 255" fit.
    EXPECT_EQ(GetPrivateProfileString("Zirove", "Missing", "255 255 255", buffer, 4, "zirove.ini"),
              3);
    EXPECT_STREQ(buffer, "255");
}

TEST_F(ProfileTest, ValueEndsAtANulByte)
{
    fs::create_directory(backend.configDirectory);
    // The s suffix keeps the length of the literal, so the text goes on past the NUL. The literal
    // is split because "\034" would be read as a single octal escape.
    WriteFile(file,
              "[Zirove]\nK=12\0"
              "34\n"s);
    char buffer[16];
    EXPECT_EQ(GetPrivateProfileString("Zirove", "K", "", buffer, sizeof buffer, "zirove.ini"), 2);
    EXPECT_STREQ(buffer, "12");
}

// The game only passes "zirove.ini"; anything that could leave the configuration directory is
// refused without touching the disk.
TEST_F(ProfileTest, FileNamesWithADirectoryAreRefused)
{
    const char* refused[] = {
        "../zirove.ini", "sub/zirove.ini", "/tmp/zirove.ini", "..", "a\\b.ini", ""};
    for (const char* name : refused) {
        EXPECT_FALSE(WritePrivateProfileString("Zirove", "Sound", "1", name)) << name;
        EXPECT_EQ(GetPrivateProfileInt("Zirove", "Sound", 9, name), 9u) << name;
        char buffer[8];
        EXPECT_EQ(GetPrivateProfileString("Zirove", "Sound", "d", buffer, 8, name), 1) << name;
        EXPECT_STREQ(buffer, "d") << name;
    }
    EXPECT_FALSE(WritePrivateProfileString("Zirove", "Sound", "1", nullptr));
    EXPECT_FALSE(fs::exists(backend.configDirectory));
    // This is where "../zirove.ini" would have landed.
    EXPECT_FALSE(fs::exists(root + "/zirove.ini"));
}

TEST_F(ProfileTest, FirstWriteCreatesThePrivateDirectory)
{
    // Two levels are missing here, so the write has to create the parent as well.
    backend.configDirectory = root + "/config/brisk";
    EXPECT_EQ(GetPrivateProfileInt("Zirove", "Sound", 0, "zirove.ini"), 0u);
    EXPECT_FALSE(fs::exists(root + "/config"));  // reading creates nothing

    EXPECT_TRUE(WritePrivateProfileString("Zirove", "Sound", "1", "zirove.ini"));
    EXPECT_EQ(ReadFile(root + "/config/brisk/zirove.ini"), "[Zirove]\nSound=1\n");
    struct stat st;
    ASSERT_EQ(stat(backend.configDirectory.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(ProfileTest, ReadOnlyDirectoryReturnsFalseAndKeepsTheFile)
{
    EXPECT_TRUE(WritePrivateProfileString("Zirove", "Sound", "1", "zirove.ini"));
    const std::string before = ReadFile(file);
    // A user other than the owner must be able to reach and read the file, so that only the
    // missing write permission on the directory is left to stop the write.
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    ASSERT_EQ(chmod(backend.configDirectory.c_str(), 0555), 0);
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);

    // Dropping root can't be undone, so it happens in a child. The group is changed first, since
    // after setuid the process may no longer do it.
    pid_t pid = fork();
    if (pid == 0) {
        // Root ignores permissions: try as an ordinary user.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(2);
        }
        // _exit skips destructors and exit handlers, so the child doesn't clean up the fixture
        // that the parent still uses.
        _exit(WritePrivateProfileString("Zirove", "Sound", "0", "zirove.ini") == FALSE ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write claimed success, 2: no user to write as";
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(GetPrivateProfileInt("Zirove", "Sound", 0, "zirove.ini"), 1u);
}

}  // namespace
