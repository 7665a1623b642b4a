// Writes one key of a profile file over and over, so that two running copies can be checked
// for lost updates, and so that a test can kill a writer in the middle of a write.
// Usage: profile_writer <file> <key> <count> [announce | stop]
//   announce: one byte on standard output as the first write begins;
//   stop: the first write stops the process (SIGSTOP) between writing its temporary file and
//   renaming it over the file, for the test to find it there and kill it.
// Exit status 0 when every write succeeded and read back, 1 on a failed write, 2 when a value
// read back differs (another writer lost it), 3 on bad arguments, 4 when told to stop and no
// write ever came to its rename.
#include "platform/profile_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool stopBeforeRename = false;
bool stopped = false;

}  // namespace

// The profile writer puts a finished temporary file in place with rename; this definition is
// linked in before the C library's, so the stop point lives in this helper alone and the
// program's own writer has no hook for tests.
extern "C" int rename(const char* from, const char* to) noexcept
{
    if (stopBeforeRename && !stopped) {
        stopped = true;
        raise(SIGSTOP);
    }
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        return 3;
    }
    std::string path = argv[1];
    std::string key = argv[2];
    int count = std::atoi(argv[3]);
    const std::string mode = argc == 5 ? argv[4] : "";
    if (!mode.empty() && mode != "announce" && mode != "stop") {
        return 3;
    }
    stopBeforeRename = mode == "stop";
    for (int i = 1; i <= count; ++i) {
        std::string value = std::to_string(i);
        if (i == 1 && mode == "announce" && write(STDOUT_FILENO, "w", 1) != 1) {
            return 3;
        }
        if (!WriteProfileString(path, "Zirove", key, value)) {
            return 1;
        }
        if (ReadProfileString(path, "Zirove", key) != value) {
            return 2;
        }
    }
    return stopBeforeRename && !stopped ? 4 : 0;
}
