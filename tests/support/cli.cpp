/*
 * Starts programs as child processes and gathers their exit status and output for the tests.
 * runprogram and runprogramas fork, read standard output from a pipe until it closes, then reap
 * the child and read standard error back from a temporary file. StartedProgram sends both streams
 * to files instead, so that the test can go on and poll. Both ways end in execprogram, which sets
 * up the child and replaces it with the program. The rest gives tests a directory that removes
 * itself, whole-file reads and writes, and a FIFO read on another thread.
 */
#include "tests/support/cli.h"

#include <fcntl.h>
#include <poll.h>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Reads until every write end of the pipe is closed, then closes fd, which the caller must not use
// again.
std::string drain(int fd) {
    std::string text;
    char chunk[4096];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

// The child's side of a run: its directory, standard streams and limits, then
// the program itself.
[[noreturn]] void execprogram(const std::string& program, const std::vector<std::string>& args,
                              const RunOptions& options, int outfd, int errfd, const RunAs& as = {}) {
    // The directory comes first, so relative paths below are taken from it. _exit leaves out the
    // exit handlers and buffered output copied from the test process.
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    int out = options.stdoutpath.empty() ? outfd : open(options.stdoutpath.c_str(), O_WRONLY | O_CLOEXEC);
    int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    // The copies made by dup2 are not close-on-exec, so streams 0 to 2 reach the program while the
    // originals close.
    dup2(in, 0);
    dup2(out, 1);
    dup2(errfd, 2);
    if (options.filelimit) {
        // An ignored signal stays ignored across exec, so a write past the limit fails with an
        // error and does not kill the program.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{options.filelimit, options.filelimit};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // putenv keeps the pointer, so the entries must live until exec. They are set before the
    // lookups below, which therefore see them too.
    for (const std::string& entry : as.environment) putenv(const_cast<char*>(entry.c_str()));
    if (!as.user.empty()) {
        const passwd* user = getpwnam(as.user.c_str());
        // The user changes last: once root is given up, the groups could no longer be changed.
        if (!user || setgroups(0, nullptr) != 0 || setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0) _exit(125);
    }
    std::vector<char*> argv;
    // QVG_TEST_WINE_BIN: the programs' Windows builds in that folder run under
    // Wine (QVG_TEST_WINE, the loader) in their place.
    const char* winebin = std::getenv("QVG_TEST_WINE_BIN");
    const char* wine = std::getenv("QVG_TEST_WINE");
    std::string exe;
    // With the folder w, a program build/tool becomes w/tool.exe. If that file is missing, the
    // program itself runs.
    if (winebin && *winebin) exe = std::string(winebin) + "/" + std::filesystem::path(program).filename().string() + ".exe";
    bool underwine = !exe.empty() && wine && access(exe.c_str(), F_OK) == 0;
    if (underwine) argv.push_back(const_cast<char*>(wine));
    argv.push_back(const_cast<char*>(underwine ? exe.c_str() : program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails, as it does not return otherwise.
    _exit(127);
}

// A temporary file for a program's output, open for writing (close-on-exec).
int outputfile(std::string& path, const char* name) {
    path = std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX");
    // mkostemp writes the name it chose over the X's in path, which is how the caller learns it.
    const int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("mkstemp");
    return fd;
}

}  // namespace

RunResult runprogram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
    return runprogramas(program, args, options, {});
}

RunResult runprogramas(const std::string& program, const std::vector<std::string>& args, const RunOptions& options,
                       const RunAs& as) {
    std::string errpath;
    // Close-on-exec: a program started at the same time from another thread
    // must not inherit this one's pipe, or this drain would wait for it to end.
    int errfd = outputfile(errpath, "qvg-stderr");
    int outpipe[2];
    if (pipe2(outpipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pid_t pid = fork();
    if (pid == 0) execprogram(program, args, options, outpipe[1], errfd, as);
    // The parent's copy of the write end must go first, or drain would never see the end of the
    // output.
    close(outpipe[1]);
    close(errfd);
    RunResult result;
    // Drained before waitpid, as a child blocked on a full pipe would never exit. Standard error
    // goes to a file, so there is no second pipe to fill up meanwhile.
    result.out = drain(outpipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A program killed by SIGKILL, signal 9, gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.err = readtext(errpath);
    std::filesystem::remove(errpath);
    return result;
}

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& args,
                               const RunOptions& options) {
    const int outfd = outputfile(outpath_, "qvg-stdout");
    const int errfd = outputfile(errpath_, "qvg-stderr");
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test that dies leaves nothing behind
        execprogram(program, args, options, outfd, errfd);
    }
    close(outfd);
    close(errfd);
    if (pid_ < 0) throw std::runtime_error("fork");
}

StartedProgram::~StartedProgram() {
    // Once running() has reaped the child, its pid may belong to another process and must not be
    // signalled.
    if (!ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::filesystem::remove(outpath_);
    std::filesystem::remove(errpath_);
}

// The call that finds the program ended also reaps it and keeps its result. Later calls must stop
// at ended_, since another waitpid would fail and look like a program still running.
bool StartedProgram::running() {
    if (ended_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    ended_ = true;
    result_.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result_.out = readtext(outpath_);
    result_.err = readtext(errpath_);
    return false;
}

// Asks running() before the clock, so even 0 seconds checks once. On a timeout result is
// untouched, the program goes on, and the call may be repeated.
bool StartedProgram::waitfor(double seconds, RunResult& result) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    result = result_;
    return true;
}

TempDir::TempDir() {
    std::string pattern = std::filesystem::path(testing::TempDir()) / "qvg-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have taken away its own rights to the directory; they are given back so that the
    // contents can be removed. Errors are dropped, as a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

// A file that cannot be opened gives an empty result, the same as an empty file.
std::vector<std::uint8_t> readbytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readtext(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writebytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writetext(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool fileexists(const std::string& path) { return std::filesystem::exists(path); }

FifoReader::FifoReader(const std::string& path) {
    // Without O_NONBLOCK this would wait for a writer. It is done here and not in the thread, so
    // that the reader is there when the constructor returns.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    got_ = std::async(std::launch::async, [fd] {
        std::string text;
        if (fd < 0) return text;
        // Before a writer comes a FIFO shows nothing to poll; then data, or its close.
        pollfd ready = {fd, POLLIN, 0};
        if (poll(&ready, 1, 120000) > 0) {
            // Back to blocking reads, so that a pause between two writes is waited out and not
            // taken for the end.
            fcntl(fd, F_SETFL, 0);
            char buffer[65536];
            for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
        }
        close(fd);
        return text;
    });
}

// Can be called once, as get() empties the future. A reader dropped without it still waits in its
// destructor for the thread to finish.
std::string FifoReader::take() { return got_.get(); }
