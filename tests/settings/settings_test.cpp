// Settings access: integer keys of section "Zirove" of "zirove.ini" in the configuration
// directory, with their defaults when the file or the key is missing.
#include "settings/settings.h"
#include "platform/headless/headless_backend.h"
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gives each test its own directory and a headless backend that names it as the configuration
// directory, so no test reads a file left by another.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so nothing runs against a directory that was
        // not made.
        ASSERT_TRUE(temporary.Made());
        backend.configDirectory = temporary.path();
        file = temporary.path() + "/" + SettingsFile;
        SetBackend(&backend);
    }
    // Takes the pointer back before the fixture, which owns the backend, is destroyed.
    void TearDown() override { SetBackend(nullptr); }

    TemporaryDirectory temporary{"settings_test"};

    // A file that cannot be opened gives an empty string; binary mode keeps the line ends as
    // written.
    std::string Contents() const
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    HeadlessBackend backend;
    std::string file;
};

TEST_F(SettingsTest, NoFileGivesDefaultsAndWritesNothing)
{
    EXPECT_EQ(ReadIntSetting("PointsToWin", 11), 11);
    EXPECT_EQ(ReadIntSetting("TableAngle", 30), 30);
    EXPECT_EQ(ReadIntSetting("TimeIncrement", -1), -1);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(SettingsTest, WritesDecimalTextInTheZiroveSection)
{
    WriteIntSetting("Maximize", 0);
    WriteIntSetting("WindowWidth", 640);
    WriteIntSetting("WindowHeight", 480);
    // The second write replaces 640 in place: one WindowWidth line remains, still ahead of
    // WindowHeight.
    WriteIntSetting("WindowWidth", 800);
    EXPECT_EQ(Contents(), "[Zirove]\nMaximize=0\nWindowWidth=800\nWindowHeight=480\n");
    EXPECT_EQ(ReadIntSetting("windowwidth", 0), 800);
    EXPECT_EQ(ReadIntSetting("WindowHeight", 0), 480);
}

TEST_F(SettingsTest, EditedValuesFollowTheProfileRules)
{
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the first read.
    std::ofstream(file) << "[zirove]\nOppQuickness=abc\nPointsToWin=3 points\nTableAngle=-10\n"
                           "[Other]\nSound=1\n";
    // A key that is present but does not start with a digit reads as 0, not as the default 50.
    EXPECT_EQ(ReadIntSetting("OppQuickness", 50), 0);
    EXPECT_EQ(ReadIntSetting("PointsToWin", 11), 3);
    EXPECT_EQ(ReadIntSetting("TableAngle", 30), 0);  // a sign is not a digit
    EXPECT_EQ(ReadIntSetting("Sound", 0), 0);        // another section's key
}

}  // namespace
