// A simulated VGA: video memory, mode set, DAC and retrace signal.
#include "platform/pc/video/video.h"

#include <algorithm>
#include <cstring>

#include "platform/pc/clock/clock.h"

namespace qvg::platform {

namespace {

alignas(64) std::uint8_t memory[VIDEO_SEGMENT_BYTES];
std::uint8_t dac[DAC_REGISTERS * 3];
int mode = VIDEO_MODE_TEXT;

void putdac(std::uint8_t* table, int reg, int r, int g, int b) {
    table[reg * 3] = static_cast<std::uint8_t>(r);
    table[reg * 3 + 1] = static_cast<std::uint8_t>(g);
    table[reg * 3 + 2] = static_cast<std::uint8_t>(b);
}

}  // namespace

// The VGA BIOS's table for mode 13h: the 16 EGA colours, 16 greys, then 24
// hues at three saturations for each of three intensities, and 8 blacks.
void videodefaultdac(std::uint8_t* table) {
    auto setdac = [table](int reg, int r, int g, int b) { putdac(table, reg, r, g, b); };
    static const std::uint8_t ega[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},   {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63},  {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    static const std::uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    // Per intensity and saturation: the five levels a component walks through.
    static const std::uint8_t levels[3][3][5] = {
        {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}},
        {{0, 7, 14, 21, 28}, {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28}},
        {{0, 4, 8, 12, 16}, {8, 10, 12, 14, 16}, {11, 12, 13, 15, 16}}};
    int reg = 0;
    for (const auto& c : ega) setdac(reg++, c[0], c[1], c[2]);
    for (std::uint8_t g : greys) setdac(reg++, g, g, g);
    for (const auto& intensity : levels) {
        for (const auto& l : intensity) {
            // Blue to magenta to red to yellow to green to cyan and back to blue.
            for (int i = 0; i < 4; ++i) setdac(reg++, l[i], l[0], l[4]);
            for (int i = 0; i < 4; ++i) setdac(reg++, l[4], l[0], l[4 - i]);
            for (int i = 0; i < 4; ++i) setdac(reg++, l[4], l[i], l[0]);
            for (int i = 0; i < 4; ++i) setdac(reg++, l[4 - i], l[4], l[0]);
            for (int i = 0; i < 4; ++i) setdac(reg++, l[0], l[4], l[i]);
            for (int i = 0; i < 4; ++i) setdac(reg++, l[0], l[4 - i], l[4]);
        }
    }
    while (reg < DAC_REGISTERS) setdac(reg++, 0, 0, 0);
}

namespace {

// The registers of a block call that exist: count cut at register 255.
int registersfrom(int first, int count) {
    if (first < 0 || first >= DAC_REGISTERS || count <= 0) return 0;
    return std::min(count, DAC_REGISTERS - first);
}

}  // namespace

std::uint8_t* videomemory() { return memory; }

void videosetmode(int newmode) {
    if (newmode == VIDEO_MODE_GRAPHICS) {
        std::memset(memory, 0, sizeof memory);
        videodefaultdac(dac);
        mode = newmode;
        clockstartretraces();
    } else if (newmode == VIDEO_MODE_TEXT) {
        mode = newmode;
    }
}

int videomode() { return mode; }

void videosetdacblock(int first, int count, const std::uint8_t* table) {
    int n = registersfrom(first, count);
    for (int i = 0; i < n * 3; ++i) dac[first * 3 + i] = table[i] & 63;
}

void videogetdacblock(int first, int count, std::uint8_t* table) {
    int n = registersfrom(first, count);
    std::memcpy(table, dac + first * 3, static_cast<std::size_t>(n) * 3);
}

bool retraceat(std::uint64_t ns) { return ns % RETRACE_PERIOD_NS >= RETRACE_PERIOD_NS - RETRACE_LENGTH_NS; }

bool videoretrace() { return retraceat(monotonicns()); }

// A retrace ends where a frame period does.
std::uint64_t retraceend(std::uint64_t ns) { return (ns / RETRACE_PERIOD_NS + 1) * RETRACE_PERIOD_NS; }

void videowaitretrace() {
    sleepuntilns(retraceend(monotonicns()));
}

}  // namespace qvg::platform
