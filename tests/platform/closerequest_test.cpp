// Close requests as the window delivers them, against the key buffer: each
// is seen once, by count or by key, and one that is still unseen when
// another comes ends the program.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pc/closerequest.h"
#include "platform/pc/keybuffer.h"
#include "platform/pc/window.h"

namespace {

using namespace qvg::platform;

std::vector<std::uint16_t> buffered() {
    std::vector<std::uint16_t> keys;
    for (std::uint16_t code = 0; keybuffertake(&code);) keys.push_back(code);
    return keys;
}

TEST(CloseRequest, EachIsSeenOnceByCountOrByKeyAndASecondUnseenOneEnds) {
    closeasks(true);
    keybufferstore(0x1E61);
    closerequested();
    keybufferstore(0x3062);
    EXPECT_EQ(closetakerequests(), 1);
    EXPECT_EQ(buffered(), (std::vector<std::uint16_t>{0x1E61, 0x3062}));  // its key gone, the rest in order
    EXPECT_EQ(closetakerequests(), 0);

    closerequested();
    EXPECT_EQ(buffered(), std::vector<std::uint16_t>{CLOSE_REQUEST_KEY});
    closekeytaken();  // as readkey does when it gives the code
    EXPECT_EQ(closetakerequests(), 0);

    closerequested();
    EXPECT_EXIT(closerequested(), ::testing::ExitedWithCode(WINDOW_CLOSED_STATUS), "");
    closeasks(false);
    EXPECT_EXIT(closerequested(), ::testing::ExitedWithCode(WINDOW_CLOSED_STATUS), "");
    closetakerequests();
}

}  // namespace
