// readkey on the terminal: the bytes terminals send, decoded to BIOS codes,
// and a real pseudo-terminal in raw mode only while a key is awaited.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/pc/terminalkeys.h"
#include "toolkit/input.h"

namespace {

struct Sequence {
    const char* bytes;
    std::uint16_t code;
};

// What terminals send, and the code the BIOS gives for the same key.
const Sequence SEQUENCES[] = {
    {"a", 0x1E61},          {"A", 0x1E41},          {"z", 0x2C7A},          {"1", 0x0231},
    {"!", 0x0221},          {"@", 0x0340},          {" ", 0x3920},          {"~", 0x297E},
    {"\r", 0x1C0D},         {"\x7f", 0x0E08},       {"\b", 0x0E08},         {"\t", 0x0F09},
    {"\x01", 0x1E01},       {"\n", 0x240A},         {"\x1b[A", 0x4800},
    {"\x1b[B", 0x5000},     {"\x1b[C", 0x4D00},     {"\x1b[D", 0x4B00},     {"\x1bOA", 0x4800},
    {"\x1bOD", 0x4B00},     {"\x1b[H", 0x4700},     {"\x1b[F", 0x4F00},     {"\x1b[1~", 0x4700},
    {"\x1b[4~", 0x4F00},    {"\x1b[2~", 0x5200},    {"\x1b[3~", 0x5300},    {"\x1b[5~", 0x4900},
    {"\x1b[6~", 0x5100},    {"\x1bOP", 0x3B00},     {"\x1bOS", 0x3E00},     {"\x1b[11~", 0x3B00},
    {"\x1b[15~", 0x3F00},   {"\x1b[17~", 0x4000},   {"\x1b[21~", 0x4400},   {"\x1b[[A", 0x3B00},
    {"\x1b[[E", 0x3F00},    {"\x1b[1;2P", 0x5400},  {"\x1b[1;5D", 0x7300},  {"\x1b[21;3~", 0x7100},
    {"\x1bx", 0x2D00},      {"\x1b", 0x011B},
};

std::vector<std::uint16_t> decodeall(const std::string& bytes) {
    std::vector<std::uint16_t> codes;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::uint16_t code = 0;
        const std::size_t took = terminalkey(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at, bytes.size() - at, 1, &code);
        if (took == 0) break;
        at += took;
        if (code) codes.push_back(code);
    }
    return codes;
}

TEST(TerminalKeys, SequencesGiveTheBiosCodes) {
    for (const Sequence& s : SEQUENCES) EXPECT_EQ(decodeall(s.bytes), std::vector<std::uint16_t>{s.code}) << s.bytes + 1;
    // A terminal turns Ctrl-C into an interrupt; the byte itself is the key's code.
    EXPECT_EQ(decodeall("\x03"), std::vector<std::uint16_t>{0x2E03});
}

TEST(TerminalKeys, AnUnfinishedSequenceWaitsForMoreUnlessNoneCanCome) {
    for (const char* start : {"\x1b", "\x1b[", "\x1bO", "\x1b[1;5", "\x1b[["}) {
        std::uint16_t code = 1;
        EXPECT_EQ(terminalkey(reinterpret_cast<const std::uint8_t*>(start), std::strlen(start), 0, &code), 0u) << start + 1;
    }
    // Esc, then what followed it as keys of their own.
    EXPECT_EQ(decodeall("\x1b["), (std::vector<std::uint16_t>{0x011B, 0x1A5B}));
    EXPECT_EQ(decodeall("\x1b\x1b[A"), (std::vector<std::uint16_t>{0x011B, 0x4800}));
}

TEST(TerminalKeys, KeysTheBiosDoesNotReportAndOtherBytesGiveNothing) {
    EXPECT_EQ(decodeall("\x1b[23~\x1b[99~\x1b[E\xc3\xa9q"), std::vector<std::uint16_t>{0x1071});
}

// A child process on a new pseudo-terminal, as its controlling terminal and
// standard input, that reads count keys with readkey and writes their codes
// to a pipe; the parent keeps the terminal's other end, and the terminal's
// settings from before the child started.
struct Child {
    pid_t pid = -1;
    int master = -1;
    int slave = -1;  // the parent's own handle on the child's terminal
    int codes = -1;
    termios before{};
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        for (int fd : {master, slave, codes})
            if (fd >= 0) close(fd);
    }
    int wait() {  // the child's wait status
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
};

void startreader(Child& c, int count) {
    c.master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(c.master);
    unlockpt(c.master);
    const std::string name = ptsname(c.master);
    c.slave = open(name.c_str(), O_RDWR | O_NOCTTY);
    tcgetattr(c.slave, &c.before);
    int out[2];
    if (pipe(out) != 0) return;
    c.pid = fork();
    if (c.pid == 0) {
        close(out[0]);
        setsid();
        const int terminal = open(name.c_str(), O_RDWR);  // becomes the controlling terminal
        dup2(terminal, STDIN_FILENO);
        for (int i = 0; i < count; ++i) {
            const std::uint16_t code = readkey();
            if (write(out[1], &code, sizeof code) != sizeof code) _exit(3);
        }
        _exit(0);
    }
    close(out[1]);
    c.codes = out[0];
}

bool sameterminal(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Waits, at most two seconds, until the terminal is in raw mode for a read.
bool becomesraw(int slave) {
    for (int i = 0; i < 200; ++i) {
        termios now;
        tcgetattr(slave, &now);
        if (!(now.c_lflag & ICANON) && !(now.c_lflag & ECHO)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(TerminalReadkey, KeysAndSequencesThroughAPseudoTerminalAndTheSettingsComeBack) {
    Child c;
    startreader(c, static_cast<int>(std::size(SEQUENCES)));
    ASSERT_GT(c.pid, 0);
    ASSERT_TRUE(c.before.c_lflag & ICANON);
    for (const Sequence& s : SEQUENCES) {
        ASSERT_TRUE(becomesraw(c.slave));
        // One key at a time, as typed; a lone Esc is told from a sequence by the pause after it.
        ASSERT_EQ(write(c.master, s.bytes, std::strlen(s.bytes)), static_cast<ssize_t>(std::strlen(s.bytes)));
        std::uint16_t code = 0;
        ASSERT_EQ(read(c.codes, &code, sizeof code), static_cast<ssize_t>(sizeof code));
        EXPECT_EQ(code, s.code) << s.bytes + 1;
    }
    EXPECT_EQ(c.wait(), 0);
    termios after;
    tcgetattr(c.slave, &after);
    EXPECT_TRUE(sameterminal(c.before, after));
}

TEST(TerminalReadkey, ASignalDuringTheWaitStillPutsTheSettingsBack) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        Child c;
        startreader(c, 1);
        ASSERT_GT(c.pid, 0);
        ASSERT_TRUE(becomesraw(c.slave));
        kill(c.pid, signal);
        const int status = c.wait();
        termios after;
        tcgetattr(c.slave, &after);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        EXPECT_TRUE(sameterminal(c.before, after)) << signal;
    }
}

TEST(KeyBuffer, PushedKeysComeFirstInOrderAndSixteenFit) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pushkey(static_cast<std::uint16_t>(0x1E61 + i)), 1);
    EXPECT_EQ(pushkey(0x011B), 0);
    EXPECT_TRUE(keywaiting());
    for (int i = 0; i < 16; ++i) EXPECT_EQ(readkey(), 0x1E61 + i);
    EXPECT_FALSE(keywaiting());
}

}  // namespace
