// Writes one key of a profile file over and over, so that two running copies can be checked
// for lost updates. Usage: profile_writer <file> <key> <count>
// Exit status 0 when every write succeeded and read back, 1 on a failed write, 2 when a value
// read back differs (another writer lost it), 3 on bad arguments.
#include "platform/profile_file.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        return 3;
    }
    std::string path = argv[1];
    std::string key = argv[2];
    int count = std::atoi(argv[3]);
    for (int i = 1; i <= count; ++i) {
        std::string value = std::to_string(i);
        if (!WriteProfileString(path, "Zirove", key, value)) {
            return 1;
        }
        if (ReadProfileString(path, "Zirove", key) != value) {
            return 2;
        }
    }
    return 0;
}
