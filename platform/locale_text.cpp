// Conversion of locale text to UTF-8 with iconv.
#include "platform/locale_text.h"

#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>

namespace {

// Turns text in a locale's character set into UTF-8, copying it unchanged when it is plain ASCII,
// already UTF-8 or in a set iconv does not know. Otherwise the text passes through a small buffer,
// one piece per round, until no input is left.
bool IsUtf8Name(const char* codeset)
{
    return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
}

}  // namespace

std::string LocaleTextToUtf8(std::string_view text, const char* codeset)
{
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || codeset == nullptr || IsUtf8Name(codeset)) {
        return std::string(text);
    }
    iconv_t convert = iconv_open("UTF-8", codeset);
    if (convert == reinterpret_cast<iconv_t>(-1)) {
        return std::string(text);
    }
    std::string in(text);
    std::string out;
    char* from = in.data();
    std::size_t fromLeft = in.size();
    char buffer[256];
    while (fromLeft > 0) {
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        // iconv moves from and fromLeft past what it converted, so a full buffer (E2BIG) just
        // means another round.
        const std::size_t done = iconv(convert, &from, &fromLeft, &to, &toLeft);
        out.append(buffer, static_cast<std::size_t>(to - buffer));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // Not a character of this set (or cut short): said as '?', and on with the next.
            out += '?';
            // Skipping one byte guarantees progress: in ASCII, 'a', 0xE9, 'b' becomes "a?b".
            ++from;
            --fromLeft;
        }
    }
    iconv_close(convert);
    return out;
}

std::string LocaleTextToUtf8(std::string_view text)
{
    return LocaleTextToUtf8(text, nl_langinfo(CODESET));
}
