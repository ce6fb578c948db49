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

// Every family's sequences, as the terminals' documentation gives them, and
// the BIOS code of the same key with the same shifts (0: function 00h gives
// none). Alt wins over Ctrl and Ctrl over Shift, as in the BIOS's tables.
struct Family {
    const char* name;
    std::vector<Sequence> keys;
};

const Family FAMILIES[] = {
    {"xterm", {
        {"\x1b[A", 0x4800}, {"\x1b[B", 0x5000}, {"\x1b[C", 0x4D00}, {"\x1b[D", 0x4B00},
        {"\x1bOA", 0x4800}, {"\x1bOB", 0x5000}, {"\x1bOC", 0x4D00}, {"\x1bOD", 0x4B00},
        {"\x1b[H", 0x4700}, {"\x1b[F", 0x4F00}, {"\x1bOH", 0x4700}, {"\x1bOF", 0x4F00},
        {"\x1b[2~", 0x5200}, {"\x1b[3~", 0x5300}, {"\x1b[5~", 0x4900}, {"\x1b[6~", 0x5100},
        {"\x1bOP", 0x3B00}, {"\x1bOQ", 0x3C00}, {"\x1bOR", 0x3D00}, {"\x1bOS", 0x3E00},
        {"\x1b[15~", 0x3F00}, {"\x1b[17~", 0x4000}, {"\x1b[18~", 0x4100}, {"\x1b[19~", 0x4200},
        {"\x1b[20~", 0x4300}, {"\x1b[21~", 0x4400}, {"\x1b[23~", 0}, {"\x1b[24~", 0},
        {"\x1b[1;2A", 0x4800}, {"\x1b[1;5A", 0}, {"\x1b[1;3A", 0}, {"\x1b[1;5B", 0},
        {"\x1b[1;5C", 0x7400}, {"\x1b[1;5D", 0x7300}, {"\x1b[1;2D", 0x4B00}, {"\x1b[1;3D", 0},
        {"\x1b[1;5H", 0x7700}, {"\x1b[1;5F", 0x7500}, {"\x1b[1;2H", 0x4700}, {"\x1b[1;3F", 0},
        {"\x1b[5;5~", 0x8400}, {"\x1b[6;5~", 0x7600}, {"\x1b[2;2~", 0x5200}, {"\x1b[3;5~", 0},
        {"\x1b[1;2P", 0x5400}, {"\x1b[1;5P", 0x5E00}, {"\x1b[1;3P", 0x6800}, {"\x1b[1;2S", 0x5700},
        {"\x1b[1;5S", 0x6100}, {"\x1b[1;3S", 0x6B00}, {"\x1b[15;2~", 0x5800}, {"\x1b[15;5~", 0x6200},
        {"\x1b[15;3~", 0x6C00}, {"\x1b[17;2~", 0x5900}, {"\x1b[19;5~", 0x6500}, {"\x1b[20;3~", 0x7000},
        {"\x1b[21;2~", 0x5D00}, {"\x1b[21;5~", 0x6700}, {"\x1b[21;3~", 0x7100}, {"\x1b[1;6P", 0x5E00},
        {"\x1b[1;7P", 0x6800}, {"\x1b[1;4Q", 0x6900}, {"\x1b[18;8~", 0x6E00},
    }},
    {"VT220", {
        {"\x1b[1~", 0x4700}, {"\x1b[4~", 0x4F00}, {"\x1b[2~", 0x5200}, {"\x1b[3~", 0x5300},
        {"\x1b[5~", 0x4900}, {"\x1b[6~", 0x5100}, {"\x1b[17~", 0x4000}, {"\x1b[18~", 0x4100},
        {"\x1b[19~", 0x4200}, {"\x1b[20~", 0x4300}, {"\x1b[21~", 0x4400}, {"\x1b[28~", 0},
    }},
    {"rxvt", {
        {"\x1b[7~", 0x4700}, {"\x1b[8~", 0x4F00}, {"\x1b[11~", 0x3B00}, {"\x1b[12~", 0x3C00},
        {"\x1b[13~", 0x3D00}, {"\x1b[14~", 0x3E00}, {"\x1b[15~", 0x3F00},
        {"\x1b[a", 0x4800}, {"\x1b[b", 0x5000}, {"\x1b[c", 0x4D00}, {"\x1b[d", 0x4B00},
        {"\x1bOa", 0}, {"\x1bOb", 0}, {"\x1bOc", 0x7400}, {"\x1bOd", 0x7300},
        {"\x1b[2$", 0x5200}, {"\x1b[3$", 0x5300}, {"\x1b[7$", 0x4700}, {"\x1b[8$", 0x4F00},
        {"\x1b[5^", 0x8400}, {"\x1b[6^", 0x7600}, {"\x1b[7^", 0x7700}, {"\x1b[8^", 0x7500},
        {"\x1b[2^", 0}, {"\x1b[11^", 0x5E00}, {"\x1b[21^", 0x6700}, {"\x1b[2@", 0},
        {"\x1b[11@", 0x5E00},
    }},
    {"Linux console", {
        {"\x1b[[A", 0x3B00}, {"\x1b[[B", 0x3C00}, {"\x1b[[C", 0x3D00}, {"\x1b[[D", 0x3E00},
        {"\x1b[[E", 0x3F00}, {"\x1b[17~", 0x4000}, {"\x1b[21~", 0x4400}, {"\x1b[1~", 0x4700},
        {"\x1b[4~", 0x4F00}, {"\x1b[A", 0x4800}, {"\x1b[D", 0x4B00}, {"\x1b[[F", 0},
    }},
    {"keypad application mode", {
        {"\x1bOp", 0x5230}, {"\x1bOq", 0x4F31}, {"\x1bOr", 0x5032}, {"\x1bOs", 0x5133},
        {"\x1bOt", 0x4B34}, {"\x1bOu", 0x4C35}, {"\x1bOv", 0x4D36}, {"\x1bOw", 0x4737},
        {"\x1bOx", 0x4838}, {"\x1bOy", 0x4939}, {"\x1bOn", 0x532E}, {"\x1bOM", 0x1C0D},
        {"\x1bOj", 0x372A}, {"\x1bOk", 0x4E2B}, {"\x1bOm", 0x4A2D}, {"\x1bOo", 0x352F},
        {"\x1bOX", 0}, {"\x1bOl", 0},
    }},
    {"Esc before a key for Alt", {
        {"\x1b" "a", 0x1E00}, {"\x1b" "A", 0x1E00}, {"\x1b" "z", 0x2C00}, {"\x1b" "1", 0x7800},
        {"\x1b" "0", 0x8100}, {"\x1b" "-", 0x8200}, {"\x1b" "=", 0x8300}, {"\x1b" " ", 0x3920},
        {"\x1b" ";", 0}, {"\x1b" "!", 0x7800},
    }},
};

TEST(TerminalKeys, EveryFamilysSequencesGiveTheBiosCodes) {
    for (const Family& f : FAMILIES)
        for (const Sequence& s : f.keys) {
            // Followed by a key, to show the sequence ends where it should.
            const std::vector<std::uint16_t> want =
                s.code ? std::vector<std::uint16_t>{s.code, 0x1071} : std::vector<std::uint16_t>{0x1071};
            EXPECT_EQ(decodeall(std::string(s.bytes) + "q"), want) << f.name << ": ESC" << s.bytes + 1;
        }
}

TEST(TerminalKeys, AnUnfinishedSequenceWaitsForMoreUnlessNoneCanCome) {
    for (const char* start : {"\x1b", "\x1b[", "\x1bO", "\x1b[1;5", "\x1b[["}) {
        std::uint16_t code = 1;
        EXPECT_EQ(terminalkey(reinterpret_cast<const std::uint8_t*>(start), std::strlen(start), 0, &code), 0u) << start + 1;
    }
    // Esc, then what followed it as keys of their own.
    EXPECT_EQ(decodeall("\x1b["), (std::vector<std::uint16_t>{0x011B, 0x1A5B}));
    EXPECT_EQ(decodeall("\x1b\x1b[A"), (std::vector<std::uint16_t>{0x011B, 0x4800}));
    // A sequence cut off by the next key's Esc gives nothing, and the next key is whole.
    for (const char* cut : {"\x1b[", "\x1b[1;5", "\x1b[2", "\x1bO", "\x1b[["})
        EXPECT_EQ(decodeall(std::string(cut) + "\x1b[A"), std::vector<std::uint16_t>{0x4800}) << cut + 1;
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

// The child runs work(the pipe to the parent) on the terminal, then ends.
template <typename Work>
void startchild(Child& c, Work work) {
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
        _exit(work(out[1]));
    }
    close(out[1]);
    c.codes = out[0];
}

void startreader(Child& c, int count) {
    startchild(c, [count](int out) {
        for (int i = 0; i < count; ++i) {
            const std::uint16_t code = readkey();
            if (write(out, &code, sizeof code) != sizeof code) return 3;
        }
        return 0;
    });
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

// A child forked after the parent's keys were looked at (its ticker running,
// no look due, its input no terminal) looks at its own terminal's keys.
TEST(TerminalKeyState, AForkedChildSeesTheKeysOfItsTerminal) {
    const int saved = dup(STDIN_FILENO), none = open("/dev/null", O_RDONLY);
    dup2(none, STDIN_FILENO);
    close(none);
    EXPECT_EQ(keydown(SCAN_A), 0);
    dup2(saved, STDIN_FILENO);
    close(saved);
    Child c;
    startchild(c, [](int out) {
        std::uint8_t down = 0;
        for (int i = 0; i < 3000 && !down; ++i)  // up to a minute
            if (!(down = static_cast<std::uint8_t>(keydown(SCAN_A)))) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return write(out, &down, 1) == 1 ? 0 : 3;
    });
    ASSERT_GT(c.pid, 0);
    ASSERT_EQ(write(c.master, "a", 1), 1);
    std::uint8_t down = 0;
    ASSERT_EQ(read(c.codes, &down, 1), 1);
    EXPECT_EQ(down, 1) << "the child never saw A down";
    EXPECT_EQ(c.wait(), 0);
}

TEST(KeyBuffer, PushedKeysComeFirstInOrderAndSixteenFit) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pushkey(static_cast<std::uint16_t>(0x1E61 + i)), 1);
    EXPECT_EQ(pushkey(0x011B), 0);
    EXPECT_TRUE(keywaiting());
    for (int i = 0; i < 16; ++i) EXPECT_EQ(readkey(), 0x1E61 + i);
    EXPECT_FALSE(keywaiting());
}

}  // namespace
