// Text the system gives in the user's locale (error messages from the C library) turned into
// the UTF-8 the program's boxes show.
#pragma once

#include <string>
#include <string_view>

// text in the character set codeset (as nl_langinfo(CODESET) names it) as UTF-8. A byte that
// is not a character of codeset becomes '?'; an unknown codeset leaves the text as it is.
std::string LocaleTextToUtf8(std::string_view text, const char* codeset);
// The same in the character set of the program's current locale (LC_CTYPE).
std::string LocaleTextToUtf8(std::string_view text);
