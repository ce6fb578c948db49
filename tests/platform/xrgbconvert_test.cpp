// Every way of turning indexed pixels into 32-bit ones gives what the table
// says, on random tables and pixels, at lengths around the fast ways' steps
// and at unaligned addresses.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/pc/xrgbconvert.h"

namespace {

TEST(XrgbConvert, EveryWayMatchesTheTableOnRandomPalettesAndPixels) {
    std::mt19937 random(20261220);
    const std::size_t lengths[] = {0, 1, 31, 32, 33, 63, 64, 65, 127, 320, 1000, 64000, 64017};
    std::vector<std::uint32_t> colours(256);
    for (int way = XRGB_BY_LOOP; way < XRGB_WAYS; ++way) {
        if (!xrgbwayavailable(way)) continue;  // the processor lacks it; slower ways still run
        SCOPED_TRACE("way " + std::to_string(way));
        for (std::size_t length : lengths)
            for (std::size_t offset : {0, 1, 3}) {
                // Random alpha too, or all opaque as the DAC's colours are.
                const std::uint32_t opaque = offset == 1 ? 0xFF000000u : 0;
                for (std::uint32_t& colour : colours) colour = random() | opaque;
                std::vector<std::uint8_t> pixels(length + offset);
                for (std::uint8_t& pixel : pixels) pixel = static_cast<std::uint8_t>(random());
                std::vector<std::uint32_t> out(length + offset + 1, 0xDEADBEEF);
                indexedtoxrgbway(way, pixels.data() + offset, length, colours.data(), out.data() + offset);
                std::size_t wrong = 0;
                for (std::size_t i = 0; i < length; ++i)
                    if (out[offset + i] != colours[pixels[offset + i]]) ++wrong;
                EXPECT_EQ(wrong, 0u) << length << " pixels from offset " << offset << (opaque ? ", opaque" : "");
                EXPECT_EQ(out[offset + length], 0xDEADBEEF) << "written past the end";
                for (std::size_t i = 0; i < offset; ++i) EXPECT_EQ(out[i], 0xDEADBEEF) << "written before the start";
            }
    }
}

// One alpha for the whole table (0, half or opaque) is set, not looked up; a
// table where a single entry differs, first or last, is not one of those.
TEST(XrgbConvert, EveryWayKeepsTheAlphaWhetherAllAreEqualOrOneDiffers) {
    struct Alphas {
        const char* what;
        std::uint32_t all;
        int odd;  // the entry whose alpha differs, or -1
    };
    const Alphas cases[] = {{"all 00", 0x00, -1}, {"all 80", 0x80, -1}, {"all FF", 0xFF, -1},
                            {"FF but entry 0", 0xFF, 0}, {"FF but entry 1", 0xFF, 1},
                            {"FF but entry 255", 0xFF, 255}, {"00 but entry 255", 0x00, 255}};
    std::mt19937 random(20270104);
    std::vector<std::uint8_t> pixels(64000 + 17);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i < 512 ? i : random());
    for (const Alphas& c : cases) {
        std::vector<std::uint32_t> colours(256);
        for (int i = 0; i < 256; ++i) {
            const std::uint32_t alpha = i == c.odd ? c.all ^ 0x5A : c.all;
            colours[i] = alpha << 24 | (random() & 0xFFFFFF);
        }
        for (int way = XRGB_BY_LOOP; way < XRGB_WAYS; ++way) {
            if (!xrgbwayavailable(way)) continue;
            std::vector<std::uint32_t> out(pixels.size());
            indexedtoxrgbway(way, pixels.data(), pixels.size(), colours.data(), out.data());
            std::size_t wrong = 0;
            for (std::size_t i = 0; i < pixels.size(); ++i) wrong += out[i] != colours[pixels[i]];
            EXPECT_EQ(wrong, 0u) << c.what << ", way " << way;
        }
    }
}

TEST(XrgbConvert, TheChosenWayIsTheFastestAvailable) {
    const int chosen = xrgbwaychosen();
    EXPECT_TRUE(xrgbwayavailable(chosen));
    EXPECT_FALSE(xrgbwayavailable(chosen + 1));
    EXPECT_TRUE(xrgbwayavailable(XRGB_BY_LOOP));
    std::vector<std::uint32_t> colours(256);
    for (int i = 0; i < 256; ++i) colours[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010203);
    std::vector<std::uint8_t> pixels(640);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
    std::vector<std::uint32_t> fast(pixels.size()), loop(pixels.size());
    indexedtoxrgb(pixels.data(), pixels.size(), colours.data(), fast.data());
    indexedtoxrgbway(XRGB_BY_LOOP, pixels.data(), pixels.size(), colours.data(), loop.data());
    EXPECT_EQ(fast, loop);
}

}  // namespace
