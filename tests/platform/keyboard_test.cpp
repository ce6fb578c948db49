// The waiting-key test on a real terminal and on standard input that is none.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/pc/keyboard.h"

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

TEST(Keyboard, AKeyWaitingOnTheTerminalIsSeenAndLeftThere) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    termios raw{};
    tcgetattr(terminal, &raw);
    cfmakeraw(&raw);
    tcsetattr(terminal, TCSANOW, &raw);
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
    close(terminal);
    close(master);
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
