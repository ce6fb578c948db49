// Text output beside Allegro 4's textout_ex with its built-in 8 x 8 font: a
// 40-character string drawn 100 times on 320 x 200, transparent and opaque.
// Prints the medians and the toolkit's ratio to Allegro for each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/medians.h"
#include "bench/toolkit_peers.h"
#include "qvg/toolkit/graphics.h"
#include "qvg/toolkit/text.h"

namespace {

// One timed pass draws 100 strings, so a median in microseconds divided by 100 is the time per
// string.
constexpr int STRINGS = 100;
constexpr const char* LINE = "Creating Font File: 128 glyphs, 8 x 8 ok";  // 40 characters
static_assert(std::char_traits<char>::length(LINE) == 40);

// Subtracting 8 keeps a whole 8-pixel glyph row above the bottom edge, so no string is clipped.
// With 200 rows the modulus is 192, which shares no factor with 37, so the 100 strings start on
// different rows: i = 5 gives 185, i = 6 gives 222 % 192 = 30.
int rowof(int i) { return (i * 37) % (SCREEN_HEIGHT - 8); }

// Colours and mode are set once, before the timed loop. Foreground 15 and background 1 match what
// allegrotext passes, so both sides draw the same colours.
void toolkittext(benchmark::State& state, std::int16_t mode) {
    graphicsmode();
    textforecolor(15);
    textbackcolor(1);
    texttransparency(mode);
    for (auto _ : state) {
        for (int i = 0; i < STRINGS; ++i) drawtext(0, static_cast<std::int16_t>(rowof(i)), LINE);
        benchmark::ClobberMemory();
    }
}

void allegrotext(benchmark::State& state, int background) {
    BITMAP* screen = allegroscreen();
    for (auto _ : state) {
        for (int i = 0; i < STRINGS; ++i) textout_ex(screen, font, LINE, 0, rowof(i), 15, background);
        benchmark::ClobberMemory();
    }
}

void toolkittransparent(benchmark::State& state) { toolkittext(state, 0); }
void toolkitopaque(benchmark::State& state) { toolkittext(state, 2); }
// A background of -1 makes textout_ex leave the pixels around the glyphs alone.
void allegrotransparent(benchmark::State& state) { allegrotext(state, -1); }
void allegroopaque(benchmark::State& state) { allegrotext(state, 1); }

}  // namespace

int main(int argc, char** argv) {
    const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
        {"text-transparent/toolkit", toolkittransparent},
        {"text-transparent/allegro", allegrotransparent},
        {"text-opaque/toolkit", toolkitopaque},
        {"text-opaque/allegro", allegroopaque},
    };
    for (const auto& [name, fn] : benchmarks) benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMicrosecond);
    const auto medians = runmedians(argc, argv);
    // These names must equal the registered ones up to the slash, or the row is skipped.
    printpairratios(medians, 18, "100 strings", "allegro", "allegro us", {"text-transparent", "text-opaque"}, 3);
    benchmark::Shutdown();
    return 0;
}
