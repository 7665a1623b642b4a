// Profile files at an explicit path: the reading rules, edits that keep every other line, failed
// writes that leave the old file, and two processes writing the same file.
#include "platform/profile_file.h"
#include "tests/support/temporary_directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// Exercises the profile reader and writer on real files in a fresh temporary directory. Tables
// pair a starting file with the expected value or the expected bytes afterwards, and loops run
// each row, often once more per line-end style. Writes are judged by the whole resulting file and
// by the names left in the folder, so a stray change or temporary file shows up. Situations that
// need other user ids, limits, a held lock or a killed writer run in child processes, which report
// back through exit status or a pipe. The last test checks how the settings folder is chosen from
// the environment.
extern char** environ;

namespace {

using namespace std::string_view_literals;
namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so tests that care whether the file
// exists ask the file system separately.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The length comes from the view and not from a terminator, so the NUL bytes in the binary rows
// reach the disk.
void WriteFile(const std::string& path, std::string_view text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Lists hidden names too, which matters because the writer's temporary files begin with a dot.
std::vector<std::string> FileNames(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no set order; sorting lets tests compare the result with a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// Runs body in a forked child and reports what it returned; keeps rlimits and user ids that
// the body changes out of the test process.
bool RunInChild(const std::function<bool()>& body)
{
    pid_t pid = fork();
    if (pid == 0) {
        // _exit ends the child without running destructors or flushing stdio buffers copied from
        // the parent, so the test's clean-up and pending output happen once, in the parent. Only
        // the exit status crosses over: a gtest failure or a LastProfileWriteError() in the child
        // must be turned into body's result there.
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal counts as false, the same as a body that returned false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Gives each test its own directory and a path in it where no file exists yet; a test that needs a
// file writes it first.
class ProfileFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs with a directory
        // that was not made.
        ASSERT_TRUE(temporary.Made());
        path = dir + "/zirove.ini";
    }
    // A test may have taken the write permission away; the directory must be removable.
    void TearDown() override { chmod(dir.c_str(), 0700); }

    // Must stay declared before dir: members are initialised in declaration order, and dir is read
    // from this one.
    TemporaryDirectory temporary{"profile_file_test"};
    std::string dir = temporary.path();
    std::string path;
};

// One key looked up in one file, both as a string and as a number. The two expectations differ in
// how they treat absence: a missing key gives the default, while a key that is there without
// leading digits gives 0, as OppQuickness=abc does with a default of 50.
struct ReadCase {
    const char* name;
    std::optional<std::string_view> content;  // nullopt: no file
    const char* section;
    const char* key;
    // Signed here but unsigned in expectedInt: a default of -1 comes back as the same 32 bits,
    // 0xFFFFFFFF.
    int32_t defaultValue;
    std::optional<std::string_view> expectedString;  // nullopt: not found
    uint32_t expectedInt;
};

// Rows that contain a NUL need the sv suffix, since a plain literal would be cut at the first NUL
// when it becomes a string_view. Each row is also rewritten in every FileStyle, so its expectation
// must hold there too: the CRLF row in CRLF style has \r\r\n at its line ends, and in CR style
// \r\r, which adds an empty line after each line.
const ReadCase ReadCases[] = {
    {"missing file", std::nullopt, "Zirove", "Sound", 7, std::nullopt, 7},
    {"missing key", "[Zirove]\nOther=1\n", "Zirove", "Sound", 5, std::nullopt, 5},
    {"key in another section", "[Other]\nSound=1\n[Zirove]\n", "Zirove", "Sound", 5, std::nullopt,
     5},
    {"negative default", "", "Zirove", "Sound", -1, std::nullopt, 0xFFFFFFFFu},
    {"plain number", "[Zirove]\nSound=1\n", "Zirove", "Sound", 5, "1", 1},
    {"abc gives 0", "[Zirove]\nOppQuickness=abc\n", "Zirove", "OppQuickness", 50, "abc", 0},
    {"12abc gives 12", "[Zirove]\nK=12abc\n", "Zirove", "K", 50, "12abc", 12},
    {"minus sign gives 0", "[Zirove]\nK=-5\n", "Zirove", "K", 50, "-5", 0},
    {"plus sign gives 0", "[Zirove]\nK=+5\n", "Zirove", "K", 50, "+5", 0},
    {"empty value gives 0", "[Zirove]\nK=\n", "Zirove", "K", 50, "", 0},
    {"digits wrap at 2^32", "[Zirove]\nK=4294967297\n", "Zirove", "K", 50, "4294967297", 1},
    {"blanks trimmed", "  [ Zirove ]  \n \t K \t=  42 7 \t\n", "Zirove", "K", 50, "42 7", 42},
    {"section and key case-insensitive", "[zIROVE]\ntableANGLE=45\n", "ZIROVE", "TableAngle", 30,
     "45", 45},
    {"first duplicate key wins", "[Zirove]\nK=1\nK=2\n", "Zirove", "K", 50, "1", 1},
    {"duplicate section searched", "[Zirove]\nA=1\n[Other]\nK=9\n[zirove]\nK=2\n", "Zirove", "K",
     50, "2", 2},
    {"CRLF line ends", "[Zirove]\r\nK=7\r\nL=8\r\n", "Zirove", "K", 50, "7", 7},
    {"no final newline", "[Zirove]\nK=8", "Zirove", "K", 50, "8", 8},
    {"binary lines skipped", "\x01\xff\0[Zirove\n[Zirove]\n\x80\x81\0\nJunk=\0\x90\nK=9\n"sv,
     "Zirove", "K", 50, "9", 9},
    {"binary value kept", "[Zirove]\nJunk=a\0\x90\n"sv, "Zirove", "Junk", 50, "a\0\x90"sv, 0},
    {"key before any section ignored", "K=1\n[Zirove]\nOther=2\n", "Zirove", "K", 50, std::nullopt,
     50},
    {"key before any section, then in it", "K=1\n[Zirove]\nK=2\n", "Zirove", "K", 50, "2", 2},
    {"comment line ignored", "[Zirove]\n;K=5\nK=6\n", "Zirove", "K", 50, "6", 6},
    {"line without equals ignored", "[Zirove]\nK\nK=3\n", "Zirove", "K", 50, "3", 3},
    {"section without closing bracket", "[Zirove\nK=4\n", "Zirove", "K", 50, "4", 4},
    {"value holds equals signs", "[Zirove]\nK=a=b\n", "Zirove", "K", 50, "a=b", 0},
    // One pair of matching quotes around a value is dropped, numbers included.
    {"double quotes dropped", "[Zirove]\nname2=\"val2\"\n", "Zirove", "name2", 50, "val2", 0},
    {"single quotes dropped", "[Zirove]\nK='val'\n", "Zirove", "K", 50, "val", 0},
    {"quoted number", "[Zirove]\nPointsToWin=\"5\"\n", "Zirove", "PointsToWin", 11, "5", 5},
    {"single-quoted number", "[Zirove]\nOppQuickness='70'\n", "Zirove", "OppQuickness", 50, "70",
     70},
    {"quotes outside the blanks", "[Zirove]\nK =  \" 7 \"  \n", "Zirove", "K", 50, " 7 ", 0},
    {"empty quotes give empty", "[Zirove]\nK=\"\"\n", "Zirove", "K", 50, "", 0},
    {"mismatched quotes kept", "[Zirove]\nK=\"5'\n", "Zirove", "K", 50, "\"5'", 0},
    {"a lone quote kept", "[Zirove]\nK=\"\n", "Zirove", "K", 50, "\"", 0},
    {"only a leading quote kept", "[Zirove]\nK='5\n", "Zirove", "K", 50, "'5", 0},
    {"quotes inside kept", "[Zirove]\nK=a\"b\"c\n", "Zirove", "K", 50, "a\"b\"c", 0},
    {"only the outer pair dropped", "[Zirove]\nK=\"'5'\"\n", "Zirove", "K", 50, "'5'", 0},
    {"quoted CRLF value", "[Zirove]\r\nK=\"9\"\r\n", "Zirove", "K", 50, "9", 9},
};

constexpr std::string_view Mark = "\xEF\xBB\xBF";  // UTF-8's byte-order mark

// How a file may be written: its line ends, and whether a byte-order mark comes first.
struct FileStyle {
    const char* name;
    std::string_view eol;
    bool mark;

    // text, written with LF line ends, in this style.
    std::string Of(std::string_view text) const
    {
        // The mark is written even before empty text, so an empty row also tests a file of just
        // those three bytes. Only \n is translated, and a \r already in the text passes through:
        // "a\n" in the style "mark and CRLF" becomes six bytes, three for the mark, one for the
        // letter and two for the line end.
        std::string out(mark ? Mark : "");
        for (char c : text) {
            if (c == '\n') {
                out += eol;
            } else {
                out += c;
            }
        }
        return out;
    }
};

const FileStyle FileStyles[] = {
    {"LF", "\n", false},         {"CRLF", "\r\n", false},         {"CR", "\r", false},
    {"mark and LF", "\n", true}, {"mark and CRLF", "\r\n", true}, {"mark and CR", "\r", true},
};

TEST_F(ProfileFileTest, ReadRules)
{
    for (const ReadCase& c : ReadCases) {
        for (const FileStyle& style : FileStyles) {
            const std::string label = std::string(c.name) + ", " + style.name;
            // The row without contents needs the path to be empty, and the previous row or style
            // has left a file there.
            fs::remove(path);
            if (c.content) {
                WriteFile(path, style.Of(*c.content));
            }
            std::optional<std::string> value = ReadProfileString(path, c.section, c.key);
            EXPECT_EQ(value.has_value(), c.expectedString.has_value()) << label;
            // A value present on one side only was reported by the check above; this guard keeps
            // the comparison from reading an empty optional.
            if (value && c.expectedString) {
                EXPECT_EQ(*value, *c.expectedString) << label;
            }
            EXPECT_EQ(ReadProfileInt(path, c.section, c.key, c.defaultValue), c.expectedInt)
                << label;
            // The search in memory must agree with what was read from the file for the same bytes.
            // A missing file has no bytes to search, so that row is left out.
            if (c.content) {
                EXPECT_EQ(FindProfileValue(style.Of(*c.content), c.section, c.key), value) << label;
            }
        }
    }
}

TEST_F(ProfileFileTest, VeryLongLinesAreRead)
{
    // 1,048,576 characters. The line of 100,000 semicolons after it is a comment, and K=3 ends the
    // file without a newline, so the reader has to get past both long lines to find it.
    std::string longValue(1 << 20, 'x');
    WriteFile(path, "[Zirove]\nLong=" + longValue + "\n" + std::string(100000, ';') + "\nK=3");
    EXPECT_EQ(ReadProfileString(path, "Zirove", "Long"), longValue);
    EXPECT_EQ(ReadProfileInt(path, "Zirove", "K", 50), 3u);

    // And a write keeps them.
    ASSERT_TRUE(WriteProfileString(path, "Zirove", "K", "4"));
    EXPECT_EQ(ReadProfileString(path, "Zirove", "Long"), longValue);
    EXPECT_EQ(ReadProfileInt(path, "Zirove", "K", 50), 4u);
}

// Lines far longer than any read chunk, of every kind: each still counts as the line it is.
TEST_F(ProfileFileTest, LongLinesOfEveryKindKeepTheirMeaning)
{
    // 3,145,728 characters, put in turn into each place where a line can be long.
    const std::string x(3 << 20, 'x');
    struct LongCase {
        const char* name;
        std::string content;
        const char* key;
        std::optional<std::string> expected;
    };
    // The long part must not change what kind of line it is. Text after a closing bracket is
    // ignored, so K=7 still belongs to Zirove, while an opening bracket that is never closed still
    // starts another section, so K=8 is not found.
    const LongCase cases[] = {
        {"long comment", "[Zirove]\n;" + x + "\nK=1\n", "K", "1"},
        {"long line without equals", "[Zirove]\n" + x + "\nK=2\n", "K", "2"},
        {"long value of another key", "[Zirove]\nOther=" + x + "\nK=3\n", "K", "3"},
        {"long value of the key", "[Zirove]\nK=" + x + "\n", "K", x},
        {"long key", "[Zirove]\n" + x + "=1\nK=4\n", "K", "4"},
        {"long name of another section", "[" + x + "]\nK=5\n[Zirove]\nK=6\n", "K", "6"},
        {"long junk after the section", "[Zirove]" + x + "\nK=7\n", "K", "7"},
        {"long unclosed section ends ours", "[Zirove]\n[" + x + "\nK=8\n", "K", std::nullopt},
        {"long blank line", "[Zirove]\n" + std::string(3 << 20, ' ') + "\nK=9", "K", "9"},
    };
    for (const LongCase& c : cases) {
        WriteFile(path, c.content);
        EXPECT_EQ(ReadProfileString(path, "Zirove", c.key), c.expected) << c.name;
        // The same contents are searched in memory, where no reading in pieces is involved, and
        // must give the same answer.
        EXPECT_EQ(FindProfileValue(c.content, "Zirove", c.key), c.expected) << c.name;
    }
}

// Selects which profile function a row calls. RemoveKey rows leave value null and RemoveSection
// rows leave key and value null, because those calls do not take them.
enum class Op { Set, RemoveKey, RemoveSection };

// An edit and the complete file it must leave, so a changed comment, blank line or line end fails
// the row just as a wrong value does.
struct WriteCase {
    const char* name;
    std::optional<std::string_view> before;  // nullopt: no file
    Op op;
    const char* section;
    const char* key;
    const char* value;
    std::optional<std::string_view> after;  // the whole file afterwards; nullopt: no file
};

// The rows fix where text goes. Set rewrites the first matching line as key=value, so "  k = 2"
// becomes "K=5". A new key goes right after the section's last key, ahead of comments and blank
// lines that lead to the next header. A new section is set off by a blank line unless nothing but
// a mark precedes it. Added lines take the file's first line end: "[Zirove]\r\nK=2\r" gains
// "N=5\r\n". Removal, unlike Set, takes each duplicate key or section.
const WriteCase WriteCases[] = {
    {"new file", std::nullopt, Op::Set, "Zirove", "Sound", "1", "[Zirove]\nSound=1\n"},
    {"value replaced in place", "; top\n[Zirove]\nA=1\nK=2\nB=3\n", Op::Set, "Zirove", "K", "5",
     "; top\n[Zirove]\nA=1\nK=5\nB=3\n"},
    {"replaced case-insensitively", "[zirove]\n  k = 2\n", Op::Set, "ZIROVE", "K", "5",
     "[zirove]\nK=5\n"},
    {"only the first duplicate replaced", "[Zirove]\nK=1\nK=2\n", Op::Set, "Zirove", "K", "3",
     "[Zirove]\nK=3\nK=2\n"},
    {"key added after the section's last key", "[Zirove]\nA=1\n; about Q\n\n[Q]\nB=2\n", Op::Set,
     "Zirove", "K", "3", "[Zirove]\nA=1\nK=3\n; about Q\n\n[Q]\nB=2\n"},
    {"key added to an empty section", "[Zirove]\n[Q]\nB=2\n", Op::Set, "Zirove", "K", "3",
     "[Zirove]\nK=3\n[Q]\nB=2\n"},
    {"new section appended", "[Q]\nB=2\n", Op::Set, "Zirove", "K", "3",
     "[Q]\nB=2\n\n[Zirove]\nK=3\n"},
    {"new section after no final newline", "[Q]\nB=2", Op::Set, "Zirove", "K", "3",
     "[Q]\nB=2\n\n[Zirove]\nK=3\n"},
    {"key before any section left alone", "K=0\n[Zirove]\n", Op::Set, "Zirove", "K", "1",
     "K=0\n[Zirove]\nK=1\n"},
    {"CRLF kept", "[Zirove]\r\nA=1\r\nK=2\r\n", Op::Set, "Zirove", "K", "3",
     "[Zirove]\r\nA=1\r\nK=3\r\n"},
    {"CRLF for a new key", "[Zirove]\r\nA=1\r\n", Op::Set, "Zirove", "K", "3",
     "[Zirove]\r\nA=1\r\nK=3\r\n"},
    {"later lines' own ends kept", "[Zirove]\nA=1\r\nB=3\rK=2", Op::Set, "Zirove", "N", "5",
     "[Zirove]\nA=1\r\nB=3\rK=2\nN=5\n"},
    {"a lone CR at the end ends the line", "[Zirove]\r\nK=2\r", Op::Set, "Zirove", "N", "5",
     "[Zirove]\r\nK=2\rN=5\r\n"},
    {"a mark alone", Mark, Op::Set, "Zirove", "K", "3", "\xEF\xBB\xBF[Zirove]\nK=3\n"},
    {"quotes written as given", "[Zirove]\n", Op::Set, "Zirove", "K", "\"5\"",
     "[Zirove]\nK=\"5\"\n"},
    {"unknown and binary lines kept", "junk\n\x01\x02\0\xff\n[Zirove]\nnot a key\nK=1\n"sv, Op::Set,
     "Zirove", "K", "2", "junk\n\x01\x02\0\xff\n[Zirove]\nnot a key\nK=2\n"sv},
    {"key removed, comments kept", "[Zirove]\nA=1\nK=2\n; note\nB=3\n", Op::RemoveKey, "Zirove",
     "K", nullptr, "[Zirove]\nA=1\n; note\nB=3\n"},
    {"every duplicate removed", "[Zirove]\nK=1\nk=2\n[Q]\nK=5\n", Op::RemoveKey, "Zirove", "K",
     nullptr, "[Zirove]\n[Q]\nK=5\n"},
    {"removing from a missing file creates none", std::nullopt, Op::RemoveKey, "Zirove", "K",
     nullptr, std::nullopt},
    {"section removed", "; top\n[Zirove]\nA=1\n[Q]\nB=2\n[zirove]\nC=3\n", Op::RemoveSection,
     "Zirove", nullptr, nullptr, "; top\n[Q]\nB=2\n"},
};

TEST_F(ProfileFileTest, WritesChangeOnlyTheirKey)
{
    for (const WriteCase& c : WriteCases) {
        // A row whose before is nullopt must start with no file, whatever the previous row left.
        fs::remove(path);
        if (c.before) {
            WriteFile(path, *c.before);
        }
        bool ok = c.op == Op::Set         ? WriteProfileString(path, c.section, c.key, c.value)
                  : c.op == Op::RemoveKey ? RemoveProfileKey(path, c.section, c.key)
                                          : RemoveProfileSection(path, c.section);
        EXPECT_TRUE(ok) << c.name;
        // Checked apart from the contents because ReadFile cannot tell a missing file from an
        // empty one.
        EXPECT_EQ(fs::exists(path), c.after.has_value()) << c.name;
        if (c.after) {
            EXPECT_EQ(ReadFile(path), *c.after) << c.name;
        }
    }
}

// Each edit on an LF file ending in a line end; the same edit must give the same bytes on the
// file without its last line end, and in every other style, with or without the last one.
struct LineEndCase {
    const char* name;
    Op op;
    const char* section;
    const char* key;
    const char* value;
    std::string_view after;
};

// Each result is written with LF and starts from the text lf in the test below; the test converts
// both to the style under test, so one row covers twelve files: six styles, each with and without
// its last line end.
const LineEndCase LineEndCases[] = {
    {"replace a key", Op::Set, "Zirove", "K", "3", "[Q]\nB=2\n[Zirove]\nA=1\nK=3\n"},
    {"replace the first key", Op::Set, "Zirove", "A", "-1", "[Q]\nB=2\n[Zirove]\nA=-1\nK=2\n"},
    {"add a key", Op::Set, "Zirove", "N", "5", "[Q]\nB=2\n[Zirove]\nA=1\nK=2\nN=5\n"},
    {"add a key to a middle section", Op::Set, "Q", "N", "5",
     "[Q]\nB=2\nN=5\n[Zirove]\nA=1\nK=2\n"},
    {"add a section", Op::Set, "New", "N", "5", "[Q]\nB=2\n[Zirove]\nA=1\nK=2\n\n[New]\nN=5\n"},
    {"remove the last key", Op::RemoveKey, "Zirove", "K", nullptr, "[Q]\nB=2\n[Zirove]\nA=1\n"},
    {"remove a key", Op::RemoveKey, "Zirove", "A", nullptr, "[Q]\nB=2\n[Zirove]\nK=2\n"},
};

TEST_F(ProfileFileTest, WritesKeepTheFilesLineEnds)
{
    const std::string lf = "[Q]\nB=2\n[Zirove]\nA=1\nK=2\n";
    for (const LineEndCase& c : LineEndCases) {
        for (const FileStyle& style : FileStyles) {
            for (bool finalEnd : {true, false}) {
                std::string before = style.Of(lf);
                if (!finalEnd) {
                    // Takes off one whole line end, which is two bytes in the CRLF styles and one
                    // in the others.
                    before.resize(before.size() - style.eol.size());
                }
                const std::string label = std::string(c.name) + ", " + style.name +
                                          (finalEnd ? "" : ", no final line end");
                WriteFile(path, before);
                // Any operation other than Set is run as a key removal, so a RemoveSection row in
                // this table would need a branch of its own.
                EXPECT_TRUE(c.op == Op::Set ? WriteProfileString(path, c.section, c.key, c.value)
                                            : RemoveProfileKey(path, c.section, c.key))
                    << label;
                // The expected file ends in a line end even when the starting file did not.
                // Removing A from a file that stops at "K=2" must still leave K=2 with its line
                // end in the file's own style.
                EXPECT_EQ(ReadFile(path), style.Of(c.after)) << label;
            }
        }
    }
}

TEST_F(ProfileFileTest, SeveralKeysInOneReplacement)
{
    WriteFile(path, "; mine\r\n[Zirove]\r\nWindowWidth=1\r\nSound=1");
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    // One call changes, adds and removes. WindowWidth is there already and is replaced where it
    // stands; Maximize and WindowHeight are new and follow it in the order given; Sound has no
    // value and is removed, although it was the last line and had no line end.
    ASSERT_TRUE(WriteProfileKeys(path, "Zirove",
                                 {{"Maximize", "0"},
                                  {"WindowWidth", "640"},
                                  {"WindowHeight", "480"},
                                  {"Sound", std::nullopt}}));
    EXPECT_EQ(ReadFile(path),
              "; mine\r\n[Zirove]\r\nWindowWidth=640\r\nMaximize=0\r\nWindowHeight=480\r\n");

    // One key that cannot be stored stops them all.
    const std::string kept = ReadFile(path);
    // Maximize comes first and could be stored, but the equals sign in the second key refuses the
    // whole call, so the file still says Maximize=0.
    EXPECT_FALSE(WriteProfileKeys(path, "Zirove", {{"Maximize", "1"}, {"Bad=Key", "1"}}));
    EXPECT_EQ(ReadFile(path), kept);
    EXPECT_FALSE(LastProfileWriteError().empty());
}

// What sits at the settings file's path when it is no regular file: reading must neither block
// nor run on, and a write must leave it as it is.
TEST_F(ProfileFileTest, OnlyRegularFilesAreReadOrReplaced)
{
    // One kind of thing that is no regular file: make creates it at the given path, and type is
    // the file type that stat must still report after the refused writes.
    struct Kind {
        const char* name;
        std::function<void(const std::string&)> make;
        mode_t type;
    };
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero never reaches an end,
    // so a reader that did not look at the file type first would hang or read without limit on
    // these.
    const Kind kinds[] = {
        {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, S_IFIFO},
        {"link to /dev/zero",
         [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); }, S_IFCHR},
        {"directory", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }, S_IFDIR},
        {"socket",
         [](const std::string& p) {
             int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // sun_path is a short fixed array; the strict comparison leaves room for the
             // terminating NUL that strcpy adds.
             ASSERT_LT(p.size(), sizeof address.sun_path);
             std::strcpy(address.sun_path, p.c_str());
             ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             // bind made the name in the file system, and closing the descriptor does not remove
             // it, so the socket file stays for the test.
             close(fd);
         },
         S_IFSOCK},
    };
    for (const Kind& kind : kinds) {
        // One of the kinds is a directory, which remove_all also handles. For a link it removes
        // the link itself and leaves /dev/zero alone.
        fs::remove_all(path);
        kind.make(path);
        EXPECT_EQ(ReadProfileString(path, "Zirove", "K"), std::nullopt) << kind.name;
        EXPECT_EQ(ReadProfileInt(path, "Zirove", "K", 7), 7u) << kind.name;
        EXPECT_FALSE(WriteProfileString(path, "Zirove", "K", "1")) << kind.name;
        EXPECT_EQ(LastProfileWriteError(), "zirove.ini is not a regular file") << kind.name;
        EXPECT_FALSE(RemoveProfileKey(path, "Zirove", "K")) << kind.name;
        struct stat st;
        // stat follows links, so the row that links to /dev/zero expects a character device and
        // not a link.
        ASSERT_EQ(stat(path.c_str(), &st), 0) << kind.name;
        EXPECT_EQ(st.st_mode & S_IFMT, kind.type) << kind.name;
        // The lock file stays after a refused write, but no temporary file may.
        EXPECT_EQ(FileNames(dir), (std::vector<std::string>{"zirove.ini", "zirove.ini.lock"}))
            << kind.name;
    }

    // A link to a regular file is read as that file.
    fs::remove_all(path);
    WriteFile(dir + "/elsewhere.ini", "[Zirove]\nK=4\n");
    ASSERT_EQ(symlink((dir + "/elsewhere.ini").c_str(), path.c_str()), 0);
    EXPECT_EQ(ReadProfileInt(path, "Zirove", "K", 7), 4u);
}

// A folder as "name: what it is" for each thing under it: "folder", "-> target" for a link, or
// a file's mode and contents ("0644 [Zirove]"). "<dir>" stands for the folder's own path.
using Tree = std::map<std::string, std::string>;

std::string WithDir(std::string text, const std::string& dir)
{
    // Replaces each placeholder, five characters long, and searches again from the start, so dir
    // itself must not contain "<dir>" or the loop would not end.
    for (std::size_t at; (at = text.find("<dir>")) != std::string::npos;) {
        text.replace(at, 5, dir);
    }
    return text;
}

void MakeTree(const std::string& dir, const Tree& tree)
{
    // The map is sorted by name, and a folder's name is a prefix of the names inside it:
    // "dotfiles" sorts before "dotfiles/brisk.ini", so mkdir runs first.
    for (const auto& [name, what] : tree) {  // a folder comes before what is in it
        const std::string path = dir + "/" + name;
        if (what == "folder") {
            ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << name;
        } else if (what.starts_with("-> ")) {
            ASSERT_EQ(symlink(WithDir(what.substr(3), dir).c_str(), path.c_str()), 0) << name;
        } else {
            // The first four characters are the octal mode and the fifth is a space: "0640
            // [Zirove]" gives mode 0640 and contents that start at the bracket.
            WriteFile(path, what.substr(5));
            // The mode is set after writing, since one such as 0444 could keep an ordinary user
            // from filling the file. chmod also ignores the umask, so the file has exactly the
            // mode in the table.
            ASSERT_EQ(chmod(path.c_str(), std::stoul(what.substr(0, 4), nullptr, 8)), 0) << name;
        }
    }
}

// The inverse of MakeTree: it describes the folder in the same notation, so a test can compare the
// two maps directly.
Tree TreeOf(const std::string& dir)
{
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        // Cuts off dir and the slash after it, so dir must come without a trailing slash.
        const std::string name = entry.path().string().substr(dir.size() + 1);
        // Links are tested first because is_directory and stat look through a link at its target,
        // which would hide the link.
        if (entry.is_symlink()) {
            tree[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            tree[name] = "folder";
        } else {
            struct stat st;
            stat(entry.path().c_str(), &st);
            char mode[8];
            std::snprintf(mode, sizeof mode, "%04o", st.st_mode & 07777);
            tree[name] = std::string(mode) + " " + ReadFile(entry.path().string());
        }
    }
    return tree;
}

// A folder before a write, and the folder and error text after it. Both error and after may
// contain "<dir>", which the test replaces once it knows the row's folder.
struct FileCase {
    const char* name;
    Tree before;
    const char* error;  // why the write fails; null when it succeeds
    Tree after;         // besides the lock file
};

// Old and New must stay above FileCases: objects in one source file are initialised from top to
// bottom, and the table copies these strings.
const std::string Old = "[Zirove]\nK=1\n";
const std::string New = "[Zirove]\nK=2\n";

// A leftover is removed only if it is a file named after the settings file with a leading dot,
// ".brisk-" and exactly six letters or digits; five, seven, a dash among them, or a folder of that
// name all stay. Behind a link, the leftover beside the target is the one removed. An existing
// file keeps its mode, such as 0640, while a new one gets 0600. A read-only file that already
// holds the value counts as success, because nothing has to be written.
const FileCase FileCases[] = {
    {"only the writer's own leftovers removed",
     {{"zirove.ini", "0644 " + Old},
      {"zirove.ini.backup", "0644 b"},
      {"zirove.ini.orig01", "0644 o"},
      {"zirove.ini.241215", "0644 d"},
      {"zirove.ini.Ab12Z9", "0644 t"},
      {"zirove.ini.brisk-Ab12Z9", "0644 n"},
      {".zirove.ini.brisk-Ab12Z9", "0600 left by a killed writer"},
      {".zirove.ini.brisk-Ab12Z", "0644 5"},
      {".zirove.ini.brisk-Ab12Z9x", "0644 7"},
      {".zirove.ini.brisk-Ab-2Z9", "0644 -"},
      {".zirove.ini.brisk-Dir123", "folder"},
      {".other.ini.brisk-Ab12Z9", "0644 x"}},
     nullptr,
     {{"zirove.ini", "0644 " + New},
      {"zirove.ini.backup", "0644 b"},
      {"zirove.ini.orig01", "0644 o"},
      {"zirove.ini.241215", "0644 d"},
      {"zirove.ini.Ab12Z9", "0644 t"},
      {"zirove.ini.brisk-Ab12Z9", "0644 n"},
      {".zirove.ini.brisk-Ab12Z", "0644 5"},
      {".zirove.ini.brisk-Ab12Z9x", "0644 7"},
      {".zirove.ini.brisk-Ab-2Z9", "0644 -"},
      {".zirove.ini.brisk-Dir123", "folder"},
      {".other.ini.brisk-Ab12Z9", "0644 x"}}},
    {"a link stays, its target is written",
     {{"dotfiles", "folder"},
      {"dotfiles/brisk.ini", "0640 " + Old},
      {"dotfiles/.brisk.ini.brisk-Ab12Z9", "0600 left by a killed writer"},
      {"zirove.ini", "-> dotfiles/brisk.ini"}},
     nullptr,
     {{"dotfiles", "folder"},
      {"dotfiles/brisk.ini", "0640 " + New},
      {"zirove.ini", "-> dotfiles/brisk.ini"}}},
    {"a chain of links, relative and absolute",
     {{"dotfiles", "folder"},
      {"dotfiles/real", "folder"},
      {"dotfiles/real/brisk.ini", "0644 " + Old},
      {"dotfiles/link.ini", "-> real/brisk.ini"},
      {"zirove.ini", "-> <dir>/dotfiles/link.ini"}},
     nullptr,
     {{"dotfiles", "folder"},
      {"dotfiles/real", "folder"},
      {"dotfiles/real/brisk.ini", "0644 " + New},
      {"dotfiles/link.ini", "-> real/brisk.ini"},
      {"zirove.ini", "-> <dir>/dotfiles/link.ini"}}},
    {"a dangling link gets its target",
     {{"dotfiles", "folder"}, {"zirove.ini", "-> dotfiles/brisk.ini"}},
     nullptr,
     {{"dotfiles", "folder"},
      {"dotfiles/brisk.ini", "0600 " + New},
      {"zirove.ini", "-> dotfiles/brisk.ini"}}},
    {"a dangling link into a missing folder",
     {{"zirove.ini", "-> gone/brisk.ini"}},
     "zirove.ini links into a missing folder: <dir>/gone",
     {{"zirove.ini", "-> gone/brisk.ini"}}},
    {"a loop of links",
     {{"zirove.ini", "-> other.ini"}, {"other.ini", "-> zirove.ini"}},
     "Too many levels of symbolic links",
     {{"zirove.ini", "-> other.ini"}, {"other.ini", "-> zirove.ini"}}},
    {"a read-only file",
     {{"zirove.ini", "0444 " + Old}},
     "zirove.ini is read-only",
     {{"zirove.ini", "0444 " + Old}}},
    {"a read-only file that already says so",
     {{"zirove.ini", "0444 " + New}},
     nullptr,
     {{"zirove.ini", "0444 " + New}}},
    {"a link to a read-only file",
     {{"dotfiles", "folder"},
      {"dotfiles/brisk.ini", "0400 " + Old},
      {"zirove.ini", "-> dotfiles/brisk.ini"}},
     "zirove.ini is read-only",
     {{"dotfiles", "folder"},
      {"dotfiles/brisk.ini", "0400 " + Old},
      {"zirove.ini", "-> dotfiles/brisk.ini"}}},
};

// What the user keeps around the settings file, and links and modes on it: a write changes the
// file it should, or fails and says why, and leaves everything else as it was.
TEST_F(ProfileFileTest, WritesRespectTheUsersFilesLinksAndModes)
{
    for (const FileCase& c : FileCases) {
        // Each row gets a directory of its own, so nothing from an earlier row can appear in the
        // comparison.
        const TemporaryDirectory scene("profile_file_case");
        ASSERT_TRUE(scene.Made());
        const std::string& root = scene.path();
        MakeTree(root, c.before);
        const bool written = WriteProfileString(root + "/zirove.ini", "Zirove", "K", "2");
        EXPECT_EQ(written, c.error == nullptr) << c.name;
        if (c.error != nullptr) {
            EXPECT_EQ(LastProfileWriteError(), WithDir(c.error, root)) << c.name;
        }
        Tree expected;
        for (const auto& [name, what] : c.after) {
            expected[name] = WithDir(what, root);
        }
        // The lock file is expected after failed writes as well, empty and with mode 0600. It lies
        // beside the name the caller gave, even where that name is a link into another folder.
        expected["zirove.ini.lock"] = "0600 ";
        EXPECT_EQ(TreeOf(root), expected) << c.name;
    }
}

// A file of another user's in a folder this user may change: the rename would replace it, but
// the file is not this user's to write.
TEST_F(ProfileFileTest, AnotherUsersFileIsNeverReplaced)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give the file to another user";
    }
    WriteFile(path, Old);
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    // Lets the other user create and rename files in the folder, so a refusal can only come from
    // the file's own ownership and mode.
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    EXPECT_TRUE(RunInChild([&] {
        // The group has to change first, because after setuid the process may no longer change it.
        // The error text is read in the child, since the parent's memory never sees it.
        return setgid(65534) == 0 && setuid(65534) == 0 &&
               !WriteProfileString(path, "Zirove", "K", "2") &&
               LastProfileWriteError() == "zirove.ini is read-only";
    }));
    EXPECT_EQ(ReadFile(path), Old);
}

// Another process holds the lock and does not let it go: the write gives up instead of hanging
// the game, and the file stays as it was.
TEST_F(ProfileFileTest, AHeldLockFailsTheWrite)
{
    WriteFile(path, Old);
    // Two pipes order the two processes: on locked the child reports that it holds the lock, and
    // the parent lets it go by closing the write end of release.
    int locked[2];
    int release[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        // Without this the child would hold a write end of the pipe it reads from, and the read
        // below would never reach its end.
        close(release[1]);
        int fd = open((path + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
        // The byte is sent only after flock succeeds, so a parent that has received it knows the
        // lock is taken.
        if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(locked[1], "l", 1) != 1) {
            _exit(1);
        }
        char byte;
        _exit(read(release[0], &byte, 1) == 0 ? 0 : 1);  // holds the lock until the test lets go
    }
    // With the parent's write end closed, a child that dies early ends the read below with 0
    // bytes, which fails the test, instead of leaving it waiting.
    close(locked[1]);
    close(release[0]);
    char byte = 0;
    ASSERT_EQ(read(locked[0], &byte, 1), 1);
    close(locked[0]);

    EXPECT_FALSE(WriteProfileString(path, "Zirove", "K", "2"));
    EXPECT_EQ(LastProfileWriteError(), "zirove.ini.lock is held by another program");
    EXPECT_EQ(ReadFile(path), Old);

    // Closes the last write end: the child's read returns 0, and its exit closes the descriptor
    // that holds the lock.
    close(release[1]);
    int status = 0;
    // Waiting for the exit makes sure the lock is released before the next write, which must
    // succeed.
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(WriteProfileString(path, "Zirove", "K", "2"));
    EXPECT_EQ(ReadFile(path), New);
}

TEST_F(ProfileFileTest, WrittenValuesReadBack)
{
    ASSERT_TRUE(WriteProfileString(path, "Zirove", "TopWallColor", "128 0 0"));
    ASSERT_TRUE(WriteProfileString(path, "Zirove", "Sound", "1"));
    // The same key in a second section: the removal of Sound from Zirove below must leave this one
    // at 2.
    ASSERT_TRUE(WriteProfileString(path, "Other", "Sound", "2"));
    EXPECT_EQ(ReadProfileString(path, "Zirove", "TopWallColor"), "128 0 0");
    EXPECT_EQ(ReadProfileInt(path, "zirove", "sound", 0), 1u);
    EXPECT_EQ(ReadProfileInt(path, "Other", "Sound", 0), 2u);
    ASSERT_TRUE(RemoveProfileKey(path, "Zirove", "Sound"));
    EXPECT_EQ(ReadProfileInt(path, "Zirove", "Sound", 9), 9u);
    EXPECT_EQ(ReadProfileInt(path, "Other", "Sound", 0), 2u);
}

// The parts are views and not C strings, so a row can carry a NUL inside its value.
struct RefusedWrite {
    const char* name;
    std::string_view section;
    std::string_view key;
    std::string_view value;
};

// These names and values would not read back as they were given. Written as it stands, the first
// value would start a new section on its second line, and a key of blanks is empty once trimmed.
// In "1\0002" the octal escape takes three digits, so the value is the digit 1, a NUL and the
// digit 2.
const RefusedWrite RefusedWrites[] = {
    {"line break in value", "Zirove", "K", "1\n[Evil]"},
    {"carriage return in value", "Zirove", "K", "1\r2"},
    {"NUL in value", "Zirove", "K", "1\0002"sv},
    {"line break in key", "Zirove", "K\nX", "1"},
    {"equals in key", "Zirove", "K=X", "1"},
    {"empty key", "Zirove", "  ", "1"},
    {"key that reads as a section", "Zirove", "[K]", "1"},
    {"key that reads as a comment", "Zirove", ";K", "1"},
    {"bracket in section", "Zi]rove", "K", "1"},
    {"empty section", "", "K", "1"},
};

TEST_F(ProfileFileTest, UnstorableNamesAndValuesAreRefused)
{
    const std::string before = "[Zirove]\nK=0\n";
    for (const RefusedWrite& c : RefusedWrites) {
        // Written anew for each row, so one row's outcome cannot affect the next.
        WriteFile(path, before);
        EXPECT_FALSE(WriteProfileString(path, c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(ReadFile(path), before) << c.name;
    }
}

TEST_F(ProfileFileTest, MissingDirectoriesAreCreatedPrivate)
{
    std::string nested = dir + "/config/brisk/zirove.ini";
    ASSERT_TRUE(WriteProfileString(nested, "Zirove", "K", "1"));
    EXPECT_EQ(ReadProfileInt(nested, "Zirove", "K", 0), 1u);
    for (const char* sub : {"/config", "/config/brisk"}) {
        struct stat st;
        ASSERT_EQ(stat((dir + sub).c_str(), &st), 0) << sub;
        // Both levels that had to be created must be open to the owner alone, not just the
        // innermost one.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << sub;
    }
}

TEST_F(ProfileFileTest, WriteUnderAFileFails)
{
    // A plain file stands where a folder is needed, so neither the folder nor anything in it can
    // be created.
    WriteFile(dir + "/plain", "x");
    EXPECT_FALSE(WriteProfileString(dir + "/plain/zirove.ini", "Zirove", "K", "1"));
}

// A directory the writer may not change: the old file stays and the write reports failure.
TEST_F(ProfileFileTest, ReadOnlyDirectoryKeepsTheOldFile)
{
    const std::string before = "; mine\n[Zirove]\nK=1\n";
    WriteFile(path, before);
    // The child may run as another user; it must be able to read the file, so that the folder's
    // mode is what stops the write.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    // Taken after the chmod and compared as a whole: in this folder not even a lock file can
    // appear, unlike in the other failure tests.
    std::vector<std::string> namesBefore = FileNames(dir);

    bool written = RunInChild([&] {
        // Root ignores permissions: write as an ordinary user instead.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            return true;  // cannot drop privileges: reported as a wrong success below
        }
        return WriteProfileString(path, "Zirove", "K", "2");
    });

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(FileNames(dir), namesBefore);
}

// Like a full disk: the temporary file cannot be written, so the old file must survive.
TEST_F(ProfileFileTest, FailedTemporaryFileKeepsTheOldFile)
{
    const std::string before = "; mine\n[Zirove]\nK=1\n";
    WriteFile(path, before);

    bool written = RunInChild([&] {
        // Writing past the size limit raises SIGXFSZ, which ends a process by default. Ignored, it
        // lets the write fail with an error that the writer has to handle.
        signal(SIGXFSZ, SIG_IGN);
        // The old file is 20 bytes, so no file may grow past 28. The new version would need 4,121:
        // the old 20, "Big=", 4,096 digits and a line end. The temporary file is therefore cut
        // short partway.
        rlimit limit{static_cast<rlim_t>(before.size() + 8), RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            // A limit that could not be set is returned as success, so the check below fails
            // instead of passing without having tested anything.
            return true;
        }
        return WriteProfileString(path, "Zirove", "Big", std::string(4096, '7'));
    });

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(path), before);
    // The unfinished temporary file must be gone, and only the lock file is new.
    EXPECT_EQ(FileNames(dir), (std::vector<std::string>{"zirove.ini", "zirove.ini.lock"}));
}

// Every line a reader could meet: blank, comment, section header, or key=value.
bool LineParses(std::string_view line)
{
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    if (line.empty() || line[0] == ';') {
        return true;
    }
    if (line[0] == '[') {
        // More than two characters means there is a name between the brackets; "[]" does not pass.
        return line.size() > 2 && line.back() == ']';
    }
    std::size_t equals = line.find('=');
    // The equals sign may not come first, so a line such as "=5" with no key does not pass.
    return equals != std::string_view::npos && equals > 0;
}

// Starts the profile_writer helper that sits beside this test with args; its standard output
// goes to outputFd when that is given. 0 when it could not be started.
pid_t StartWriter(std::vector<std::string> args, int outputFd = -1)
{
    // Found through the running program's own path and not the current directory, so the tests can
    // be started from anywhere as long as both programs are in one folder.
    const std::string helper =
        (fs::read_symlink("/proc/self/exe").parent_path() / "profile_writer").string();
    // Inserted before the pointers below are collected, because an insertion may move the strings
    // they point to.
    args.insert(args.begin(), helper);
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputFd >= 0) {
        // The copy made by dup2 is not close-on-exec, so the helper keeps its standard output
        // while the pipe's own descriptors, opened with O_CLOEXEC, close when it starts.
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    }
    pid_t pid = 0;
    // posix_spawn returns the error number itself and does not report through errno.
    const int error = posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : 0;
}

TEST_F(ProfileFileTest, TwoProcessesKeepEachOthersKeys)
{
    WriteFile(path, "; kept\n[Zirove]\nOther=7\n");
    std::vector<pid_t> pids;
    for (const char* key : {"KeyA", "KeyB"}) {
        // Both writers are started before either is waited for, so their writes can overlap. A
        // writer that replaced the file from a copy read before the other's change would lose the
        // other's key.
        pid_t pid = StartWriter({path, key, "500"});
        ASSERT_NE(pid, 0);
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "writer " << pid;
    }

    EXPECT_EQ(ReadProfileInt(path, "Zirove", "KeyA", 0), 500u);
    EXPECT_EQ(ReadProfileInt(path, "Zirove", "KeyB", 0), 500u);
    EXPECT_EQ(ReadProfileInt(path, "Zirove", "Other", 0), 7u);
    // Whichever writer came first added its key first; nothing else may differ.
    std::string text = ReadFile(path);
    EXPECT_TRUE(text == "; kept\n[Zirove]\nOther=7\nKeyA=500\nKeyB=500\n" ||
                text == "; kept\n[Zirove]\nOther=7\nKeyB=500\nKeyA=500\n")
        << text;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(LineParses(line)) << "line: " << line;
    }
    EXPECT_EQ(FileNames(dir), (std::vector<std::string>{"zirove.ini", "zirove.ini.lock"}));
}

// Anything besides the settings file and its lock counts as temporary, so a leftover under an
// unexpected name is noticed too.
std::vector<std::string> TemporaryFiles(const std::string& dir)
{
    std::vector<std::string> names = FileNames(dir);
    std::erase_if(names, [](const std::string& name) {
        return name == "zirove.ini" || name == "zirove.ini.lock";
    });
    return names;
}

// A writer killed at any moment of its write: the file is always one whole version, and at most
// one temporary file waits for the next writer, which removes it. Each round's writer writes
// version after version until it is killed at a random moment after its first write began;
// every fourth writer stops itself just before its first rename instead, so that some rounds
// meet a write however fast or slow the machine is.
TEST_F(ProfileFileTest, KilledWritersLeaveTheFileWhole)
{
    // A large file keeps every write long, so that many random kills land inside one too.
    const std::string head = "; " + std::string(1 << 20, 'x') + "\n[Zirove]\nOther=7\n";
    WriteFile(path, head);

    constexpr int Rounds = 100;
    int caught = 0;        // rounds that left a temporary file: the kill met a write
    int caughtByKill = 0;  // ... of them, rounds of random kills
    // A constant start gives the same series of delays in each run, though where a kill lands
    // still depends on the machine.
    unsigned seed = 17;
    for (int round = 0; round < Rounds; ++round) {
        // Rounds 3, 7, 11 and so on up to 99, which makes 25 of the 100.
        const bool stopRound = round % 4 == 3;
        pid_t pid = 0;
        if (stopRound) {
            // Two versions: the file may hold the first already, and a write that changes
            // nothing renames nothing.
            pid = StartWriter({path, "WindowWidth", "2", "stop"});
            ASSERT_NE(pid, 0);
            int status = 0;
            // WUNTRACED makes waitpid return when the child stops, not only when it ends. The
            // writer is then halted with its temporary file written and not yet renamed, so
            // exactly one must be there.
            ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
            ASSERT_TRUE(WIFSTOPPED(status))
                << "round " << round << ": the writer ended, status " << status;
            EXPECT_EQ(TemporaryFiles(dir).size(), 1u) << "round " << round;
        } else {
            int ready[2];
            ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
            pid = StartWriter({path, "WindowWidth", "1000000", "announce"}, ready[1]);
            // Leaves the writer with the only write end, so if it ends before announcing itself,
            // the read returns 0 instead of blocking.
            close(ready[1]);
            char byte = 0;
            const ssize_t got = read(ready[0], &byte, 1);
            close(ready[0]);
            // Must come before the kill below: a pid of 0 there would send SIGKILL to the test's
            // whole process group. The pipe is closed first, so a failed check leaves no
            // descriptor open.
            ASSERT_NE(pid, 0);
            ASSERT_EQ(got, 1) << "round " << round << ": the writer never began";
            // Waits between 0 and 19,999 microseconds.
            usleep(rand_r(&seed) % 20000);
        }
        // SIGKILL also ends a stopped process, so both kinds of round finish the same way.
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Any other ending means the writer finished by itself before the kill, and the round
        // would show nothing about interrupted writes.
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": status " << status;

        const std::string text = ReadFile(path);
        ASSERT_TRUE(text.starts_with(head)) << "round " << round;
        const std::string rest = text.substr(head.size());
        // Nothing after head means no first write was completed. Otherwise there must be one full
        // line: "WindowWidth=" is 12 characters, so in "WindowWidth=57\n", 15 characters long, the
        // first character that is no digit must be at 14, the newline at the very end.
        ASSERT_TRUE(rest.empty() || (rest.starts_with("WindowWidth=") && rest.ends_with("\n") &&
                                     rest.find_first_not_of("0123456789", 12) == rest.size() - 1))
            << "round " << round << ": " << rest;
        const std::vector<std::string> temporaries = TemporaryFiles(dir);
        ASSERT_LE(temporaries.size(), 1u) << "round " << round;
        caught += static_cast<int>(temporaries.size());
        caughtByKill += stopRound ? 0 : static_cast<int>(temporaries.size());
    }
    std::printf("%d of %d rounds caught a write, %d of them by a random kill\n", caught, Rounds,
                caughtByKill);
    RecordProperty("RoundsThatCaughtAWrite", caught);
    RecordProperty("RoundsThatCaughtAWriteByKill", caughtByKill);
    // 25 rounds, as many as the stopped writers supply on their own, so the test does not depend
    // on how many random kills happen to land inside a write.
    EXPECT_GE(caught, Rounds / 4);

    // Other goes from 7 to 8, so this write really changes the file, and one ordinary write is
    // enough to clear what the last killed writer left.
    ASSERT_TRUE(WriteProfileString(path, "Zirove", "Other", "8"));
    EXPECT_TRUE(TemporaryFiles(dir).empty());
    EXPECT_EQ(ReadProfileInt(path, "Zirove", "Other", 0), 8u);
}

struct DirectoryCase {
    const char* name;
    const char* xdg;   // null: unset
    const char* home;  // null: unset
    std::string expected;
};

// Remembers an environment variable and puts it back when the guard goes out of scope. The
// environment belongs to the whole process, so without this a changed HOME would reach the tests
// that run later.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(const char* name) : name_(name)
    {
        const char* v = std::getenv(name);
        if (v != nullptr) {
            // Copied, because the text getenv points to may change or go away with a later setenv
            // or unsetenv.
            saved_ = v;
        }
    }
    ~EnvironmentGuard()
    {
        // An empty optional means the variable was not set at all, which is different from set to
        // an empty string, and it is restored as such.
        if (saved_) {
            setenv(name_, saved_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    void Set(const char* value)
    {
        if (value != nullptr) {
            setenv(name_, value, 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Holds the pointer and not a copy, so the name must outlive the guard; a string literal does.
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(DefaultConfigDirectoryTest, FollowsXdgThenHome)
{
    EnvironmentGuard xdg("XDG_CONFIG_HOME");
    EnvironmentGuard home("HOME");
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    // Built before the cases run, because getpwuid may reuse its record on a later call.
    const std::string fromPasswd = std::string(user->pw_dir) + "/.config/brisk";

    // XDG_CONFIG_HOME counts only when it is an absolute path; a relative or empty one is passed
    // over for HOME with "/.config" added. With neither set, the home folder from the user
    // database takes HOME's place.
    const DirectoryCase cases[] = {
        {"absolute XDG", "/x/conf", "/home/u", "/x/conf/brisk"},
        {"XDG with trailing slash", "/x/conf/", "/home/u", "/x/conf/brisk"},
        {"relative XDG ignored", "conf", "/home/u", "/home/u/.config/brisk"},
        {"empty XDG ignored", "", "/home/u", "/home/u/.config/brisk"},
        {"no XDG", nullptr, "/home/u", "/home/u/.config/brisk"},
        {"no HOME either", nullptr, nullptr, fromPasswd},
    };
    for (const DirectoryCase& c : cases) {
        xdg.Set(c.xdg);
        home.Set(c.home);
        EXPECT_EQ(DefaultConfigDirectory(), c.expected) << c.name;
    }
}

}  // namespace
