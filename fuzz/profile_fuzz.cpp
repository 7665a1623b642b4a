// Any bytes as a private profile file: every read through the public calls must agree with the
// file layer, reads into small buffers must be cut cleanly, and a write, a second equal write, a
// key's removal and a section's removal must change exactly what they name and nothing else.
//
// Input: the section, key and value to write (each ended by a backslash and another character,
// "\\" standing for one backslash), then the file's bytes; the last byte picks the small buffer
// size and whether the section is removed at the end.
#include "fuzz/fuzz_support.h"

#include "platform/platform.h"
#include "platform/profile_file.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* FileName = "fuzz.ini";
constexpr const char* MissingText = "\x01missing";
constexpr int MissingInt = -7;

struct Probe {
    std::string section;
    std::string key;
};

// Sections and keys the file names, as a reader would see them; at most a few dozen.
std::vector<Probe> NamesInFile(std::string_view text)
{
    std::vector<Probe> probes;
    std::string section;
    std::size_t start = 0;
    while (start < text.size() && probes.size() < 48) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = TrimBlanks(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (line[0] == '[') {
            std::size_t close = line.find(']');
            // Names reach the public calls as C strings.
            section =
                std::string(line.substr(1, close == std::string_view::npos ? close : close - 1))
                    .c_str();
            continue;
        }
        std::size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            probes.push_back(Probe{section, std::string(line.substr(0, equals)).c_str()});
        }
    }
    return probes;
}

// What one probe reads now; nullopt when the key is missing.
std::optional<std::string> ReadProbe(FuzzConfig& config, const Probe& p, int smallSize)
{
    const std::string path = config.Path(FileName);
    std::optional<std::string> value = ReadProfileString(path, p.section, p.key);
    // The public calls read what the file layer reads, up to the first NUL.
    const std::string expected = value ? std::string(value->c_str()) : std::string(MissingText);
    std::vector<char> buffer(expected.size() + 16, 'x');
    const int length =
        GetPrivateProfileString(p.section.c_str(), p.key.c_str(), MissingText, buffer.data(),
                                static_cast<int>(buffer.size()), FileName);
    FUZZ_CHECK(length == static_cast<int>(expected.size()));
    FUZZ_CHECK(std::string(buffer.data()) == expected);

    std::vector<char> small(static_cast<std::size_t>(smallSize) + 1, 'x');
    const int cut = GetPrivateProfileString(p.section.c_str(), p.key.c_str(), MissingText,
                                            small.data(), smallSize, FileName);
    const std::size_t kept = std::min(expected.size(), static_cast<std::size_t>(smallSize - 1));
    FUZZ_CHECK(cut == static_cast<int>(kept));
    FUZZ_CHECK(small[kept] == '\0');
    FUZZ_CHECK(std::memcmp(small.data(), expected.data(), kept) == 0);
    FUZZ_CHECK(small[static_cast<std::size_t>(smallSize)] == 'x');

    const UINT number =
        GetPrivateProfileInt(p.section.c_str(), p.key.c_str(), MissingInt, FileName);
    FUZZ_CHECK(number == (value ? ParseProfileInt(*value) : static_cast<UINT>(MissingInt)));
    return value;
}

bool SameProbe(const Probe& a, const Probe& b)
{
    return SameNameIgnoringCase(TrimBlanks(a.section), TrimBlanks(b.section)) &&
           SameNameIgnoringCase(TrimBlanks(a.key), TrimBlanks(b.key));
}

// Every probe but the changed ones reads as before.
void ExpectOthersKept(FuzzConfig& config, const std::vector<Probe>& probes,
                      const std::vector<std::optional<std::string>>& before, int smallSize,
                      const std::function<bool(const Probe&)>& changed)
{
    for (std::size_t i = 0; i < probes.size(); ++i) {
        if (!changed(probes[i])) {
            FUZZ_CHECK(ReadProbe(config, probes[i], smallSize) == before[i]);
        }
    }
}

// A name any program would store: letters and digits only.
bool PlainName(std::string_view s)
{
    if (s.empty()) {
        return false;
    }
    for (char c : s) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

// A value in one pair of matching quotes reads as the text between them.
std::string_view Unquoted(std::string_view s)
{
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
        return s.substr(1, s.size() - 2);
    }
    return s;
}

bool PrintableText(std::string_view s)
{
    for (char c : s) {
        if (c < ' ' || c > '~') {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzConfig config;
    FuzzedDataProvider input(data, size);
    const std::uint8_t choice = input.ConsumeIntegral<std::uint8_t>();
    const int smallSize = 1 + (choice & 7);
    const bool removeSection = (choice & 8) != 0;
    Probe written{input.ConsumeRandomLengthString(64), input.ConsumeRandomLengthString(64)};
    // C strings: the public calls see the names and the value up to a NUL.
    written.section = written.section.c_str();
    written.key = written.key.c_str();
    const std::string value = input.ConsumeRandomLengthString(128).c_str();
    const std::string file = input.ConsumeRemainingBytesAsString();
    config.WriteFile(FileName, file);

    std::vector<Probe> probes = NamesInFile(file);
    probes.push_back(written);
    probes.push_back(Probe{"Zirove", "Sound"});
    std::vector<std::optional<std::string>> before;
    for (const Probe& p : probes) {
        before.push_back(ReadProbe(config, p, smallSize));
    }

    // Set the key: it reads back as the value without its surrounding blanks and quotes.
    const BOOL wrote = WritePrivateProfileString(written.section.c_str(), written.key.c_str(),
                                                 value.c_str(), FileName);
    if (PlainName(written.section) && PlainName(written.key) && PrintableText(value)) {
        FUZZ_CHECK(wrote);
    }
    if (!wrote) {
        FUZZ_CHECK(config.ReadFile(FileName) == file);
        return 0;
    }
    FUZZ_CHECK(ReadProbe(config, written, smallSize) == std::string(Unquoted(TrimBlanks(value))));
    ExpectOthersKept(config, probes, before, smallSize,
                     [&](const Probe& p) { return SameProbe(p, written); });

    // Writing the same value again leaves the file as it is.
    const std::string afterWrite = config.ReadFile(FileName);
    FUZZ_CHECK(WritePrivateProfileString(written.section.c_str(), written.key.c_str(),
                                         value.c_str(), FileName));
    FUZZ_CHECK(config.ReadFile(FileName) == afterWrite);

    // A key written with no value is gone, every line of it.
    FUZZ_CHECK(
        WritePrivateProfileString(written.section.c_str(), written.key.c_str(), nullptr, FileName));
    FUZZ_CHECK(!ReadProbe(config, written, smallSize).has_value());
    ExpectOthersKept(config, probes, before, smallSize,
                     [&](const Probe& p) { return SameProbe(p, written); });

    if (removeSection) {
        FUZZ_CHECK(WritePrivateProfileString(written.section.c_str(), nullptr, nullptr, FileName));
        const std::string_view gone = TrimBlanks(written.section);
        auto inSection = [&](const Probe& p) {
            return SameNameIgnoringCase(TrimBlanks(p.section), gone);
        };
        for (const Probe& p : probes) {
            if (inSection(p)) {
                FUZZ_CHECK(!ReadProbe(config, p, smallSize).has_value());
            }
        }
        ExpectOthersKept(config, probes, before, smallSize, inSection);
    }
    return 0;
}
