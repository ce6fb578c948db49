// The window beside the path an SDL2 user would write, under an X server:
//   present/toolkit   the surface through the DAC into the streaming texture,
//                     render at scale 2, present
//   present/sdl       an 8-bit SDL_Surface with an SDL_Palette blitted to a
//                     32-bit surface, SDL_UpdateTexture, render, present
//   convert/toolkit   64,000 indexed pixels to 32-bit colour alone, the way
//                     chosen for this processor
//   convert/vbmi, convert/avx2, convert/loop
//                     the same by each way this processor has
//   convert/sdl-blit  the same conversion by SDL_BlitSurface
//   convert/memcpy    a memcpy of the 256,000 output bytes
// the two presents again alternated frame by frame, and the processor time a
// program blocked in readkey with a window open uses in 10 s. Run by bench/run-window.sh inside xvfb-run.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/medians.h"
#include "platform/pc/video/dacpixels.h"
#include "platform/pc/video/video.h"
#include "platform/pc/window/window.h"
#include "qvg/toolkit/graphics.h"
#include "qvg/toolkit/input.h"

using namespace qvg::platform;

namespace {

constexpr int PIXELS = SCREEN_WIDTH * SCREEN_HEIGHT;
constexpr int SCALE = 2;

void fillscene(std::uint8_t* pixels) {
    for (int i = 0; i < PIXELS; ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
}

void presenttoolkit(benchmark::State& state) {
    graphicsmode();
    fillscene(screenbase);
    std::uint8_t frame = 0;
    for (auto _ : state) {
        screenbase[PIXELS / 2] = ++frame;  // a new frame every time: converted and uploaded again
        windowpresent();
    }
}

struct SdlPath {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Surface* indexed = nullptr;
    SDL_Surface* rgb = nullptr;
};

SdlPath sdlpath() {
    SdlPath p;
    p.window = SDL_CreateWindow("sdl path", 0, 0, SCREEN_WIDTH * SCALE, SCREEN_HEIGHT * SCALE, 0);
    p.renderer = SDL_CreateRenderer(p.window, -1, SDL_RENDERER_ACCELERATED);
    if (!p.renderer) p.renderer = SDL_CreateRenderer(p.window, -1, SDL_RENDERER_SOFTWARE);
    p.texture = SDL_CreateTexture(p.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH,
                                  SCREEN_HEIGHT);
    p.indexed = SDL_CreateRGBSurfaceWithFormat(0, SCREEN_WIDTH, SCREEN_HEIGHT, 8, SDL_PIXELFORMAT_INDEX8);
    p.rgb = SDL_CreateRGBSurfaceWithFormat(0, SCREEN_WIDTH, SCREEN_HEIGHT, 32, SDL_PIXELFORMAT_ARGB8888);
    std::uint8_t dac[768];
    videogetdacblock(0, 256, dac);
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {dac6to8(dac[i * 3]), dac6to8(dac[i * 3 + 1]), dac6to8(dac[i * 3 + 2]), 255};
    SDL_SetPaletteColors(p.indexed->format->palette, colours, 0, 256);
    fillscene(static_cast<std::uint8_t*>(p.indexed->pixels));
    return p;
}

void release(SdlPath& p) {
    SDL_FreeSurface(p.rgb);
    SDL_FreeSurface(p.indexed);
    SDL_DestroyTexture(p.texture);
    SDL_DestroyRenderer(p.renderer);
    SDL_DestroyWindow(p.window);
}

void sdlframe(SdlPath& p, std::uint8_t frame) {
    const SDL_Rect picture{0, 0, SCREEN_WIDTH * SCALE, SCREEN_HEIGHT * SCALE};
    static_cast<std::uint8_t*>(p.indexed->pixels)[PIXELS / 2] = frame;
    SDL_BlitSurface(p.indexed, nullptr, p.rgb, nullptr);
    SDL_UpdateTexture(p.texture, nullptr, p.rgb->pixels, p.rgb->pitch);
    SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
    SDL_RenderClear(p.renderer);
    SDL_RenderCopy(p.renderer, p.texture, nullptr, &picture);
    SDL_RenderPresent(p.renderer);
}

void presentsdl(benchmark::State& state) {
    graphicsmode();  // SDL's video is up
    SdlPath p = sdlpath();
    std::uint8_t frame = 0;
    for (auto _ : state) sdlframe(p, ++frame);
    release(p);
}

struct Buffers {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(PIXELS);
    std::vector<std::uint32_t> out = std::vector<std::uint32_t>(PIXELS);
    std::vector<std::uint32_t> source = std::vector<std::uint32_t>(PIXELS);
    std::uint32_t colours[256];
    Buffers() {
        fillscene(pixels.data());
        std::uint8_t dac[768];
        videodefaultdac(dac);
        dactoxrgb(dac, colours);
    }
};

void converttoolkit(benchmark::State& state) {
    Buffers b;
    for (auto _ : state) {
        indexedtoxrgb(b.pixels.data(), PIXELS, b.colours, b.out.data());
        benchmark::DoNotOptimize(b.out.data());
        benchmark::ClobberMemory();
    }
}

void convertway(benchmark::State& state, int way) {
    Buffers b;
    for (auto _ : state) {
        indexedtoxrgbway(way, b.pixels.data(), PIXELS, b.colours, b.out.data());
        benchmark::DoNotOptimize(b.out.data());
        benchmark::ClobberMemory();
    }
}

void convertsdl(benchmark::State& state) {
    SdlPath p = sdlpath();
    for (auto _ : state) {
        SDL_BlitSurface(p.indexed, nullptr, p.rgb, nullptr);
        benchmark::DoNotOptimize(p.rgb->pixels);
        benchmark::ClobberMemory();
    }
    release(p);
}

void convertmemcpy(benchmark::State& state) {
    Buffers b;
    for (auto _ : state) {
        std::memcpy(b.out.data(), b.source.data(), PIXELS * 4);
        benchmark::DoNotOptimize(b.out.data());
        benchmark::ClobberMemory();
    }
}

// The two presents alternated frame by frame, each frame timed: a load that
// comes and goes weighs on both alike. Medians in microseconds.
std::pair<double, double> presentsalternated(int frames) {
    graphicsmode();
    fillscene(screenbase);
    SdlPath p = sdlpath();
    std::vector<double> toolkit, sdl;
    auto timed = [](auto&& present) {
        const auto start = std::chrono::steady_clock::now();
        present();
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    };
    for (int f = 0; f < frames; ++f) {
        const auto frame = static_cast<std::uint8_t>(f);
        const double t = timed([&] {
            screenbase[PIXELS / 2] = frame;
            windowpresent();
        });
        const double s = timed([&] { sdlframe(p, frame); });
        if (f >= frames / 10) {  // past the warm-up
            toolkit.push_back(t);
            sdl.push_back(s);
        }
    }
    release(p);
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    return {median(toolkit), median(sdl)};
}

// A child that opens the window, draws and waits in readkey; its user and
// system time over seconds, read from /proc.
double cputime(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::string rest = line.substr(line.rfind(')') + 2);
    std::vector<std::string> fields;
    std::string field;
    for (char c : rest + " ") {
        if (c == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double readkeyload(double seconds) {
    const pid_t child = fork();
    if (child == 0) {
        graphicsmode();
        fillscene(screenbase);
        waitretrace();
        readkey();
        _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the window is up and shown
    const double before = cputime(child);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double used = cputime(child) - before;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return used;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QVG_DISPLAY", "window", 1);
    setenv("QVG_SCALE", "2", 1);
    constexpr double IDLE_SECONDS = 10;
    const double idle = readkeyload(IDLE_SECONDS);

    const std::pair<const char*, void (*)(benchmark::State&)> benches[] = {
        {"present/toolkit", presenttoolkit}, {"present/sdl", presentsdl},     {"convert/toolkit", converttoolkit},
        {"convert/sdl-blit", convertsdl},    {"convert/memcpy", convertmemcpy},
    };
    for (const auto& [name, fn] : benches)
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMicrosecond)->MinWarmUpTime(0.1)->MinTime(0.3);
    const std::pair<const char*, int> ways[] = {
        {"convert/vbmi", XRGB_BY_VBMI}, {"convert/avx2", XRGB_BY_AVX2}, {"convert/loop", XRGB_BY_LOOP}};
    for (const auto& [name, way] : ways)
        if (xrgbwayavailable(way))
            benchmark::RegisterBenchmark(name, convertway, way)
                ->Unit(benchmark::kMicrosecond)
                ->MinWarmUpTime(0.1)
                ->MinTime(0.3);
    std::map<std::string, double> medians = runmedians(argc, argv);
    auto ratio = [&](const char* a, const char* b, const char* target) {
        if (!medians.count(a) || !medians.count(b)) return;
        std::printf("%-18s %10.2f us  %-16s %10.2f us  ratio %.2f (target %s)\n", a, medians[a], b, medians[b],
                    medians[a] / medians[b], target);
    };
    std::printf("\n");
    ratio("present/toolkit", "present/sdl", "<= 0.9");
    const auto [toolkitframe, sdlframe] = presentsalternated(3000);
    std::printf("%-18s %10.2f us  %-16s %10.2f us  ratio %.2f (target <= 0.9)\n", "present alternated", toolkitframe,
                "sdl alternated", sdlframe, toolkitframe / sdlframe);
    ratio("convert/toolkit", "convert/memcpy", "<= 1.0 with VBMI, <= 2.5 with AVX2");
    ratio("convert/vbmi", "convert/memcpy", "<= 1.0");
    ratio("convert/avx2", "convert/memcpy", "<= 2.5");
    ratio("convert/loop", "convert/memcpy", "-");
    ratio("convert/toolkit", "convert/sdl-blit", "-");
    std::printf("readkey with a window, blocked %.0f s: %.3f s of processor time, %.2f%% of a core (target < 2%%)\n",
                IDLE_SECONDS, idle, idle / IDLE_SECONDS * 100);
    textmode();
    benchmark::Shutdown();
    return 0;
}
