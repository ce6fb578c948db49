// Sound: the mixer's 8-voice mix of one second beside the same mix made with
// SDL_MixAudioFormat (8 calls over 16-bit buffers), with samples at the
// device's rate and at lower rates (the toolkit resampling as it mixes, SDL
// given buffers already at the device's rate); then the processor time a
// 70 Hz game loop takes with the speaker sounding, against the same loop
// silent (SDL's disk driver writing to /dev/null stands for a sound card).
// Music: ten seconds of a module Debian ships mixed by the toolkit (stereo,
// through its player and the mixer) beside libxmp alone rendering the same,
// and the game loop's processor time with that module playing.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <immintrin.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <xmp.h>

#include "bench/medians.h"
#include "platform/pc/mixer.h"
#include "platform/pc/music.h"
#include "toolkit/graphics.h"
#include "toolkit/sound.h"

namespace {

constexpr std::uint32_t RATE = 44100;

std::vector<std::uint8_t> samplesfor(int voice, std::uint32_t count) {
    std::vector<std::uint8_t> out(count);
    std::uint32_t state = 12345u + voice;
    for (auto& v : out) v = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 24);
    return out;
}

struct Voices {
    std::vector<std::vector<std::uint8_t>> samples;  // at their own rates
    std::vector<std::uint32_t> rates;
    std::vector<std::vector<std::int16_t>> held;      // the same at RATE, as SDL is given them
};

Voices makevoices(bool resampled) {
    Voices v;
    for (int i = 0; i < MIXER_VOICES; ++i) {
        const std::uint32_t rate = resampled ? (i % 2 ? 11025 : 22050) : RATE;
        v.samples.push_back(samplesfor(i, rate));
        v.rates.push_back(rate);
        std::vector<std::int16_t> held(RATE);
        for (std::uint32_t n = 0; n < RATE; ++n)
            held[n] = static_cast<std::int16_t>((v.samples.back()[std::uint64_t{n} * rate / RATE] - 128) * 256);
        v.held.push_back(std::move(held));
    }
    return v;
}

void toolkitmix(benchmark::State& state, bool resampled) {
    const Voices voices = makevoices(resampled);
    std::vector<std::int16_t> out(RATE);
    Mixer mixer;
    for (auto _ : state) {
        mixerreset(mixer, RATE);
        for (int i = 0; i < MIXER_VOICES; ++i)
            mixerplay(mixer, voices.samples[i].data(), static_cast<std::uint32_t>(voices.samples[i].size()), voices.rates[i]);
        mixerrender(mixer, out.data(), RATE);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void sdlmix(benchmark::State& state, bool resampled) {
    const Voices voices = makevoices(resampled);
    std::vector<std::int16_t> out(RATE);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0);
        for (const auto& held : voices.held)
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()), reinterpret_cast<const Uint8*>(held.data()),
                               AUDIO_S16SYS, RATE * 2, SDL_MIX_MAXVOLUME);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

const char* const MODULE = "/usr/share/games/tecnoballz/musics/area1-game.mod";
constexpr std::uint32_t MUSIC_FRAMES = RATE * 10;
constexpr std::uint32_t PERIOD = 512;  // the device's period

std::vector<std::uint8_t> modulebytes() {
    std::vector<std::uint8_t> bytes;
    if (FILE* file = std::fopen(MODULE, "rb")) {
        int c;
        while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
        std::fclose(file);
    }
    if (bytes.empty()) std::abort();
    return bytes;
}

// Each run from the module's start, a period at a time, as the device asks.
void musictoolkit(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = modulebytes();
    std::vector<std::int16_t> out(PERIOD * 2);
    for (auto _ : state) {
        state.PauseTiming();
        std::string why;
        auto track = qvg::platform::openmusic(bytes.data(), bytes.size(), "area1-game.mod", RATE, why);
        Mixer mixer;
        mixerreset(mixer, RATE, 2);
        mixer.music = track.get();
        state.ResumeTiming();
        for (std::uint32_t done = 0; done < MUSIC_FRAMES; done += PERIOD) mixerrender(mixer, out.data(), PERIOD);
        benchmark::DoNotOptimize(out.data());
    }
}

void musicxmp(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = modulebytes();
    std::vector<std::int16_t> out(PERIOD * 2);
    for (auto _ : state) {
        state.PauseTiming();
        xmp_context context = xmp_create_context();
        xmp_load_module_from_memory(context, bytes.data(), static_cast<long>(bytes.size()));
        xmp_start_player(context, RATE, 0);
        state.ResumeTiming();
        for (std::uint32_t done = 0; done < MUSIC_FRAMES; done += PERIOD)
            xmp_play_buffer(context, out.data(), PERIOD * 4, 0);
        benchmark::DoNotOptimize(out.data());
        state.PauseTiming();
        xmp_end_player(context);
        xmp_release_module(context);
        xmp_free_context(context);
        state.ResumeTiming();
    }
}

// The limit on this processor: the 8 voices of the same rate summed in
// registers, 16 frames a step, and clipped by the saturating pack: the
// mixer's output without its sums in memory, its voices' state, its speaker.
__attribute__((target("avx2"))) void fusedmix(const std::uint8_t* const* voices, std::int16_t* out, std::uint32_t frames) {
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    for (std::uint32_t n = 0; n + 16 <= frames; n += 16) {
        __m256i low = _mm256_setzero_si256(), high = _mm256_setzero_si256();
        for (int v = 0; v < MIXER_VOICES; ++v) {
            const __m128i bytes = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(voices[v] + n)), flip);
            low = _mm256_add_epi32(low, _mm256_cvtepi8_epi32(bytes));
            high = _mm256_add_epi32(high, _mm256_cvtepi8_epi32(_mm_srli_si128(bytes, 8)));
        }
        const __m256i packed = _mm256_packs_epi32(_mm256_slli_epi32(low, 8), _mm256_slli_epi32(high, 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + n), _mm256_permute4x64_epi64(packed, 0xD8));
    }
}

void limitsame(benchmark::State& state) {
    const Voices voices = makevoices(false);
    std::vector<std::int16_t> out(RATE);
    const std::uint8_t* data[MIXER_VOICES];
    for (int i = 0; i < MIXER_VOICES; ++i) data[i] = voices.samples[i].data();
    for (auto _ : state) {
        fusedmix(data, out.data(), RATE);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void toolkitsame(benchmark::State& s) { toolkitmix(s, false); }
void sdlsame(benchmark::State& s) { sdlmix(s, false); }
void toolkitresampled(benchmark::State& s) { toolkitmix(s, true); }
void sdlresampled(benchmark::State& s) { sdlmix(s, true); }

double cpuseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

enum class Loop { silent, speaker, music };

// A game loop for the given seconds: draw, wait for the retrace, and (with
// the speaker) a new pitch every frame, or the module playing. Its
// processor share, in a child.
double gameloopshare(Loop sounding, double seconds) {
    const bool speaker = sounding == Loop::speaker;
    int pipefd[2];
    if (pipe(pipefd) != 0) std::abort();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QVG_DISPLAY", "none", 1);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        graphicsmode();
        if (sounding == Loop::music && !playmusic(MODULE)) std::abort();
        const auto start = std::chrono::steady_clock::now();
        const double cpustart = cpuseconds();
        int frame = 0;
        while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
            fillrect(static_cast<std::int16_t>(frame % 300), 10, static_cast<std::int16_t>(frame % 300 + 19), 29);
            if (speaker) sound(static_cast<unsigned>(220 + frame % 64 * 10));
            waitretrace();
            ++frame;
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double share = (cpuseconds() - cpustart) / wall;
        nosound();
        if (write(pipefd[1], &share, sizeof share) != sizeof share) _exit(1);
        _exit(0);
    }
    close(pipefd[1]);
    double share = -1;
    if (read(pipefd[0], &share, sizeof share) != sizeof share) share = -1;
    close(pipefd[0]);
    waitpid(pid, nullptr, 0);
    return share;
}

}  // namespace

int main(int argc, char** argv) {
    const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
        {"mix8/toolkit", toolkitsame},
        {"mix8/sdl", sdlsame},
        {"mix8-resampled/toolkit", toolkitresampled},
        {"mix8-resampled/sdl", sdlresampled},
        {"music10s/toolkit", musictoolkit},
        {"music10s/xmp", musicxmp},
        {"mix8/limit-avx2", limitsame},
    };
    for (const auto& [name, fn] : benchmarks) benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMicrosecond);
    const auto medians = runmedians(argc, argv);
    printpairratios(medians, 24, "8 voices, 1 s at 44100", "sdl", "SDL us", {"mix8", "mix8-resampled"}, 1);
    const auto toolkit = medians.find("music10s/toolkit"), xmp = medians.find("music10s/xmp");
    if (toolkit != medians.end() && xmp != medians.end())
        std::printf("\nmusic, 10 s of a module at 44100 stereo  toolkit %.0f us  libxmp alone %.0f us  ratio %.3f "
                    "(target <= 1.10)\n",
                    toolkit->second, xmp->second, toolkit->second / xmp->second);
    if (medians.count("mix8/toolkit") && medians.count("mix8/limit-avx2"))
        std::printf("%-24s %12.1f %12.1f  %.2f (beside a fused AVX2 kernel, target <= 1.30)\n", "mix8 limit",
                    medians.at("mix8/toolkit"), medians.at("mix8/limit-avx2"),
                    medians.at("mix8/toolkit") / medians.at("mix8/limit-avx2"));
    benchmark::Shutdown();

    constexpr double SECONDS = 5;
    const double silent = gameloopshare(Loop::silent, SECONDS), speaker = gameloopshare(Loop::speaker, SECONDS);
    std::printf("\ngame loop at 70 Hz, %.0f s  silent %.2f%%  speaker on %.2f%%  above silent %.2f%% of a core "
                "(target <= 2.00)\n",
                SECONDS, silent * 100, speaker * 100, (speaker - silent) * 100);
    const double music = gameloopshare(Loop::music, SECONDS);
    std::printf("game loop at 70 Hz, %.0f s  silent %.2f%%  music playing %.2f%%  above silent %.2f%% of a core "
                "(target <= 3.00)\n",
                SECONDS, silent * 100, music * 100, (music - silent) * 100);
    return 0;
}
