// Private profile files on disk: tolerant line parsing, and whole-file atomic replacement under
// a lock so that two running copies never lose each other's keys.
#include "platform/profile_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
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

// Some editors start a UTF-8 file with this mark; it belongs to no line.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string_view WithoutMark(std::string_view text)
{
    return text.starts_with(ByteOrderMark) ? text.substr(ByteOrderMark.size()) : text;
}

// Calls visit(line, end) for each line of text until visit returns false. end is the line end
// that follows the line: "\r\n", "\n", "\r", or empty for an unterminated last line.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        std::size_t next = end + 1;
        if (end == std::string_view::npos) {
            end = next = text.size();
        } else if (text.substr(end, 2) == "\r\n") {
            next = end + 2;
        }
        if (!visit(text.substr(start, end - start), text.substr(end, next - end))) {
            return;
        }
        start = next;
    }
}

// A line of a file being edited: its text without the line end, and the line end it had.
struct EditLine {
    std::string_view text;
    std::string_view end;
};

std::vector<EditLine> SplitLinesWithEnds(std::string_view text)
{
    std::vector<EditLine> lines;
    ForEachLine(text, [&](std::string_view line, std::string_view end) {
        lines.push_back(EditLine{line, end});
        return true;
    });
    return lines;
}

// The line end a write uses: the one the file's first line ends with, else LF.
std::string_view FileLineEnd(std::string_view text)
{
    std::string_view eol = "\n";
    ForEachLine(text, [&](std::string_view, std::string_view end) {
        eol = end.empty() ? eol : end;
        return false;
    });
    return eol;
}

// A value in a matching pair of double or single quotes stands for the text between them.
std::string_view WithoutQuotes(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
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
    // The byte-order mark stays where it is, in front of everything.
    const std::string_view mark = text.starts_with(ByteOrderMark) ? ByteOrderMark : "";
    text.remove_prefix(mark.size());
    std::vector<EditLine> lines = SplitLinesWithEnds(text);
    // Every line the write adds or ends follows the file's own line ends.
    const std::string_view eol = FileLineEnd(text);

    std::string out;
    out.reserve(mark.size() + text.size() + 64);
    out.append(mark);
    bool inSection = false;
    bool seenSection = false;  // the first matching section has started
    bool leftSection = false;  // ... and ended
    std::size_t insertAt = std::string::npos;
    bool replaced = false;
    bool lastBlank = true;
    *changed = false;

    for (const EditLine& line : lines) {
        const std::string_view end = line.end.empty() ? eol : line.end;
        ProfileLine parsed = ParseLine(line.text);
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
                std::string updated = std::string(*key) + "=" + std::string(*value);
                *changed = *changed || Trim(line.text) != Trim(updated);
                out.append(updated).append(end);
                lastBlank = false;
                continue;
            }
        }
        out.append(line.text).append(end);
        lastBlank = Trim(line.text).empty();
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

// ReadWholeFile's answer for a path that is there but is no regular file.
constexpr int NotRegularFile = -1;

// Hands the file's bytes to consume in chunks until it returns false, without a byte-order mark
// at the start when skipMark is set. 0 on success, else the errno that stopped the read (ENOENT
// for a missing file), or NotRegularFile. Only regular files are opened at all: a FIFO would
// block the open, a device could hand out endless bytes. A file is read up to the size it had
// when it was opened, so one that grows meanwhile cannot make the reading run on.
template <typename Consume>
int ReadFileChunks(const std::string& path, bool skipMark, std::size_t* size, Consume consume)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        return errno;
    }
    if (!S_ISREG(st.st_mode)) {
        return NotRegularFile;
    }
    Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd < 0) {
        return errno;
    }
    // Swapped for something else since the stat: look at what was really opened.
    if (fstat(file.fd, &st) != 0) {
        return errno;
    }
    if (!S_ISREG(st.st_mode)) {
        return NotRegularFile;
    }
    *size = static_cast<std::size_t>(st.st_size);
    std::size_t left = *size;
    char chunk[65536];
    std::size_t held = 0;  // bytes read into chunk and not yet handed on
    bool atStart = skipMark;
    while (left > 0) {
        ssize_t n = read(file.fd, chunk + held, std::min(sizeof chunk - held, left));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (n == 0) {
            break;
        }
        left -= static_cast<std::size_t>(n);
        held += static_cast<std::size_t>(n);
        std::string_view data(chunk, held);
        if (atStart) {
            if (held < ByteOrderMark.size() && left > 0) {
                continue;  // too few bytes yet to tell a mark from text
            }
            data = WithoutMark(data);
            atStart = false;
        }
        held = 0;
        if (!consume(data)) {
            return 0;
        }
    }
    if (held > 0) {
        consume(std::string_view(chunk, held));  // the file shrank before the mark was told
    }
    return 0;
}

int ReadWholeFile(const std::string& path, std::string* text)
{
    text->clear();
    std::size_t size = 0;
    return ReadFileChunks(path, false, &size, [&](std::string_view chunk) {
        if (text->empty()) {
            text->reserve(size);
        }
        text->append(chunk);
        return true;
    });
}

// Looks for the value of key in section one line at a time.
class ValueFinder {
public:
    ValueFinder(std::string_view section, std::string_view key)
        : section_(Trim(section)), key_(Trim(key))
    {
    }
    // False once the value is found: the first one wins.
    bool Line(std::string_view line)
    {
        ProfileLine parsed = ParseLine(line);
        if (parsed.kind == LineKind::Section) {
            inSection_ = SameName(parsed.name, section_);
        } else if (inSection_ && parsed.kind == LineKind::Key && SameName(parsed.name, key_)) {
            found = std::string(WithoutQuotes(parsed.value));
            return false;
        }
        return true;
    }
    // Whether the rest of a line that starts with prefix cannot change what is found, so it
    // need not be kept; a section line's start is taken for the whole line.
    bool CanSkipRest(std::string_view prefix)
    {
        prefix = Trim(prefix);
        if (prefix.empty()) {
            return !inSection_;
        }
        if (prefix[0] == ';') {
            return true;
        }
        if (prefix[0] == '[') {
            std::size_t close = prefix.find(']');
            if (close != std::string_view::npos) {
                inSection_ = SameName(Trim(prefix.substr(1, close - 1)), section_);
                return true;
            }
            if (Trim(prefix.substr(1)).size() > section_.size()) {
                inSection_ = false;  // a section of another name
                return true;
            }
            return false;
        }
        if (!inSection_) {
            return true;
        }
        std::size_t equals = prefix.find('=');
        if (equals == std::string_view::npos) {
            return prefix.size() > key_.size();
        }
        return !SameName(Trim(prefix.substr(0, equals)), key_);
    }
    std::optional<std::string> found;

private:
    std::string_view section_;
    std::string_view key_;
    bool inSection_ = false;
};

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
    if (!IsDirectory(dir)) {
        errno = ENOTDIR;  // a file stands where the directory should be
        return false;
    }
    return true;
}

void SyncDirectory(const std::string& dir)
{
    Descriptor d(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.fd >= 0) {
        fsync(d.fd);
    }
}

// Why the last write on this thread failed, for the user.
thread_local std::string lastWriteError;

bool Failed(std::string reason)
{
    lastWriteError = std::move(reason);
    return false;
}

bool FailedWithErrno()
{
    return Failed(std::strerror(errno));
}

std::string BaseName(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The writer's temporary files: hidden, with a marker no user's own name would carry, and
// mkostemp's six letters or digits. Nothing else is ever taken for one of them.
constexpr std::string_view TemporaryMarker = ".brisk-";
constexpr std::string_view TemporaryLetters = "XXXXXX";

std::string TemporaryPattern(const std::string& dir, const std::string& base)
{
    return dir + "/." + base + std::string(TemporaryMarker) + std::string(TemporaryLetters);
}

bool IsTemporaryName(std::string_view name, std::string_view base)
{
    if (!name.starts_with('.')) {
        return false;
    }
    name.remove_prefix(1);
    if (name.size() != base.size() + TemporaryMarker.size() + TemporaryLetters.size() ||
        !name.starts_with(base) ||
        name.substr(base.size(), TemporaryMarker.size()) != TemporaryMarker) {
        return false;
    }
    for (char c : name.substr(base.size() + TemporaryMarker.size())) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

// A writer killed between making its temporary file and renaming it leaves the file behind.
// Only a writer holding the lock has one, so under the lock every such file is a leftover.
void RemoveLeftoverTemporaries(const std::string& dir, const std::string& base)
{
    DIR* listing = opendir(dir.c_str());
    if (listing == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(listing)) {
        struct stat st;
        if (IsTemporaryName(entry->d_name, base) &&
            fstatat(dirfd(listing), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode)) {
            unlinkat(dirfd(listing), entry->d_name, 0);
        }
    }
    closedir(listing);
}

// How long a write waits for another writer's lock. Longer means something holds it for good
// (a stopped process, a stray flock), and the game must not hang on it.
constexpr auto LockWait = std::chrono::seconds(2);

// Takes the lock within LockWait. A writer gives the lock up by closing the lock file, which
// inotify tells at once, so a waiter gets its turn as soon as it would in a blocking flock even
// while another writer takes the lock again and again; a short poll covers a holder that
// unlocks without closing and a machine without inotify.
bool TakeLock(int fd, const std::string& lockPath)
{
    const auto deadline = std::chrono::steady_clock::now() + LockWait;
    Descriptor closes(inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    if (closes.fd >= 0 && inotify_add_watch(closes.fd, lockPath.c_str(), IN_CLOSE) < 0) {
        close(closes.fd);
        closes.fd = -1;
    }
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return FailedWithErrno();
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return Failed(BaseName(lockPath) + " is held by another program");
        }
        // poll skips a negative descriptor and only waits then.
        pollfd closed{closes.fd, POLLIN, 0};
        if (poll(&closed, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 20))) > 0) {
            char events[4096];
            while (read(closes.fd, events, sizeof events) > 0) {
            }
        }
    }
    return true;
}

// The file a write replaces: path itself, or where its chain of symbolic links ends, so that a
// link (a dotfile manager's, say) stays a link and its target gets the new contents. The end
// need not exist yet.
bool FollowLinks(const std::string& path, std::string* target)
{
    constexpr int MaxLinks = 40;  // as the kernel allows in one path
    *target = path;
    for (int links = 0; links <= MaxLinks; ++links) {
        struct stat st;
        if (lstat(target->c_str(), &st) != 0) {
            return errno == ENOENT || FailedWithErrno();
        }
        if (!S_ISLNK(st.st_mode)) {
            return true;
        }
        std::string to(std::max<std::size_t>(static_cast<std::size_t>(st.st_size), 256), '\0');
        ssize_t n = 0;
        while ((n = readlink(target->c_str(), to.data(), to.size())) ==
               static_cast<ssize_t>(to.size())) {
            to.resize(to.size() * 2);  // the link changed since the lstat
        }
        if (n < 0) {
            return FailedWithErrno();
        }
        to.resize(static_cast<std::size_t>(n));
        *target = to.starts_with('/') ? to : DirectoryOf(*target) + "/" + to;
    }
    errno = ELOOP;
    return FailedWithErrno();
}

// Whether this user may change the file at path. Only then is it replaced: the folder alone
// would let the rename replace a file the user has no right to write. Root may write any file,
// but a file with no write permission for anyone was made read-only on purpose, so that is
// kept too.
bool MayChange(const std::string& path, const std::string& shownName)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        return FailedWithErrno();
    }
    if ((st.st_mode & 0222) != 0 && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) {
        return true;
    }
    if ((st.st_mode & 0222) == 0 || errno == EACCES) {
        return Failed(shownName + " is read-only");
    }
    return FailedWithErrno();
}

// Puts text in place of the file at path through a temporary file in the same directory, so
// that a reader sees either the old or the new file, never a part of one.
bool ReplaceFile(const std::string& path, const std::string& dir, std::string_view text)
{
    std::string temp = TemporaryPattern(dir, BaseName(path));
    Descriptor file(mkostemp(temp.data(), O_CLOEXEC));
    if (file.fd < 0) {
        return FailedWithErrno();
    }
    struct stat old;
    bool ok = (stat(path.c_str(), &old) != 0 || fchmod(file.fd, old.st_mode & 07777) == 0) &&
              WriteAll(file.fd, text) && fsync(file.fd) == 0;
    int error = errno;
    int fd = file.fd;
    file.fd = -1;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        return Failed(std::strerror(error));
    }
    // The new file is in place; a failed directory sync only costs durability, not content.
    SyncDirectory(dir);
    return true;
}

bool UpdateProfile(const std::string& path, std::string_view section,
                   const std::vector<ProfileEdit>& edits, bool wholeSection)
{
    section = Trim(section);
    if (path.empty() || !StorableSection(section)) {
        return Failed(std::strerror(EINVAL));
    }
    for (const ProfileEdit& edit : edits) {
        if (!StorableKey(Trim(edit.key)) || (edit.value && HasLineBreakOrNul(*edit.value))) {
            return Failed(std::strerror(EINVAL));
        }
    }
    std::string dir = DirectoryOf(path);
    if (!MakeDirectories(dir)) {
        return FailedWithErrno();
    }
    // A separate lock file: the profile itself is replaced, so a lock on it would not hold. It
    // stays beside the name the program uses even when that is a link: the link's target may sit
    // in a folder of the user's that should not collect our files.
    const std::string lockPath = path + ".lock";
    Descriptor lock(open(lockPath.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600));
    if (lock.fd < 0) {
        return FailedWithErrno();
    }
    std::string target;
    if (!TakeLock(lock.fd, lockPath) || !FollowLinks(path, &target)) {
        return false;
    }
    // Read again under the lock so that another copy's latest write is kept.
    std::string text;
    int error = ReadWholeFile(target, &text);
    if (error == NotRegularFile) {
        // Never written through, never replaced: it is the user's, whatever it is.
        return Failed(BaseName(path) + " is not a regular file");
    }
    if (error != 0 && error != ENOENT) {
        return Failed(std::strerror(error));
    }
    const std::string targetDir = DirectoryOf(target);
    if (error == ENOENT && !IsDirectory(targetDir)) {
        return Failed(BaseName(path) + " links into a missing folder: " + targetDir);
    }
    RemoveLeftoverTemporaries(targetDir, BaseName(target));
    bool changed = false;
    if (wholeSection) {
        text = EditProfile(text, section, std::nullopt, std::nullopt, &changed);
    }
    for (const ProfileEdit& edit : edits) {
        bool editChanged = false;
        text = EditProfile(text, section, Trim(edit.key), edit.value, &editChanged);
        changed = changed || editChanged;
    }
    if (changed && ((error == 0 && !MayChange(target, BaseName(path))) ||
                    !ReplaceFile(target, targetDir, text))) {
        return false;
    }
    lastWriteError.clear();
    return true;
}

}  // namespace

std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key)
{
    ValueFinder finder(section, key);
    ForEachLine(WithoutMark(text),
                [&](std::string_view line, std::string_view) { return finder.Line(line); });
    return finder.found;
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
    // Line by line: a large file costs time, and memory only for a long line that holds the
    // value or could still turn out to.
    ValueFinder finder(section, key);
    std::string line;
    std::size_t size = 0;
    bool searching = true;
    bool skipping = false;  // the rest of the current line does not matter
    constexpr std::size_t LongLine = 4096;
    int error = ReadFileChunks(path, true, &size, [&](std::string_view chunk) {
        for (;;) {
            // A CRLF gives an empty line between its two ends, which changes nothing here.
            std::size_t newline = chunk.find_first_of("\r\n");
            if (newline == std::string_view::npos) {
                if (!skipping) {
                    line.append(chunk);
                    if (line.size() > LongLine && finder.CanSkipRest(line)) {
                        skipping = true;
                        line.clear();
                    }
                }
                return true;
            }
            if (!skipping) {
                line.append(chunk.substr(0, newline));
                searching = finder.Line(line);
            }
            skipping = false;
            chunk.remove_prefix(newline + 1);
            line.clear();
            if (!searching) {
                return false;
            }
        }
    });
    if (error != 0) {
        return std::nullopt;
    }
    if (searching && !line.empty()) {
        finder.Line(line);
    }
    return finder.found;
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
    return UpdateProfile(path, section, {ProfileEdit{key, value}}, false);
}

bool WriteProfileKeys(const std::string& path, std::string_view section,
                      const std::vector<ProfileEdit>& edits)
{
    return UpdateProfile(path, section, edits, false);
}

bool RemoveProfileKey(const std::string& path, std::string_view section, std::string_view key)
{
    return UpdateProfile(path, section, {ProfileEdit{key, std::nullopt}}, false);
}

bool RemoveProfileSection(const std::string& path, std::string_view section)
{
    return UpdateProfile(path, section, {}, true);
}

const std::string& LastProfileWriteError()
{
    return lastWriteError;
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
