#pragma once
// Running the built programs in temporary directories, for command-line tests.
#include <cstdint>
#include <future>
#include <string>
#include <vector>

struct RunResult {
    int status = -1;  // exit status, or 128 + signal number
    std::string out;  // standard output
    std::string err;  // standard error
};

struct RunOptions {
    std::string cwd;             // working directory (empty: the current one)
    std::uint64_t filelimit = 0;  // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored (0: none)
    std::string stdoutpath;      // send standard output to this file instead (e.g. /dev/full)
};

RunResult runprogram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options = {});

// The same with NAME=value entries added to the program's environment and,
// when user is not empty, run as that user and its group (e.g. nobody).
struct RunAs {
    std::vector<std::string> environment;
    std::string user;
};
RunResult runprogramas(const std::string& program, const std::vector<std::string>& args, const RunOptions& options,
                       const RunAs& as);
// A program started beside the test, going on while the test drives it (its
// outputs to files). One still running when the object goes is killed and
// reaped at once: no test waits for it; and it is killed should the thread
// that started it end, so that none is left behind.
class StartedProgram {
public:
    StartedProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options = {});
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;
    long pid() const { return pid_; }
    bool running();
    // Waits up to seconds for the program to end: true, with its result, once it has.
    bool waitfor(double seconds, RunResult& result);

private:
    int pid_ = -1;
    bool ended_ = false;
    std::string outpath_, errpath_;
    RunResult result_;
};

// A fresh directory under the test temporary directory, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A reader of the FIFO at path, open from its construction on (a writer that
// does not wait for one finds it), taking all a writer sends until it closes.
class FifoReader {
public:
    explicit FifoReader(const std::string& path);
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;
    // What came, once the writer closed (or after two minutes without one).
    std::string take();

private:
    std::future<std::string> got_;
};

std::vector<std::uint8_t> readbytes(const std::string& path);
std::string readtext(const std::string& path);
void writebytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
void writetext(const std::string& path, const std::string& text);
bool fileexists(const std::string& path);
