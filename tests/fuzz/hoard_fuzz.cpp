// HOARD on arbitrary library bytes: the listing, then extraction and removal
// of the members it found, by name and by pattern, in a private working
// directory. The first input byte chooses whether the header's password is
// blanked so that the commands get past the access check.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/library.h"
#include "libmgr/hoard.h"
#include "libmgr/state.h"

using namespace qvg::formats;
using namespace qvg::platform;

namespace {

const std::string LIBRARY = "FUZZ.LIB";

void emptydirectory() {
    DIR* dir = opendir(".");
    if (!dir) std::abort();
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") unlink(name.c_str());
    }
    closedir(dir);
}

// Into a fresh directory of its own, removed when the process exits.
char directory[] = "/tmp/qvg-hoardfuzz-XXXXXX";

void setup() {
    static bool done = [] {
        if (!mkdtemp(directory) || chdir(directory) != 0) std::abort();
        std::atexit([] {
            emptydirectory();
            rmdir(directory);
        });
        return true;
    }();
    (void)done;
}

// The console goes nowhere while HOARD runs; the fuzzer's own output stays.
struct QuietConsole {
    int saved = dup(STDOUT_FILENO);
    QuietConsole() {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietConsole() {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
};

void writelibrary(const std::uint8_t* data, std::size_t size, bool blankpassword) {
    std::vector<std::uint8_t> bytes(data, data + size);
    if (blankpassword && bytes.size() >= LIBRARY_HEADER_BYTES) {
        LibraryHeader header;
        std::uint8_t raw[LIBRARY_HEADER_BYTES];
        std::copy_n(bytes.begin(), LIBRARY_HEADER_BYTES, raw);
        decodeheader(raw, header);
        scramblepassword(header.password, "", header.seed);
        encodeheader(header, raw);
        std::copy_n(raw, LIBRARY_HEADER_BYTES, bytes.begin());
    }
    int fd = open(LIBRARY.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    setup();
    emptydirectory();
    writelibrary(data + 1, size - 1, (data[0] & 1) != 0);
    QuietConsole quiet;

    runhoard({LIBRARY});
    std::vector<std::string> commands = {LIBRARY, "+" + LIBRARY};
    for (std::size_t i = 0; i < members.entries.size() && i < 4; ++i) {
        const std::string& name = members.entries[i].name;
        commands.push_back((i % 2 ? "*-" : "*") + name);
    }
    if (!members.entries.empty()) {
        // A pattern from the first name: the members that share its second and third characters.
        const std::string& first = members.entries[0].name;
        std::string pattern = "?";
        (pattern += first.substr(std::min<std::size_t>(1, first.size()), 2)) += "*.*";
        commands.insert(commands.end(), {"*" + pattern, "+*.*", "-" + members.entries[0].name, "-" + pattern});
    }
    commands.insert(commands.end(), {"+$PW", "*$NEW", "-$"});
    runhoard(commands);
    runhoard({LIBRARY});
    return 0;
}
