// The window's close button as a window manager (openbox) works it, asked
// through wmctrl as a user's click would: by default it ends the program with
// status 255; a program that asks sees the close and ends as it decides; a
// second close while the first is unseen ends it all the same.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/cli.h"
#include "tests/support/xserver.h"

namespace {

constexpr double PATIENCE = 40;  // seconds for a state to come about on a loaded machine
const std::string WMCTRL = "/usr/bin/wmctrl";

bool waitfor(const std::function<bool()>& state) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(PATIENCE);
    while (!state()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The probe's window once the window manager manages it (it closes the
// windows it lists, and only those), as wmctrl names it: its id in hex.
std::string managedwindow(const StartedProgram& program) {
    std::string window;
    const bool managed = waitfor([&] {
        std::istringstream listed(runprogram(WMCTRL, {"-l", "-p"}).out);
        std::string id, desktop;
        long pid = 0;
        for (std::string rest; listed >> id >> desktop >> pid && std::getline(listed, rest);)
            if (pid == program.pid()) window = id;
        return !window.empty();
    });
    return managed ? window : "";
}

void closebutton(const std::string& window) {
    const RunResult r = runprogram(WMCTRL, {"-i", "-c", window});
    EXPECT_EQ(r.status, 0) << r.err;
}

class WindowClose : public ::testing::Test {
protected:
    WindowManager manager;
    TempDir dir;
    RunOptions options;

    // The probe, started with its output in a file, once it said it is ready.
    std::string start(std::unique_ptr<StartedProgram>& program, const std::vector<std::string>& args, bool says) {
        options.stdoutpath = dir.file("out");
        writetext(options.stdoutpath, "");
        program = std::make_unique<StartedProgram>(WINDOWPROBE_PATH, args, options);
        if (says) {
            EXPECT_TRUE(waitfor([&] { return readtext(options.stdoutpath) == "ready\n"; }));
        }
        return options.stdoutpath;
    }
};

TEST_F(WindowClose, ByDefaultItEndsTheProgramWithStatus255) {
    std::unique_ptr<StartedProgram> program;
    start(program, {"close", dir.file("marker")}, false);
    const std::string window = managedwindow(*program);
    ASSERT_NE(window, "");
    closebutton(window);
    RunResult result;
    ASSERT_TRUE(program->waitfor(PATIENCE, result));
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(readtext(dir.file("marker")), "exit routines ran\n");
}

TEST_F(WindowClose, AProgramThatAsksSeesItSavesAndEndsAsItDecides) {
    struct Case {
        const char* mode;
        int status;
    } cases[] = {{"asks", 3}, {"askskey", 4}};  // by windowcloserequested, by readkey
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::unique_ptr<StartedProgram> program;
        const std::string saved = dir.file(std::string(c.mode) + ".sav");
        start(program, {c.mode, saved}, true);
        const std::string window = managedwindow(*program);
        ASSERT_NE(window, "");
        closebutton(window);
        RunResult result;
        ASSERT_TRUE(program->waitfor(PATIENCE, result));
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(readtext(saved), "saved\n");
    }
}

TEST_F(WindowClose, ASecondCloseWhileTheFirstIsUnseenEndsTheProgram) {
    std::unique_ptr<StartedProgram> program;
    const std::string out = start(program, {"asksnever"}, true);
    const std::string window = managedwindow(*program);
    ASSERT_NE(window, "");
    closebutton(window);
    ASSERT_TRUE(waitfor([&] { return readtext(out) == "ready\nasked\n"; }));
    EXPECT_TRUE(program->running());
    closebutton(window);
    RunResult result;
    ASSERT_TRUE(program->waitfor(PATIENCE, result));
    EXPECT_EQ(result.status, 255);
}

}  // namespace
