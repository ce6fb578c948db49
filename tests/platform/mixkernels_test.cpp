// Each way of the mixer's loops against the plain one, the fast ones forced:
// the loops alone over random input at every length and alignment, and whole
// mixes of eight voices at the output's rate and below it, with the speaker.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/pc/mixer.h"
#include "platform/pc/mixkernels.h"

namespace {

using namespace qvg::platform;

struct Loops {
    std::vector<std::int32_t> sums;
    std::vector<std::int16_t> out;
};

// Sums near and past both 16-bit limits, so that clipping is tested.
Loops loopsby(int way) {
    usemixway(way);
    std::mt19937 random(37);
    Loops result;
    for (std::uint32_t length = 0; length < 80; ++length)
        for (std::uint32_t offset = 0; offset < 4; ++offset) {
            std::vector<std::uint8_t> data(length + offset);
            for (auto& v : data) v = static_cast<std::uint8_t>(random());
            std::vector<std::int32_t> sums(length + offset);
            for (auto& s : sums) s = static_cast<std::int32_t>(random() % 131072) - 65536;
            mixkernels->add(sums.data() + offset, data.data() + offset, length);
            std::vector<std::int16_t> out(length + offset);
            mixkernels->clip(out.data() + offset, sums.data() + offset, length);
            result.sums.insert(result.sums.end(), sums.begin(), sums.end());
            result.out.insert(result.out.end(), out.begin(), out.end());
        }
    usemixway(mixwayfastest());
    return result;
}

std::vector<std::int16_t> mixby(int way, bool resampled) {
    usemixway(way);
    std::vector<std::vector<std::uint8_t>> samples;
    Mixer mixer;
    mixerreset(mixer, 44100);
    mixerspeaker(mixer, speakerdivisor(440));
    std::mt19937 random(8);
    for (int v = 0; v < MIXER_VOICES; ++v) {
        samples.emplace_back(3000 + 777 * v);
        for (auto& s : samples.back()) s = static_cast<std::uint8_t>(v % 2 ? random() : 255);  // loud: clipped
    }
    for (int v = 0; v < MIXER_VOICES; ++v)
        mixerplay(mixer, samples[v].data(), static_cast<std::uint32_t>(samples[v].size()),
                  resampled && v % 2 ? 11025 : 44100);
    std::vector<std::int16_t> out(20000);
    mixerrender(mixer, out.data(), 1001);  // blocks that end away from the vectors' steps
    mixerrender(mixer, out.data() + 1001, static_cast<std::uint32_t>(out.size() - 1001));
    usemixway(mixwayfastest());
    return out;
}

TEST(MixWays, EveryWayGivesThePlainWaysNumbers) {
    const Loops plain = loopsby(MIX_BY_PLAIN);
    for (int way = MIX_BY_PLAIN + 1; way < MIX_WAYS; ++way) {
        if (!mixwayavailable(way)) continue;  // the processor lacks it; slower ways still run
        const Loops fast = loopsby(way);
        EXPECT_EQ(fast.sums, plain.sums) << "way " << way;
        EXPECT_EQ(fast.out, plain.out) << "way " << way;
        for (bool resampled : {false, true})
            EXPECT_EQ(mixby(way, resampled), mixby(MIX_BY_PLAIN, resampled)) << "way " << way;
    }
}

}  // namespace
