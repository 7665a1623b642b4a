// Private profile files on disk: tolerant line parsing, and whole-file atomic replacement under
// a lock so that two running copies never lose each other's keys.
#include "platform/profile_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::string_view Blanks = " \t\r\v\f";

std::string_view Trim(std::string_view s)
{
    std::size_t first = s.find_first_not_of(Blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    std::size_t last = s.find_last_not_of(Blanks);
    return s.substr(first, last - first + 1);
}

char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) {
            return false;
        }
    }
    return true;
}

enum class LineKind { Other, Section, Key };

struct ProfileLine {
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key
    std::string_view value;  // key lines only
};

ProfileLine ParseLine(std::string_view line)
{
    ProfileLine parsed;
    std::string_view s = Trim(line);
    if (s.empty() || s[0] == ';') {
        return parsed;
    }
    if (s[0] == '[') {
        std::size_t close = s.find(']');
        parsed.kind = LineKind::Section;
        parsed.name = Trim(s.substr(1, close == std::string_view::npos ? close : close - 1));
        return parsed;
    }
    std::size_t equals = s.find('=');
    if (equals == std::string_view::npos) {
        return parsed;
    }
    parsed.kind = LineKind::Key;
    parsed.name = Trim(s.substr(0, equals));
    parsed.value = Trim(s.substr(equals + 1));
    return parsed;
}

// Lines without their '\n'; a final '\n' does not start another line.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool HasLineBreakOrNul(std::string_view s)
{
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Names must come back unchanged when the line is parsed again.
bool StorableSection(std::string_view section)
{
    return !section.empty() && !HasLineBreakOrNul(section) &&
           section.find(']') == std::string_view::npos;
}

bool StorableKey(std::string_view key)
{
    return !key.empty() && !HasLineBreakOrNul(key) && key.find('=') == std::string_view::npos &&
           key[0] != '[' && key[0] != ';';
}

// The profile text after setting (value given) or removing (no value) key, or removing the
// whole section (no key). Sets *changed when the text differs in meaning.
std::string EditProfile(std::string_view text, std::string_view section,
                        std::optional<std::string_view> key, std::optional<std::string_view> value,
                        bool* changed)
{
    std::vector<std::string_view> lines = SplitLines(text);
    // New lines follow the file's own line ends.
    std::string_view eol = (!lines.empty() && lines[0].ends_with('\r')) ? "\r\n" : "\n";

    std::string out;
    out.reserve(text.size() + 64);
    bool inSection = false;
    bool seenSection = false;  // the first matching section has started
    bool leftSection = false;  // ... and ended
    std::size_t insertAt = std::string::npos;
    bool replaced = false;
    bool lastBlank = true;
    *changed = false;

    for (std::string_view line : lines) {
        ProfileLine parsed = ParseLine(line);
        if (parsed.kind == LineKind::Section) {
            if (inSection) {
                leftSection = true;
            }
            inSection = SameName(parsed.name, section);
            seenSection = seenSection || inSection;
        }
        if (inSection && !key) {
            *changed = true;
            continue;
        }
        if (inSection && parsed.kind == LineKind::Key && SameName(parsed.name, *key)) {
            if (!value) {
                *changed = true;
                continue;
            }
            if (!replaced) {
                replaced = true;
                std::string_view end = line.ends_with('\r') ? "\r" : "";
                std::string updated = std::string(*key) + "=" + std::string(*value);
                *changed = *changed || Trim(line) != Trim(updated);
                out.append(updated).append(end).append("\n");
                lastBlank = false;
                continue;
            }
        }
        out.append(line).append("\n");
        lastBlank = Trim(line).empty();
        if (inSection && !leftSection && parsed.kind != LineKind::Other) {
            insertAt = out.size();
        }
    }

    if (key && value && !replaced) {
        std::string entry = std::string(*key) + "=" + std::string(*value) + std::string(eol);
        if (seenSection) {
            out.insert(insertAt, entry);
        } else {
            if (!lastBlank) {
                out.append(eol);
            }
            out.append("[").append(section).append("]").append(eol).append(entry);
        }
        *changed = true;
    }
    return out;
}

// A file descriptor closed when it goes out of scope.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int f) : fd(f) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd >= 0) {
            close(fd);
        }
    }
};

// 0 on success, else the errno that stopped the read (ENOENT for a missing file).
int ReadWholeFile(const std::string& path, std::string* text)
{
    Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd < 0) {
        return errno;
    }
    text->clear();
    char chunk[65536];
    for (;;) {
        ssize_t n = read(file.fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (n == 0) {
            return 0;
        }
        text->append(chunk, static_cast<std::size_t>(n));
    }
}

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        ssize_t n = write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string DirectoryOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates dir and its missing parents, private to the user.
bool MakeDirectories(const std::string& dir)
{
    if (IsDirectory(dir)) {
        return true;
    }
    for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        std::string part = dir.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    return IsDirectory(dir);
}

void SyncDirectory(const std::string& dir)
{
    Descriptor d(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.fd >= 0) {
        fsync(d.fd);
    }
}

// Puts text in place of the file at path through a temporary file in the same directory, so
// that a reader sees either the old or the new file, never a part of one.
bool ReplaceFile(const std::string& path, const std::string& dir, std::string_view text)
{
    std::string temp = path + ".XXXXXX";
    Descriptor file(mkostemp(temp.data(), O_CLOEXEC));
    if (file.fd < 0) {
        return false;
    }
    struct stat old;
    bool ok = (stat(path.c_str(), &old) != 0 || fchmod(file.fd, old.st_mode & 07777) == 0) &&
              WriteAll(file.fd, text) && fsync(file.fd) == 0;
    int fd = file.fd;
    file.fd = -1;
    ok = (close(fd) == 0) && ok;
    if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    // The new file is in place; a failed directory sync only costs durability, not content.
    SyncDirectory(dir);
    return true;
}

bool UpdateProfile(const std::string& path, std::string_view section,
                   std::optional<std::string_view> key, std::optional<std::string_view> value)
{
    section = Trim(section);
    if (key) {
        key = Trim(*key);
    }
    if (path.empty() || !StorableSection(section) || (key && !StorableKey(*key)) ||
        (value && HasLineBreakOrNul(*value))) {
        return false;
    }
    std::string dir = DirectoryOf(path);
    if (!MakeDirectories(dir)) {
        return false;
    }
    // A separate lock file: the profile itself is replaced, so a lock on it would not hold.
    Descriptor lock(open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock.fd < 0) {
        return false;
    }
    while (flock(lock.fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    // Read again under the lock so that another copy's latest write is kept.
    std::string text;
    int error = ReadWholeFile(path, &text);
    if (error != 0 && error != ENOENT) {
        return false;
    }
    bool changed = false;
    std::string updated = EditProfile(text, section, key, value, &changed);
    return !changed || ReplaceFile(path, dir, updated);
}

}  // namespace

std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key)
{
    section = Trim(section);
    key = Trim(key);
    bool inSection = false;
    for (std::string_view line : SplitLines(text)) {
        ProfileLine parsed = ParseLine(line);
        if (parsed.kind == LineKind::Section) {
            inSection = SameName(parsed.name, section);
        } else if (inSection && parsed.kind == LineKind::Key && SameName(parsed.name, key)) {
            return std::string(parsed.value);
        }
    }
    return std::nullopt;
}

uint32_t ParseProfileInt(std::string_view value)
{
    uint32_t result = 0;
    for (char c : value) {
        if (c < '0' || c > '9') {
            break;
        }
        result = result * 10u + static_cast<uint32_t>(c - '0');
    }
    return result;
}

std::optional<std::string> ReadProfileString(const std::string& path, std::string_view section,
                                             std::string_view key)
{
    std::string text;
    if (ReadWholeFile(path, &text) != 0) {
        return std::nullopt;
    }
    return FindProfileValue(text, section, key);
}

uint32_t ReadProfileInt(const std::string& path, std::string_view section, std::string_view key,
                        int32_t defaultValue)
{
    std::optional<std::string> value = ReadProfileString(path, section, key);
    return value ? ParseProfileInt(*value) : static_cast<uint32_t>(defaultValue);
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value)
{
    return UpdateProfile(path, section, key, value);
}

bool RemoveProfileKey(const std::string& path, std::string_view section, std::string_view key)
{
    return UpdateProfile(path, section, key, std::nullopt);
}

bool RemoveProfileSection(const std::string& path, std::string_view section)
{
    return UpdateProfile(path, section, std::nullopt, std::nullopt);
}

std::string DefaultConfigDirectory()
{
    auto withoutTrailingSlashes = [](std::string s) {
        while (!s.empty() && s.back() == '/') {
            s.pop_back();
        }
        return s;
    };
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return withoutTrailingSlashes(xdg) + "/brisk";
    }
    std::string home;
    const char* env = std::getenv("HOME");
    if (env != nullptr && env[0] != '\0') {
        home = env;
    } else if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir) {
        home = user->pw_dir;
    }
    if (home.empty()) {
        return "";
    }
    return withoutTrailingSlashes(home) + "/.config/brisk";
}
