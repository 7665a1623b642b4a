// Shared by the fuzz targets: a check that stops the run with its place, a configuration
// directory in memory behind the headless backend, and the profile rules' name comparison.
#pragma once

#include "platform/headless/headless_backend.h"
#include "tests/support/temporary_directory.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

// Called before a broken check aborts, to print what led to it; null prints nothing.
inline void (*fuzzFailureNote)() = nullptr;

// A broken property is a finding: abort, so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            if (fuzzFailureNote != nullptr) {                                                  \
                fuzzFailureNote();                                                             \
            }                                                                                  \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

// The headless backend installed once for the whole run, its settings directory in memory
// (/dev/shm when there is one) so that every input's writes cost no disk syncs, or under
// $BRISK_FUZZ_TMP, which scripts/fuzz.sh sets and removes even after a crash.
class FuzzConfig {
public:
    FuzzConfig()
    {
        if (!root_.Made()) {
            std::abort();
        }
        backend.configDirectory = root_.path() + "/brisk";
        std::filesystem::create_directories(backend.configDirectory);
        SetBackend(&backend);
    }
    ~FuzzConfig() { SetBackend(nullptr); }
    FuzzConfig(const FuzzConfig&) = delete;
    FuzzConfig& operator=(const FuzzConfig&) = delete;

    HeadlessBackend backend;

    std::string Path(const std::string& name) const { return backend.configDirectory + "/" + name; }
    void WriteFile(const std::string& name, const std::string& content) const
    {
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out << content;
    }
    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

private:
    static std::string Parent()
    {
        const char* base = std::getenv("BRISK_FUZZ_TMP");
        return base != nullptr && base[0] == '/'
                   ? std::string(base)
                   : TemporaryDirectory::Parent(TemporaryDirectory::Place::Memory);
    }
    TemporaryDirectory root_{"brisk-fuzz", Parent()};
};

// Blanks around names and values do not count in a profile file.
inline std::string_view TrimBlanks(std::string_view s)
{
    constexpr std::string_view blanks = " \t\r\v\f";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

inline bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) {
            return false;
        }
    }
    return true;
}
