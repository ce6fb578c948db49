// The waiting-key test on a real terminal and on standard input that is none.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "qvg/platform/pc/keyboard.h"
#include "platform/pc/video/video.h"

using namespace qvg::platform;

namespace {

// Standard input replaced for the length of a test.
class StandardInput {
public:
    explicit StandardInput(int fd) : saved_(dup(STDIN_FILENO)) { dup2(fd, STDIN_FILENO); }
    ~StandardInput() {
        dup2(saved_, STDIN_FILENO);
        close(saved_);
    }
    StandardInput(const StandardInput&) = delete;
    StandardInput& operator=(const StandardInput&) = delete;

private:
    int saved_;
};

bool keyappears() {
    for (int i = 0; i < 2000; ++i) {
        if (keywaiting()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A pseudo-terminal in raw mode: the end the test types into, and the terminal.
struct Terminal {
    int master = -1;
    int terminal = -1;
    Terminal() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
        termios raw{};
        tcgetattr(terminal, &raw);
        cfmakeraw(&raw);
        tcsetattr(terminal, TCSANOW, &raw);
    }
    ~Terminal() {
        close(terminal);
        close(master);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
};

TEST(Keyboard, AKeyWaitingOnTheTerminalIsSeenAndLeftThere) {
    Terminal t;
    ASSERT_GE(t.terminal, 0);
    const int master = t.master, terminal = t.terminal;
    {
        StandardInput input(terminal);
        EXPECT_FALSE(keywaiting());
        ASSERT_EQ(write(master, "k", 1), 1);
        EXPECT_TRUE(keyappears());
        EXPECT_TRUE(keywaiting());
        char key = 0;
        EXPECT_EQ(read(STDIN_FILENO, &key, 1), 1);
        EXPECT_EQ(key, 'k');
        EXPECT_FALSE(keywaiting());
    }
}

// Polls keydown until it gives the value, at most five seconds.
bool keybecomes(int scan, int down) {
    for (int i = 0; i < 5000; ++i) {
        if (keydown(scan) == down) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(Keyboard, ATerminalKeyHeldThroughRepeatsIsDownThenUpHalfASecondAfterTheLast) {
    Terminal t;
    ASSERT_GE(t.terminal, 0);
    StandardInput input(t.terminal);
    keypressed(SCAN_D);
    std::uint64_t lastrepeat = 0;
    for (int i = 0; i < 8; ++i) {  // a held key, as the terminal's repeats bring it
        ASSERT_EQ(write(t.master, "d", 1), 1);
        lastrepeat = monotonicns();
        EXPECT_TRUE(keybecomes(SCAN_D, 1)) << "repeat " << i;
        EXPECT_FALSE(keydown(SCAN_F));
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    EXPECT_GE(keypressed(SCAN_D), 1);
    EXPECT_TRUE(keybecomes(SCAN_D, 0));
    // Never sooner, however loaded the machine (less the ms clock's one step).
    EXPECT_GE(monotonicns() - lastrepeat, 499'000'000u);
    // Each code went on to the BIOS buffer as well.
    int codes = 0;
    while (keywaiting()) {
        EXPECT_EQ(keyboardread(), 0x2064);
        ++codes;
    }
    EXPECT_EQ(codes, 8);
}

TEST(Keyboard, InputThatIsNoTerminalNeverHasAKey) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    ASSERT_EQ(write(pipe_ends[1], "k", 1), 1);
    {
        StandardInput input(pipe_ends[0]);
        EXPECT_FALSE(keywaiting());
    }
    close(pipe_ends[0]);
    close(pipe_ends[1]);
}

}  // namespace
