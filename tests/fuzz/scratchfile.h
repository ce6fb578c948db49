#pragma once
// One temporary file per fuzzing process, for targets whose entry point takes
// a file name; removed when the process exits.
#include <unistd.h>

#include <cstdlib>
#include <string>

inline const std::string& scratchfile() {
    static std::string path = [] {
        std::string pattern = "/tmp/qvg-fuzz-XXXXXX";
        int fd = mkstemp(pattern.data());
        if (fd < 0) std::abort();
        close(fd);
        static std::string removed = pattern;
        std::atexit([] { unlink(removed.c_str()); });
        return pattern;
    }();
    return path;
}
