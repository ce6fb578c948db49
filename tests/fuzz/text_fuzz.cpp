// Text output over arbitrary font images and strings, in every mode, grid
// setting, position and clip rectangle. The image is an exact-size copy, so a
// read outside it is caught; the drawing must match pixel-by-pixel drawing,
// never touch video memory past the surface, and the cursor must leave the
// screen as it found it.
//
// Input: flags (bit 0 grid, bit 1 font, bits 2-3 mode 0/1/2/7), x, y, clip
// left, top, right, bottom, cursor top, bottom (16-bit LE each), foreground,
// background, string length (at most 32), the string, then the font image.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/bytes.h"
#include "qvg/platform/dos/heap.h"
#include "platform/pc/video/video.h"
#include "tests/toolkit/textreference.h"
#include "qvg/toolkit/graphics.h"
#include "qvg/toolkit/text.h"

using namespace qvg::formats;
using namespace qvg::platform;

namespace {

constexpr std::size_t HEADER = 1 + 2 * 8 + 3;
constexpr std::size_t MAX_STRING = 32;

void require(bool ok) {
    if (!ok) std::abort();
}

std::int16_t field(const std::uint8_t* data, int index) { return static_cast<std::int16_t>(getle16(data + 1 + 2 * index)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < HEADER) return 0;
    static bool started = false;
    if (!started) {
        graphicsmode();
        started = true;
    }
    const std::uint8_t flags = data[0];
    const std::int16_t x = field(data, 0), y = field(data, 1);
    const std::size_t length = std::min<std::size_t>(data[HEADER - 1], MAX_STRING);
    if (size < HEADER + length) return 0;
    const std::string text(reinterpret_cast<const char*>(data + HEADER), length);
    const std::vector<std::uint8_t> image(data + HEADER + length, data + size);
    const FontImage imagefont = fontimage(image);
    const FontImage* font = (flags & 2) != 0 ? &imagefont : nullptr;

    setclip(field(data, 2), field(data, 3), field(data, 4), field(data, 5));
    cursorrows(field(data, 6), field(data, 7));
    textgridmode(flags & 1);
    const std::int16_t modes[] = {0, 1, 2, 7};
    texttransparency(modes[(flags >> 2) & 3]);
    textforecolor(data[HEADER - 3]);
    textbackcolor(data[HEADER - 2]);
    setcursorpolls(0);

    std::uint8_t* video = videomemory();
    for (int i = 0; i < VIDEO_SEGMENT_BYTES; ++i) video[i] = static_cast<std::uint8_t>(i * 31 + (i >> 9));
    const std::vector<std::uint8_t> start(video, video + VIDEO_SEGMENT_BYTES);

    setdrawcolor(5);
    referencedrawtext(x, y, text.c_str(), font);
    const std::vector<std::uint8_t> expected(video, video + VIDEO_SEGMENT_BYTES);
    const std::uint8_t colour = drawcolor;
    const std::int16_t endx = textx;

    std::memcpy(video, start.data(), start.size());
    setdrawcolor(5);
    drawtext(x, y, text.c_str(), font);
    require(std::memcmp(video, expected.data(), expected.size()) == 0);
    require(drawcolor == colour && textx == endx && texty == y);
    if (textgrid == 0 || font != nullptr)
        require(static_cast<std::int16_t>(textwidth(text.c_str(), font) + x) == textx);
    else
        require(textx == x);

    const std::uint64_t inuse = heapinuse();
    blinkcursor();
    require(std::memcmp(video, expected.data(), expected.size()) == 0);
    require(heapinuse() == inuse);
    return 0;
}
