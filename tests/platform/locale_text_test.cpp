// System text in the user's character set turned into UTF-8: a table of character sets, and the
// C library's own error text in a Turkish ISO-8859-9 locale made for the test.
#include "platform/locale_text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

TEST(LocaleTextTest, TextOfACharacterSetBecomesUtf8)
{
    struct Case {
        const char* name;
        std::string text;
        const char* codeset;
        std::string utf8;
    };
    const Case cases[] = {
        {"Turkish in ISO-8859-9", "Bir dizin de\xf0il", "ISO-8859-9", "Bir dizin de\xc4\x9fil"},
        {"the same bytes in Latin-1", "de\xf0il", "ISO-8859-1", "de\xc3\xb0il"},
        {"Russian in KOI8-R", "\xcf\xdb\xc9\xc2\xcb\xc1", "KOI8-R",
         "\xd0\xbe\xd1\x88\xd0\xb8\xd0\xb1\xd0\xba\xd0\xb0"},
        {"UTF-8 stays", "de\xc4\x9fil", "UTF-8", "de\xc4\x9fil"},
        {"plain ASCII in any set", "Not a directory", "ISO-8859-9", "Not a directory"},
        {"a byte that is no character",
         "a\xff"
         "b",
         "ASCII", "a?b"},
        {"an unknown set leaves it", "de\xf0il", "NO-SUCH-SET", "de\xf0il"},
        {"empty", "", "ISO-8859-9", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocaleTextToUtf8(c.text, c.codeset), c.utf8) << c.name;
    }
}

// Where the C library speaks Turkish in ISO-8859-9, its error text reaches the program's boxes
// as UTF-8. The locale is compiled into a folder of the test's own (LOCPATH).
TEST(LocaleTextTest, ErrorTextOfATurkishLocaleBecomesUtf8)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("brisk-locale-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string make = "localedef -i tr_TR -f ISO-8859-9 '" +
                             (dir / "tr_TR.ISO-8859-9").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << "localedef (the locales package) made no locale";
    setenv("LOCPATH", dir.c_str(), 1);
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "tr_TR.ISO-8859-9"), nullptr);
    const std::string raw = std::strerror(ENOTDIR);
    const std::string text = LocaleTextToUtf8(raw);
    std::setlocale(LC_ALL, previous.c_str());
    unsetenv("LOCPATH");
    std::filesystem::remove_all(dir);
    // "Bir dizin değil" (libc-l10n's words): ğ is one byte in the locale, two in UTF-8.
    EXPECT_NE(raw.find('\xf0'), std::string::npos) << raw;
    EXPECT_EQ(text, "Bir dizin de\xc4\x9fil");
}

}  // namespace
