// The list-file reader over arbitrary bytes: the file held whole up to a
// bound, then its lines. No line is longer than 255 characters or holds a
// line end, and no byte is read past the bound.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/dos/textfile.h"
#include "tests/fuzz/scratchfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = scratchfile();
    int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
    close(fd);
    // A bound from the first byte, so that files both over and under it come up.
    const std::size_t limit = size ? data[0] * 16u : 0;
    TextFile file;
    if (textopen(path, file) != DOS_OK) std::abort();
    if (texthold(file, limit) != DOS_OK) std::abort();
    if (file.whole.size() > limit + 1 || file.whole.size() > size) std::abort();
    std::string line;
    std::size_t lines = 0;
    while (textreadline(file, line)) {
        if (line.size() > TEXTLINE_MAX || line.find_first_of("\r\n") != std::string::npos) std::abort();
        if (++lines > file.whole.size()) std::abort();  // each line takes at least one byte
    }
    textclose(file);
    return 0;
}
