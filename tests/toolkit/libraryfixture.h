#pragma once
// A fixture for tests of the member reader, and fatal exits caught in a child.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/libmgr/hoardtest.h"
#include "tests/support/cli.h"
#include "qvg/toolkit/library.h"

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
    TempDir dir;
};

