// makecel: writes a small, colourful sample picture in the Animator CEL layout.
// Usage: makecel <file.cel> [width height]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "formats/bytes.h"
#include "qvg/formats/image.h"
#include "platform/dos/dosfile.h"

using namespace qvg::formats;
using namespace qvg::platform;

namespace {

// Builds a whole picture file in memory and writes it in one go. main settles the size and checks
// its range, makecel lays out header, palette and pixels in one buffer, and rainbow and pixelat
// supply the colours and the colour number of each pixel. Those two must agree on the split: 1 to
// 239 is the hue wheel, 240 to 255 the greys of the frame.
constexpr std::uint16_t CEL_MAGIC = 0x9119;
constexpr std::size_t CEL_HEADER_BYTES = 32;

// A hue wheel in 6-bit DAC intensities, with black at colour 0 and a grey
// ramp in the last 16 entries.
Palette rainbow() {
    Palette palette{};
    for (int i = 1; i < 240; ++i) {
        double hue = (i - 1) / 239.0 * 6.0;
        // All three channels read one clamped curve at shifted hues, giving 8 to 63. Colour 1 has
        // hue 0: offset 0 makes d = 3 and so 63, offsets 4 and 2 make d = 1 and so 8, which is
        // red.
        auto channel = [&](double offset) {
            double d = std::fabs(std::fmod(hue + offset, 6.0) - 3.0);
            double v = std::fmin(std::fmax(d - 1.0, 0.0), 1.0);
            return static_cast<std::uint8_t>(std::lround(8 + v * 55));
        };
        palette[i * 3] = channel(0.0);
        palette[i * 3 + 1] = channel(4.0);
        palette[i * 3 + 2] = channel(2.0);
    }
    for (int i = 240; i < 256; ++i)
        for (int c = 0; c < 3; ++c) palette[i * 3 + c] = static_cast<std::uint8_t>((i - 240) * 63 / 15);
    return palette;
}

// A two-armed spiral of the whole hue wheel (one turn adds two full wheels, so
// there is no seam), on a grey frame.
std::uint8_t pixelat(int x, int y, int width, int height) {
    if (x < 3 || y < 3 || x >= width - 3 || y >= height - 3) return static_cast<std::uint8_t>(240 + (x + y) % 16);
    double dx = x - width / 2.0, dy = y - height / 2.0;
    double turn = (std::atan2(dy, dx) + 3.14159265358979) / (2 * 3.14159265358979);
    double ring = std::sqrt(dx * dx + dy * dy) * 2.5 + turn * 2 * 239;
    // The wheel has 239 colours, so a remainder of 0 to 238 plus 1 stays clear of black and the
    // greys. Moving outward adds 2.5 per pixel, so the wheel repeats about every 96 pixels.
    int colour = static_cast<int>(std::lround(ring)) % 239;
    return static_cast<std::uint8_t>(1 + (colour < 0 ? colour + 239 : colour));
}

std::vector<std::uint8_t> makecel(int width, int height) {
    std::vector<std::uint8_t> cel(CEL_HEADER_BYTES + PALETTE_BYTES + static_cast<std::size_t>(width * height));
    std::uint8_t* header = cel.data();
    putle16(header, CEL_MAGIC);
    putle16(header + 2, static_cast<std::uint16_t>(width));
    putle16(header + 4, static_cast<std::uint16_t>(height));
    header[10] = 8;  // bits per pixel; position, compression and reserved stay 0
    putle32(header + 12, static_cast<std::uint32_t>(width * height));
    Palette palette = rainbow();
    std::copy(palette.begin(), palette.end(), cel.begin() + CEL_HEADER_BYTES);
    std::uint8_t* pixels = cel.data() + CEL_HEADER_BYTES + PALETTE_BYTES;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[y * width + x] = pixelat(x, y, width, height);
    return cel;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: makecel <file.cel> [width height]\n");
        return 1;
    }
    int width = argc == 4 ? std::atoi(argv[2]) : 200;
    int height = argc == 4 ? std::atoi(argv[3]) : 120;
    // atoi gives 0 for text that is not a number, so the lower limit refuses that too. This must
    // come before makecel, which narrows both sizes to 16 bits unchecked.
    if (width < 8 || width > BLOCK_MAX_WIDTH || height < 8 || height > BLOCK_MAX_HEIGHT) {
        std::fprintf(stderr, "makecel: the picture must be 8 to %d wide and 8 to %d high\n", BLOCK_MAX_WIDTH,
                     BLOCK_MAX_HEIGHT);
        return 1;
    }
    std::vector<std::uint8_t> cel = makecel(width, height);
    FileHandle file = NOFILE;
    std::uint32_t put = 0;
    int code = filecreate(argv[1], file);
    if (code == DOS_OK) code = filewrite(file, cel.data(), static_cast<std::uint32_t>(cel.size()), put);
    // fileclose is called before code is tested, so an opened file is closed even after a failed
    // write.
    if (file != NOFILE && fileclose(file) != DOS_OK && code == DOS_OK) code = DOS_GENERAL_FAILURE;
    if (code != DOS_OK || put != cel.size()) {
        std::fprintf(stderr, "makecel: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("makecel: %s, %d x %d pixels\n", argv[1], width, height);
    return 0;
}
