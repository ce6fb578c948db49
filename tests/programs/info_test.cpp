// --help and --version of every program: the usage screen each shows without
// arguments (HOARD adds its exit statuses), and the version line, both with
// exit status 0, and nothing made.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/cli.h"

namespace {

struct Program {
    const char* path;
    const char* name;
    int usagestatus;  // the exit status when started without arguments
    const char* helpafter;  // what --help shows after the usage screen
};

const Program programs[] = {
    {HOARD_PATH, "HOARD", 0,
     "Exit status:\n"
     "    0           every command did what it said (a listing too)\n"
     "    3           a command did nothing: its file or member was not found, its\n"
     "                pattern matched nothing, its member name is in the library\n"
     "                already, there was no password to change, or the new one\n"
     "                was blank\n"
     "    1           the password was missing or wrong\n"
     "    2           an operation failed\n"
     "A run with several outcomes ends with the most serious: 2, then 1, then 3.\n"
     "\n"},
    {TILESNAP_PATH, "TILESNAP", 1, ""},
    {GLYPHMILL_PATH, "glyphmill", 1, ""},
};

}  // namespace

TEST(ProgramInfo, HelpIsTheUsageScreenAndVersionTheVersionLine) {
    for (const Program& program : programs) {
        TempDir dir;
        RunOptions inside;
        inside.cwd = dir.path();
        RunResult usage = runprogram(program.path, {}, inside);
        EXPECT_EQ(usage.status, program.usagestatus) << program.name;
        ASSERT_FALSE(usage.out.empty()) << program.name;

        RunResult help = runprogram(program.path, {"--help"}, inside);
        EXPECT_EQ(help.status, 0) << program.name;
        EXPECT_EQ(help.out, usage.out + program.helpafter) << program.name;
        EXPECT_EQ(help.err, "") << program.name;

        RunResult version = runprogram(program.path, {"--version"}, inside);
        EXPECT_EQ(version.status, 0) << program.name;
        EXPECT_EQ(version.out, std::string(program.name) + " 1.0\n");
        EXPECT_EQ(version.err, "") << program.name;

        // Neither is taken for a file name: no library, picture or font appears.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << program.name;
    }
}
