#pragma once
// Library files built byte by byte, and a fixture, for tests of the member reader.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "formats/library.h"
#include "tests/support/cli.h"
#include "toolkit/library.h"

inline std::vector<std::uint8_t> handlibrary(std::int32_t seed, const std::string& password,
                                             const std::vector<std::pair<std::string, std::string>>& members) {
    LibraryHeader header;
    header.seed = seed;
    scramblepassword(header.password, password, seed);
    std::uint8_t raw[LIBRARY_HEADER_BYTES];
    encodeheader(header, raw);
    std::vector<std::uint8_t> bytes(raw, raw + sizeof raw);
    for (const auto& [name, data] : members) {
        MemberEntry entry;
        scramblename(entry, name, seed);
        entry.size = static_cast<std::uint32_t>(data.size());
        std::uint8_t e[MEMBER_ENTRY_BYTES];
        encodeentry(entry, e);
        bytes.insert(bytes.end(), e, e + sizeof e);
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    return bytes;
}

// Runs body in a child process, as the fatal exits end the process: its
// standard output and exit status (0 when body returns).
inline RunResult inchild(const std::function<void()>& body) {
    std::fflush(stdout);
    int out[2];
    if (pipe(out) != 0) std::abort();
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        dup2(out[1], STDOUT_FILENO);
        body();
        std::fflush(stdout);
        _exit(0);
    }
    close(out[1]);
    RunResult result;
    char chunk[4096];
    ssize_t n;
    while ((n = read(out[0], chunk, sizeof chunk)) > 0) result.out.append(chunk, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

class LibraryReader : public testing::Test {
protected:
    void TearDown() override {
        closelibstream();
        releaselibfile();
        setlibpassword("");
    }
    // Writes the library and makes it the one in use.
    void use(const std::vector<std::uint8_t>& bytes, const char* password = "") {
        writebytes(dir.file("GAME.LIB"), bytes);
        setlibfile(dir.file("GAME.LIB").c_str());
        setlibpassword(password);
    }
    // Runs the library manager in the test's directory.
    RunResult hoard(const std::vector<std::string>& args) {
        RunOptions options;
        options.cwd = dir.path();
        return runprogram(HOARD_PATH, args, options);
    }
    TempDir dir;
};

