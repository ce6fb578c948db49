#include <algorithm>

#include "qvg/platform/pc/keyboard.h"
#include "platform/pc/window/window.h"
#include "qvg/toolkit/blocks.h"
#include "qvg/toolkit/graphics.h"
#include "qvg/toolkit/text.h"

using namespace qvg::platform;

namespace qvg::toolkit {

namespace {

// Polls the keyboard until a key waits or cursorpolls polls are done; at least
// once. A wait for input: each poll shows the screen when a frame is due.
void cursorwait() {
    int count = 0;
    do {
        ++count;
        windowpoll();
        windowshow(SHOW_IF_DUE);
        if (keywaiting()) return;
    } while (count < cursorpolls);
}

int clampto(int value, int limit) { return std::clamp(value, 0, limit - 1); }

}  // namespace

}  // namespace qvg::toolkit

using namespace qvg::toolkit;

void blinkcursor() {
    // The bar's corners as fillrect receives them, in 16-bit coordinates.
    const std::int16_t left = textx;
    const auto right = static_cast<std::int16_t>(textx + 7);
    const auto top = static_cast<std::int16_t>(texty + cursortop);
    const auto bottom = static_cast<std::int16_t>(texty + cursorbottom);
    // Save the 9 x 8 cell at the text position together with all the bar
    // covers, cut to the screen, and put it back at the same place.
    const auto cellright = static_cast<std::int16_t>(textx + 8);
    const auto cellbottom = static_cast<std::int16_t>(texty + 7);
    const int x1 = clampto(std::min({left, right, cellright}), SCREEN_WIDTH);
    const int x2 = clampto(std::max({left, right, cellright}), SCREEN_WIDTH);
    const int y1 = clampto(std::min({texty, cellbottom, top, bottom}), SCREEN_HEIGHT);
    const int y2 = clampto(std::max({texty, cellbottom, top, bottom}), SCREEN_HEIGHT);
    Block* saved = newblock(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1), static_cast<std::int16_t>(x2),
                            static_cast<std::int16_t>(y2));
    fillrect(left, top, right, bottom);
    cursorwait();
    drawblock(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1), saved, 0);
    cursorwait();
    releaseblock(saved);
}
