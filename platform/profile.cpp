// The private-profile functions: bare file names live in the backend's configuration directory.
#include "platform/core.h"
#include "platform/locale_text.h"
#include "platform/profile_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// The full path of a profile file, or nullopt when the name would reach outside the
// configuration directory (a directory part, "..") or there is no directory to use.
std::optional<std::string> ProfilePath(const char* file)
{
    if (file == nullptr || file[0] == '\0' || std::strpbrk(file, "/\\") != nullptr ||
        std::strstr(file, "..") != nullptr) {
        return std::nullopt;
    }
    std::string dir = CurrentBackend().ConfigDirectory();
    if (dir.empty()) {
        return std::nullopt;
    }
    return dir + "/" + file;
}

// Why a write was refused before it reached the disk. The backends find no configuration
// directory only when the environment names no home.
const char* RefusalReason()
{
    return CurrentBackend().ConfigDirectory().empty()
               ? "no settings folder: neither XDG_CONFIG_HOME nor HOME is set"
               : std::strerror(EINVAL);
}

// Keeps the first failure until the program takes it.
BOOL NoteWrite(bool ok, const char* reason)
{
    core::State& s = core::S();
    if (!ok && !s.profileWriteFailed) {
        s.profileWriteFailed = true;
        s.profileFailureFolder = s.backend->ConfigDirectory();
        // The C library's text is in the user's character set; the boxes show UTF-8.
        s.profileFailureReason = LocaleTextToUtf8(reason);
    }
    return ok ? TRUE : FALSE;
}

BOOL NoteWrite(bool ok)
{
    return NoteWrite(ok, LastProfileWriteError().c_str());
}

void CopyOut(const std::string& text, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0) {
        return;
    }
    const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
}

}  // namespace

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file)
{
    std::optional<std::string> path = ProfilePath(file);
    if (!path || section == nullptr || key == nullptr) {
        return static_cast<UINT>(defaultValue);
    }
    return ReadProfileInt(*path, section, key, defaultValue);
}

// Listing sections or keys (a null section or key) is not supported: the result is empty.
int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                            char* buffer, int size, const char* file)
{
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    std::optional<std::string> value;
    std::optional<std::string> path = ProfilePath(file);
    if (section == nullptr || key == nullptr) {
        value = std::string();
    } else if (path) {
        value = ReadProfileString(*path, section, key);
    }
    const char* text = value ? value->c_str() : (defaultValue != nullptr ? defaultValue : "");
    std::size_t length = std::strlen(text);  // a value is a C string: it ends at a NUL byte
    std::size_t copied =
        length < static_cast<std::size_t>(size - 1) ? length : static_cast<std::size_t>(size - 1);
    std::memcpy(buffer, text, copied);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}

// A null value removes the key; a null key removes the whole section.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file)
{
    std::optional<std::string> path = ProfilePath(file);
    if (!path || section == nullptr) {
        return NoteWrite(false, RefusalReason());
    }
    bool ok = key == nullptr     ? RemoveProfileSection(*path, section)
              : value == nullptr ? RemoveProfileKey(*path, section, key)
                                 : WriteProfileString(*path, section, key, value);
    return NoteWrite(ok);
}

BOOL WritePrivateProfileKeys(const char* section, const char* const* keys,
                             const char* const* values, int count, const char* file)
{
    std::optional<std::string> path = ProfilePath(file);
    if (!path || section == nullptr || keys == nullptr || values == nullptr || count < 0) {
        return NoteWrite(false, RefusalReason());
    }
    std::vector<ProfileEdit> edits;
    for (int i = 0; i < count; ++i) {
        if (keys[i] == nullptr) {
            return FALSE;
        }
        edits.push_back(ProfileEdit{keys[i], values[i] != nullptr
                                                 ? std::optional<std::string_view>(values[i])
                                                 : std::nullopt});
    }
    return NoteWrite(WriteProfileKeys(*path, section, edits));
}

BOOL TakeProfileWriteFailure(char* folder, int folderSize, char* reason, int reasonSize)
{
    core::State& s = core::S();
    if (!s.profileWriteFailed) {
        return FALSE;
    }
    CopyOut(s.profileFailureFolder, folder, folderSize);
    CopyOut(s.profileFailureReason, reason, reasonSize);
    s.profileWriteFailed = false;
    return TRUE;
}
