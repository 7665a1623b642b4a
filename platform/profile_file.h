// Private profile files (sections of key=value lines) read and written at an explicit path.
// Every write replaces the whole file atomically under an advisory lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Profile rules, shared by reading and writing:
// - a line whose first non-blank character is '[' starts a section named by the text up to
//   ']' (or the end of the line); ';' starts a comment line;
// - any other line with '=' is a key line: the key is the text before the first '=', the value
//   the text after it, both with surrounding blanks trimmed; lines without '=' are ignored;
// - section and key names compare case-insensitively (ASCII); keys before the first section
//   belong to no section and are never found;
// - lines end at LF, CRLF or a lone CR; the last line needs no end; a UTF-8 byte-order mark at
//   the start of the file belongs to no line, and a write keeps it first;
// - when a key appears more than once in a section (or in sections of the same name), the
//   first one wins;
// - a value that begins and ends with the same quote character (" or ') and is at least two
//   characters long stands for the text between them: "5" reads as 5, "" as an empty string.
//   Values are written as given;
// - every line a write adds or ends (an unterminated last line) gets the file's line end: the
//   one its first line ends with (CRLF, LF or CR), LF when it has none; every other line keeps
//   its own;
// - only a regular file (or a link to one) is read; anything else at the path (a FIFO, a
//   device, a socket, a directory) reads as no file and is never written through or replaced;
// - a symbolic link is written through: its final target is replaced (created in its folder
//   when missing) and the link stays. A file with hard links gets a new inode: the other names
//   keep the old contents;
// - a file this user may not write is never replaced, even where the folder would allow it.

// The value of key in section of profile text, without its quotes; nullopt when the section
// or key is missing.
std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key);

// The integer a profile value stands for: its leading decimal digits, wrapping modulo 2^32.
// Anything else at the start, a '-' or '+' sign included, gives 0, so a negative value reads
// as 0 (the classic rule). Surrounding blanks are already trimmed off a stored value, so
// " 12" stored in a file reads as 12.
uint32_t ParseProfileInt(std::string_view value);

// The value of key in section of the file at path; nullopt when the file cannot be read or
// the section or key is missing.
std::optional<std::string> ReadProfileString(const std::string& path, std::string_view section,
                                             std::string_view key);

// ParseProfileInt of the value, or defaultValue (as unsigned) when the key is missing.
uint32_t ReadProfileInt(const std::string& path, std::string_view section, std::string_view key,
                        int32_t defaultValue);

// Sets key in section to value: replaces the first existing key line in place, or adds the
// line after the last key of the section, or appends the section. Creates the file and its
// directory (mode 0700) when missing. Every other line is kept as it was. Waits at most 2 s for
// the lock (path + ".lock", beside path even when path is a link). False when the section, key
// or value cannot be stored as one line, or when the file could not be replaced; the file then
// stays as it was.
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);

// One key of a write: a value sets it, nullopt removes every line of it.
struct ProfileEdit {
    std::string_view key;
    std::optional<std::string_view> value;
};

// Several keys of one section in one replacement of the file, in order, as the single-key calls
// would each have changed it. Nothing is changed when any of them cannot be stored.
bool WriteProfileKeys(const std::string& path, std::string_view section,
                      const std::vector<ProfileEdit>& edits);

// Removes every line of key in section. True when the key is gone afterwards.
bool RemoveProfileKey(const std::string& path, std::string_view section, std::string_view key);

// Removes the sections named section with all their lines. True when they are gone afterwards.
bool RemoveProfileSection(const std::string& path, std::string_view section);

// Why the last write on this thread that returned false failed, in words for the user
// ("Permission denied", "zirove.ini is read-only"); empty after a successful write.
// Every write, under its lock, first removes the temporary files that killed writers left: the
// hidden ".<name>.brisk-XXXXXX" beside the file it replaces, and nothing else.
const std::string& LastProfileWriteError();

// Where the settings file lives for the real program: $XDG_CONFIG_HOME/brisk when that is an
// absolute path, else $HOME/.config/brisk (the password database's home when HOME is unset).
// Empty when no home directory is known. No trailing slash.
std::string DefaultConfigDirectory();
