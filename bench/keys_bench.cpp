// A game loop's questions beside SDL2's own, with a window open under an X
// server (run by bench/run-keys.sh inside xvfb-run):
//   key/toolkit   keydown(SCAN_LEFT)
//   key/sdl       SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_LEFT]
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "bench/medians.h"
#include "qvg/toolkit/graphics.h"
#include "qvg/toolkit/input.h"

namespace {

void keytoolkit(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(keydown(SCAN_LEFT));
}

void keysdl(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_LEFT]);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QVG_DISPLAY", "window", 1);
    setenv("QVG_SCALE", "2", 1);
    graphicsmode();  // SDL's video and events are up
    waitretrace();
    benchmark::RegisterBenchmark("key/toolkit", keytoolkit)->Unit(benchmark::kNanosecond)->MinTime(0.3);
    benchmark::RegisterBenchmark("key/sdl", keysdl)->Unit(benchmark::kNanosecond)->MinTime(0.3);
    std::map<std::string, double> medians = runmedians(argc, argv);
    if (medians.count("key/toolkit") && medians.count("key/sdl"))
        std::printf("\n%-12s %8.2f ns  %-8s %8.2f ns  ratio %.2f (target <= 1.0)\n", "key/toolkit", medians["key/toolkit"],
                    "key/sdl", medians["key/sdl"], medians["key/toolkit"] / medians["key/sdl"]);
    textmode();
    benchmark::Shutdown();
    return 0;
}
