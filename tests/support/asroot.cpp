/*
 * Runs the current test again as root, in a child process through sudo, and turns the child's exit
 * status and output into checks of this one.
 */
#include "tests/support/asroot.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/cli.h"

extern char** environ;

bool rantestasroot() {
    if (geteuid() == 0) return false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    const std::string sudo = "/usr/bin/sudo";
    if (!fileexists(sudo) || runprogram(sudo, {"-n", "true"}).status != 0) {
        // GTEST_SKIP returns without a value, which a function returning bool does not allow,
        // hence the lambda.
        [&] { GTEST_SKIP() << name << " needs root: left out (run as root, or give this user sudo without a password)"; }();
        return true;
    }
    std::vector<std::string> args = {"-n", "env"};
    for (char** entry = environ; *entry; ++entry) args.emplace_back(*entry);
    args.push_back(std::filesystem::read_symlink("/proc/self/exe").string());
    args.push_back("--gtest_filter=" + name);
    const RunResult run = runprogram(sudo, args);
    EXPECT_EQ(run.status, 0) << "as root through sudo:\n" << run.out << run.err;
    // A run that skipped the test, or matched none, also exits with 0, so the output must say that
    // one passed.
    EXPECT_NE(run.out.find("[  PASSED  ] 1 test."), std::string::npos) << run.out;
    return true;
}
