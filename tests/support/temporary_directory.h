// A fresh directory for one test or one run, removed with everything in it when the owner goes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class TemporaryDirectory {
public:
    // Disk: under $TMPDIR, else /tmp. Memory: under /dev/shm when the machine has it, for runs
    // that write the settings file thousands of times and should not wait on disk syncs.
    enum class Place { Disk, Memory };

    explicit TemporaryDirectory(const std::string& name, Place place = Place::Disk)
        : TemporaryDirectory(name, Parent(place))
    {
    }
    TemporaryDirectory(const std::string& name, const std::string& parent)
    {
        std::string pattern = parent + "/" + name + ".XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TemporaryDirectory()
    {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    // False when no directory could be made; path() is empty then.
    bool Made() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

    static std::string Parent(Place place)
    {
        if (place == Place::Memory && std::filesystem::is_directory("/dev/shm")) {
            return "/dev/shm";
        }
        const char* tmp = std::getenv("TMPDIR");
        return tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
    }

private:
    std::string path_;
};
