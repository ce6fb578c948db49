// The toolkit's drawing beside SDL2 8-bit software surfaces and Allegro 4 8-bit
// memory bitmaps: the same work from one fixed-seed generator, on 320 x 200.
// Prints the medians and each toolkit figure's ratio to its fastest peer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/medians.h"
#include "bench/toolkit_limits.h"
#include "bench/toolkit_peers.h"
#include "toolkit/blocks.h"
#include "toolkit/graphics.h"

namespace {

// With 1000 shapes in each timed pass, a median in microseconds reads directly as nanoseconds per
// shape.
constexpr int COUNT = 1000;
constexpr int SIDE = 32;

// Both corners belong to the shape, so x1 == x2 is one pixel wide. Blits use only x1 and y1 and
// leave the rest 0.
struct Shape {
    int x1, y1, x2, y2;
    int colour;
};

struct Work {
    std::vector<Shape> rects, lines, blits;
    std::vector<std::uint8_t> opaque, sprite;  // 32 x 32 pixels
};

// Built on the first call and shared from then on, so the toolkit and its peers draw identical
// shapes. The vectors take their numbers from one generator in turn, so adding, removing or
// reordering a draw changes everything after it and makes figures incomparable with earlier runs.
// The seed fixes the generator's output, but the standard leaves the distribution's algorithm to
// the library, so another library may give other shapes.
const Work& work() {
    static const Work w = [] {
        Work w;
        std::mt19937 random(20261220);
        auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        for (int i = 0; i < COUNT; ++i) {
            // Sides run from 1 to 100 and the far corner is inclusive, hence the - 1: x = 300 with
            // a width of 30 ends at 329, ten columns past the right edge. Clipping is therefore
            // part of the measured work. The braces below evaluate their calls left to right,
            // which function arguments would not guarantee.
            int x = uniform(-50, 319), y = uniform(-50, 199);
            w.rects.push_back({x, y, x + uniform(1, 100) - 1, y + uniform(1, 100) - 1, uniform(1, 255)});
        }
        for (int i = 0; i < COUNT; ++i)
            w.lines.push_back({uniform(-20, 340), uniform(-20, 220), uniform(-20, 340), uniform(-20, 220), uniform(1, 255)});
        // Positions from -24 to 312 and -24 to 192: about a third of the blocks overhang an edge.
        for (int i = 0; i < COUNT; ++i) w.blits.push_back({uniform(-24, 312), uniform(-24, 192), 0, 0, 0});
        // Colours start at 1, so this block holds no 0, the value the sprite uses for its
        // background.
        for (int i = 0; i < SIDE * SIDE; ++i) w.opaque.push_back(static_cast<std::uint8_t>(uniform(1, 255)));
        // A diamond on a zero background: half the pixels are 0.
        for (int r = 0; r < SIDE; ++r)
            for (int c = 0; c < SIDE; ++c) {
                // Doubling puts the centre between pixels 15 and 16, so the shape is symmetric.
                // Row 0 gives 31 plus at least 1, which is not below 32, so it stays empty; row 1
                // gives 29 and keeps columns 15 and 16; row 15 gives 1 and keeps columns 1 to 30.
                bool inside = std::abs(2 * c - 31) + std::abs(2 * r - 31) < 32;
                w.sprite.push_back(inside ? static_cast<std::uint8_t>(uniform(1, 255)) : 0);
            }
        return w;
    }();
    return w;
}

// --- toolkit -------------------------------------------------------------

Block* toolkitblock(const std::vector<std::uint8_t>& pixels) {
    // The block is made only to get the right size; its pixels are then overwritten from block + 4
    // on, and the four elements before them stay as newblock left them. The vector must hold
    // exactly SIDE x SIDE bytes. The caller hands the block to releaseblock.
    Block* block = newblock(0, 0, SIDE - 1, SIDE - 1);
    std::memcpy(block + 4, pixels.data(), pixels.size());
    return block;
}

void toolkitclear(benchmark::State& state) {
    graphicsmode();
    int c = 0;
    for (auto _ : state) {
        clearscreen(static_cast<std::int16_t>(++c));
        // Tells the compiler that memory may be read here, so the drawing's stores cannot be
        // dropped or put off past the pass.
        benchmark::ClobberMemory();
    }
}

// Each shape in its colour through one of the toolkit's four-coordinate operations.
void toolkitshapes(benchmark::State& state, const std::vector<Shape>& shapes,
                   void (*draw)(std::int16_t, std::int16_t, std::int16_t, std::int16_t)) {
    graphicsmode();
    for (auto _ : state) {
        for (const Shape& s : shapes) {
            // The toolkit keeps its colour as state while the peers take it as an argument, so
            // this call belongs inside the timed loop and counts in the toolkit's figure.
            setdrawcolor(static_cast<std::int16_t>(s.colour));
            draw(static_cast<std::int16_t>(s.x1), static_cast<std::int16_t>(s.y1), static_cast<std::int16_t>(s.x2),
                 static_cast<std::int16_t>(s.y2));
        }
        benchmark::ClobberMemory();
    }
}

void toolkitrects(benchmark::State& state) { toolkitshapes(state, work().rects, fillrect); }
void toolkitlines(benchmark::State& state) { toolkitshapes(state, work().lines, drawline); }

void toolkitblits(benchmark::State& state, const std::vector<std::uint8_t>& pixels, int mode) {
    graphicsmode();
    // Made before the timed loop and released after it, so neither step is in the figure.
    Block* block = toolkitblock(pixels);
    for (auto _ : state) {
        for (const Shape& p : work().blits)
            drawblock(static_cast<std::int16_t>(p.x1), static_cast<std::int16_t>(p.y1), block, static_cast<std::int16_t>(mode));
        benchmark::ClobberMemory();
    }
    releaseblock(block);
}

// Mode 0 goes with the pixels that hold no 0, mode 1 with the diamond on its zero background; the
// flipped and scaled pairs below keep the same pairing.
void toolkitopaque(benchmark::State& state) { toolkitblits(state, work().opaque, 0); }
void toolkitsprite(benchmark::State& state) { toolkitblits(state, work().sprite, 1); }

// The same blits mirrored both ways, and scaled to 64 x 64 (four times the
// pixels) at the same positions.
void toolkitflipped(benchmark::State& state, const std::vector<std::uint8_t>& pixels, int mode) {
    graphicsmode();
    Block* block = toolkitblock(pixels);
    for (auto _ : state) {
        for (const Shape& p : work().blits)
            drawblockflipped(static_cast<std::int16_t>(p.x1), static_cast<std::int16_t>(p.y1), block,
                             static_cast<std::int16_t>(mode), FLIP_H | FLIP_V);
        benchmark::ClobberMemory();
    }
    releaseblock(block);
}

void toolkitscaled(benchmark::State& state, const std::vector<std::uint8_t>& pixels, int mode) {
    graphicsmode();
    Block* block = toolkitblock(pixels);
    for (auto _ : state) {
        // The positions were drawn for 32 x 32 blocks, so the larger ones overhang the right and
        // bottom edges more often; printratios corrects for the pixels that fall outside.
        for (const Shape& p : work().blits)
            drawblockscaled(static_cast<std::int16_t>(p.x1), static_cast<std::int16_t>(p.y1), 2 * SIDE, 2 * SIDE, block,
                            static_cast<std::int16_t>(mode));
        benchmark::ClobberMemory();
    }
    releaseblock(block);
}

void toolkitflippedopaque(benchmark::State& state) { toolkitflipped(state, work().opaque, 0); }
void toolkitflippedsprite(benchmark::State& state) { toolkitflipped(state, work().sprite, 1); }
void toolkitscaledopaque(benchmark::State& state) { toolkitscaled(state, work().opaque, 0); }
void toolkitscaledsprite(benchmark::State& state) { toolkitscaled(state, work().sprite, 1); }

// --- the physical limit --------------------------------------------------

void limitmemset(benchmark::State& state) {
    alignas(64) static std::uint8_t screen[SCREEN_BYTES];
    int c = 0;
    for (auto _ : state) {
        // memset converts its value to an unsigned char, so the growing counter simply wraps after
        // 255. Nothing reads the array, and without the two calls below the compiler could remove
        // the store.
        std::memset(screen, ++c, sizeof screen);
        benchmark::DoNotOptimize(screen);
        benchmark::ClobberMemory();
    }
}

// This is the only variant of its workload, so it shows in the console report but gets no row in
// printratios.
void limitmemcpy(benchmark::State& state) {
    alignas(64) static std::uint8_t from[SCREEN_BYTES], to[SCREEN_BYTES];
    for (auto _ : state) {
        std::memcpy(to, from, sizeof to);
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
    }
}

// The vector limits of this processor (bench/toolkit_limits.h).
void limitrects(benchmark::State& state) {
    alignas(64) static std::uint8_t screen[SCREEN_BYTES];
    for (auto _ : state) {
        for (const Shape& r : work().rects) limits::rect(screen, r.x1, r.y1, r.x2, r.y2, r.colour);
        benchmark::DoNotOptimize(screen);
        benchmark::ClobberMemory();
    }
}

// The kernel is a template argument rather than a function parameter, so the compiler knows the
// callee and may inline it into the loop. Each kernel gets its own instantiation, with its own
// screen array.
template <void (*KERNEL)(std::uint8_t*, const std::uint8_t*, int, int)>
void limitblits(benchmark::State& state, const std::vector<std::uint8_t>& pixels) {
    alignas(64) static std::uint8_t screen[SCREEN_BYTES];
    for (auto _ : state) {
        for (const Shape& p : work().blits) KERNEL(screen, pixels.data(), p.x1, p.y1);
        benchmark::DoNotOptimize(screen);
        benchmark::ClobberMemory();
    }
}

void limitopaque(benchmark::State& state) { limitblits<limits::opaque>(state, work().opaque); }
// The blend and masked kernels run on the same sprite and positions as toolkitsprite, so both can
// be set against the one transparent figure.
void limitblend(benchmark::State& state) { limitblits<limits::blend>(state, work().sprite); }
void limitmasked(benchmark::State& state) { limitblits<limits::masked>(state, work().sprite); }

// --- Allegro 4 -----------------------------------------------------------

BITMAP* allegrobitmap(const std::vector<std::uint8_t>& pixels) {
    BITMAP* bitmap = create_bitmap_ex(8, SIDE, SIDE);
    // Allegro reaches a bitmap's rows through its line pointers, so the tightly packed pixels are
    // copied one row at a time.
    for (int r = 0; r < SIDE; ++r) std::memcpy(bitmap->line[r], pixels.data() + r * SIDE, SIDE);
    return bitmap;
}

void allegroclear(benchmark::State& state) {
    BITMAP* screen = allegroscreen();
    int c = 0;
    for (auto _ : state) {
        // The mask keeps the colour within 8 bits: the 256th pass uses 0 again.
        clear_to_color(screen, ++c & 0xFF);
        benchmark::ClobberMemory();
    }
}

void allegrorects(benchmark::State& state) {
    BITMAP* screen = allegroscreen();
    for (auto _ : state) {
        // rectfill takes inclusive corners, as Shape stores them, so no conversion is needed here,
        // unlike in sdlrects.
        for (const Shape& r : work().rects) rectfill(screen, r.x1, r.y1, r.x2, r.y2, r.colour);
        benchmark::ClobberMemory();
    }
}

void allegrolines(benchmark::State& state) {
    BITMAP* screen = allegroscreen();
    for (auto _ : state) {
        for (const Shape& l : work().lines) line(screen, l.x1, l.y1, l.x2, l.y2, l.colour);
        benchmark::ClobberMemory();
    }
}

void allegroopaque(benchmark::State& state) {
    BITMAP* screen = allegroscreen();
    BITMAP* block = allegrobitmap(work().opaque);
    for (auto _ : state) {
        for (const Shape& p : work().blits) blit(block, screen, 0, 0, p.x1, p.y1, SIDE, SIDE);
        benchmark::ClobberMemory();
    }
    destroy_bitmap(block);
}

void allegrosprite(benchmark::State& state) {
    BITMAP* screen = allegroscreen();
    BITMAP* sprite = allegrobitmap(work().sprite);
    for (auto _ : state) {
        // In an 8-bit bitmap draw_sprite skips pixels of value 0, which is why the diamond's
        // background is 0.
        for (const Shape& p : work().blits) draw_sprite(screen, sprite, p.x1, p.y1);
        benchmark::ClobberMemory();
    }
    destroy_bitmap(sprite);
}

void allegrorlesprite(benchmark::State& state) {
    BITMAP* screen = allegroscreen();
    BITMAP* sprite = allegrobitmap(work().sprite);
    // The run-length form is a separate object built before timing, so the encoding is not
    // measured and both it and the bitmap have to be destroyed.
    RLE_SPRITE* rle = get_rle_sprite(sprite);
    for (auto _ : state) {
        for (const Shape& p : work().blits) draw_rle_sprite(screen, rle, p.x1, p.y1);
        benchmark::ClobberMemory();
    }
    destroy_rle_sprite(rle);
    destroy_bitmap(sprite);
}

// --- SDL2 ----------------------------------------------------------------

SDL_Palette* sdlpalette() {
    // One palette serves every surface, so a blit between two of them has no colours to translate
    // and moves plain indices. Each surface holds its own reference, so freeing surfaces leaves
    // the palette alive for the next benchmark.
    static SDL_Palette* palette = [] {
        SDL_Palette* p = SDL_AllocPalette(256);
        SDL_Color colours[256];
        // Red is i itself, so no two of the 256 entries are the same colour.
        for (int i = 0; i < 256; ++i)
            colours[i] = {static_cast<Uint8>(i), static_cast<Uint8>(255 - i), static_cast<Uint8>(i * 7), 255};
        SDL_SetPaletteColors(p, colours, 0, 256);
        return p;
    }();
    return palette;
}

SDL_Surface* sdlsurface(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_SetSurfacePalette(s, sdlpalette());
    SDL_FillRect(s, nullptr, 0);
    return s;
}

SDL_Surface* sdlblock(const std::vector<std::uint8_t>& pixels) {
    SDL_Surface* s = sdlsurface(SIDE, SIDE);
    // SDL may pad its rows, so the destination steps by pitch while the source steps by SIDE.
    for (int r = 0; r < SIDE; ++r)
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + r * s->pitch, pixels.data() + r * SIDE, SIDE);
    return s;
}

void sdlclear(benchmark::State& state) {
    SDL_Surface* screen = sdlsurface(SCREEN_WIDTH, SCREEN_HEIGHT);
    Uint32 c = 0;
    for (auto _ : state) {
        SDL_FillRect(screen, nullptr, ++c & 0xFF);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(screen);
}

void sdlrects(benchmark::State& state) {
    SDL_Surface* screen = sdlsurface(SCREEN_WIDTH, SCREEN_HEIGHT);
    for (auto _ : state) {
        for (const Shape& r : work().rects) {
            // SDL wants a width and height where Shape has inclusive corners, hence the + 1: x1 =
            // x2 = 10 becomes a width of 1.
            SDL_Rect rect{r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1};
            SDL_FillRect(screen, &rect, static_cast<Uint32>(r.colour));
        }
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(screen);
}

void sdlblits(benchmark::State& state, const std::vector<std::uint8_t>& pixels, bool colourkey, bool rle) {
    SDL_Surface* screen = sdlsurface(SCREEN_WIDTH, SCREEN_HEIGHT);
    SDL_Surface* block = sdlblock(pixels);
    // Key 0 makes the blit skip the diamond's background.
    if (colourkey) SDL_SetColorKey(block, SDL_TRUE, 0);
    // An RLE surface must be locked before its pixels are touched, so this comes after sdlblock
    // has written them.
    SDL_SetSurfaceRLE(block, rle ? 1 : 0);
    for (auto _ : state) {
        for (const Shape& p : work().blits) {
            // SDL_BlitSurface writes the clipped rectangle back into its destination argument, so
            // a fresh one is built for each blit; reusing one would let a clipped position leak
            // into later work.
            SDL_Rect at{p.x1, p.y1, SIDE, SIDE};
            SDL_BlitSurface(block, nullptr, screen, &at);
        }
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(block);
    SDL_FreeSurface(screen);
}

void sdlopaque(benchmark::State& state) { sdlblits(state, work().opaque, false, false); }
void sdlcolourkey(benchmark::State& state) { sdlblits(state, work().sprite, true, false); }
void sdlrle(benchmark::State& state) { sdlblits(state, work().sprite, true, true); }

// Every workload: the toolkit's benchmark first, then its peers.
struct Workload {
    // Joined with a variant as name/variant, this is both the benchmark's registered name and the
    // key printratios looks up. The variant called toolkit is the one the others are measured
    // against.
    const char* name;
    std::vector<std::pair<const char*, void (*)(benchmark::State&)>> variants;
};

const std::vector<Workload> workloads = {
    {"clear", {{"toolkit", toolkitclear}, {"allegro", allegroclear}, {"sdl", sdlclear}, {"memset", limitmemset}}},
    {"rects", {{"toolkit", toolkitrects}, {"allegro", allegrorects}, {"sdl", sdlrects}}},
    {"lines", {{"toolkit", toolkitlines}, {"allegro", allegrolines}}},
    {"opaque", {{"toolkit", toolkitopaque}, {"allegro", allegroopaque}, {"sdl", sdlopaque}}},
    {"transparent",
     {{"toolkit", toolkitsprite},
      {"allegro", allegrosprite},
      {"allegro-rle", allegrorlesprite},
      {"sdl-colourkey", sdlcolourkey},
      {"sdl-rle", sdlrle}}},
    {"copy", {{"memcpy", limitmemcpy}}},
    {"flipped-opaque", {{"toolkit", toolkitflippedopaque}}},
    {"flipped-transparent", {{"toolkit", toolkitflippedsprite}}},
    {"scaled-opaque", {{"toolkit", toolkitscaledopaque}}},
    {"scaled-transparent", {{"toolkit", toolkitscaledsprite}}},
};

// The limits, beside the toolkit's figure of the same workload (AVX-512 ones
// only where the processor has it).
const std::vector<std::pair<const char*, void (*)(benchmark::State&)>> limitkernels = {
    {"rects/limit-avx2", limitrects},
    {"opaque/limit-avx2", limitopaque},
    {"transparent/limit-avx2-blend", limitblend},
    {"transparent/limit-avx512-masked", limitmasked},
};

// Prints four parts: the toolkit against its fastest peer, against the vector kernels, per pixel
// against drawblock, and its clear against memset. Each row needs both of its medians and is left
// out when a command-line filter has dropped either one. The medians must be in microseconds, the
// unit main registers.
void printratios(const std::map<std::string, double>& medians) {
    std::printf("\n%-12s %12s  %-14s %12s  %s\n", "workload", "toolkit us", "fastest peer", "peer us", "ratio");
    for (const Workload& w : workloads) {
        std::string base = std::string(w.name) + "/";
        auto toolkit = medians.find(base + "toolkit");
        if (toolkit == medians.end()) continue;
        std::string fastest;
        double best = 0;
        for (const auto& [variant, fn] : w.variants) {
            std::string name = base + variant;
            // memset is a limit and not a competing library, so it must not win the fastest-peer
            // column; it has its own line at the end.
            if (name == base + "toolkit" || name == base + "memset" || !medians.count(name)) continue;
            // An empty name means no peer has been seen yet, so the initial 0 in best is never
            // compared. With peers at 5.0 and 4.0 us the second wins, and a toolkit figure of 3.0
            // prints 0.75.
            if (fastest.empty() || medians.at(name) < best) {
                fastest = variant;
                best = medians.at(name);
            }
        }
        // The flipped and scaled workloads have no peer and end here; the per-pixel table below
        // covers them.
        if (fastest.empty()) continue;
        std::printf("%-12s %12.3f  %-14s %12.3f  %.2f\n", w.name, toolkit->second, fastest.c_str(), best,
                    toolkit->second / best);
    }
    std::printf("\n%-34s %12s %12s  %s\n", "toolkit beside the vector limit", "toolkit us", "limit us",
                "ratio (target <= 1.30)");
    for (const auto& [name, fn] : limitkernels) {
        // The text before the slash names the workload: "transparent/limit-avx2-blend" is set
        // against "transparent/toolkit".
        const std::string limit(name), workload = limit.substr(0, limit.find('/'));
        if (!medians.count(limit) || !medians.count(workload + "/toolkit")) continue;
        const double toolkit = medians.at(workload + "/toolkit");
        std::printf("%-34s %12.3f %12.3f  %.2f\n", limit.c_str(), toolkit, medians.at(limit), toolkit / medians.at(limit));
    }
    // Per pixel drawn: flipped blocks cover as many pixels as drawblock's;
    // scaled ones, twice the size, as many as the screen shows of them.
    auto shown = [](int side) {
        double pixels = 0;
        for (const Shape& p : work().blits) {
            // Visible columns are the overlap of the block with the screen: 32 wide at x = -24
            // gives min(8, 320) - 0 = 8, and 64 wide at x = 312 gives 320 - 312 = 8.
            const int w = std::min(p.x1 + side, SCREEN_WIDTH) - std::max(p.x1, 0);
            const int h = std::min(p.y1 + side, SCREEN_HEIGHT) - std::max(p.y1, 0);
            if (w > 0 && h > 0) pixels += static_cast<double>(w) * h;
        }
        return pixels;
    };
    // Not simply 4, because clipping differs with size: at x = -24 the 32-wide block shows 8
    // columns and the 64-wide one 40, while at x = 312 both show 8.
    const double scaledpixels = shown(2 * SIDE) / shown(SIDE);
    std::printf("\n%-34s %12s %12s  %s\n", "per pixel beside drawblock", "toolkit us", "drawblock us",
                "ratio per pixel (target <= 1.00)");
    const std::pair<const char*, const char*> perpixel[] = {{"flipped-opaque", "opaque"},
                                                             {"flipped-transparent", "transparent"},
                                                             {"scaled-opaque", "opaque"},
                                                             {"scaled-transparent", "transparent"}};
    for (const auto& [drawn, plain] : perpixel) {
        const std::string a = std::string(drawn) + "/toolkit", b = std::string(plain) + "/toolkit";
        if (!medians.count(a) || !medians.count(b)) continue;
        // rfind with position 0 matches only at the start, so this asks whether the name begins
        // with "scaled". If scaled blocks covered 3 times the pixels, 12 us against drawblock's 4
        // us would print 12 / 3 / 4 = 1.00.
        const double pixels = std::string(drawn).rfind("scaled", 0) == 0 ? scaledpixels : 1.0;
        std::printf("%-34s %12.3f %12.3f  %.2f\n", drawn, medians.at(a), medians.at(b),
                    medians.at(a) / pixels / medians.at(b));
    }
    if (medians.count("clear/toolkit") && medians.count("clear/memset"))
        std::printf("%-12s %12.3f  %-14s %12.3f  %.2f (target 1.10)\n", "clear", medians.at("clear/toolkit"), "memset",
                    medians.at("clear/memset"), medians.at("clear/toolkit") / medians.at("clear/memset"));
}

}  // namespace

int main(int argc, char** argv) {
    for (const Workload& w : workloads)
        for (const auto& [variant, fn] : w.variants)
            benchmark::RegisterBenchmark((std::string(w.name) + "/" + variant).c_str(), fn)
                ->Unit(benchmark::kMicrosecond)
                ->MinWarmUpTime(0.1)
                ->MinTime(0.2);
    // The test guards the whole table, the AVX2 entries included, so when it fails the vector
    // limit section prints only its heading.
    if (limits::haveavx512())  // the blend's cut rows are masked too
        for (const auto& [name, fn] : limitkernels)
            benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMicrosecond)->MinWarmUpTime(0.1)->MinTime(0.2);
    // More runs than the default, interleaved: the medians stay steady on a
    // busy machine. Flags given on the command line still win.
    std::vector<char*> args(argv, argv + argc);
    // runmedians puts its own nine repetitions straight after the program name, ahead of these.
    // The library reads flags from left to right and the last one wins, so 15 replaces 9, and the
    // user's flags, which come later still, replace both. The two strings must outlive the call,
    // since args only points into them.
    std::string repetitions = "--benchmark_repetitions=15";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions.data(), interleave.data()});
    std::map<std::string, double> medians = runmedians(static_cast<int>(args.size()), args.data());
    printratios(medians);
    benchmark::Shutdown();
    return 0;
}
