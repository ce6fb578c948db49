// Running out of memory in newblock ends the program as a fatal exit does.
#include <gtest/gtest.h>

#include "tests/support/cli.h"

TEST(OutOfMemory, NewBlockSwitchesToTextModePrintsThreeLinesAndExitsWithOne) {
    RunResult run = runprogram(OOMPROBE_PATH, {});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "Out of memory while allocating for a newblock!\n"
              "Memory required: 10004\n"
              "Memory left: 4896\n"
              "exit routine in mode 3\n");
}
