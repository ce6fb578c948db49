// The clock in the browser: performance.now() and, for a sleep, a turn given
// back to the page (Asyncify) so that it paints and takes events meanwhile.
#include <emscripten.h>

#include "platform/pc/video/video.h"

namespace qvg::platform {

std::uint64_t monotonicns() { return static_cast<std::uint64_t>(emscripten_get_now() * 1e6); }

void sleepuntilns(std::uint64_t ns) {
    for (std::uint64_t now = monotonicns(); now < ns; now = monotonicns())
        emscripten_sleep(static_cast<unsigned>((ns - now + 999'999) / 1'000'000));
}

}  // namespace qvg::platform
