// The mixer as numbers, without a device: where the speaker's wave is when its
// pitch changes, how long its high half lasts at the top of its range, and
// what it takes as a sample. Expected values come from the timer's numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/pc/mixer.h"

namespace {

using Frames = std::vector<std::int16_t>;

Frames render(Mixer& mixer, std::uint32_t frames) {
    Frames out(frames);
    mixerrender(mixer, out.data(), frames);
    return out;
}

std::size_t leadinghigh(const Frames& frames) {
    return static_cast<std::size_t>(
        std::find_if(frames.begin(), frames.end(), [](std::int16_t v) { return v != SPEAKER_LEVEL; }) - frames.begin());
}

double cycleframes(std::uint32_t divisor) { return divisor * 44100.0 / PIT_HZ; }

// A new pitch goes on from the same fraction of its cycle: after `played`
// frames of the first divisor, the high half of the second lasts what is left
// of the first half of its own cycle.
TEST(MixerSpeaker, NewPitchKeepsThePlaceInTheCycle) {
    struct Case {
        std::uint32_t from, to, played;
    };
    for (const Case c : {Case{2711, 5422, 25}, Case{5422, 2711, 25}, Case{2711, 1355, 40}}) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " after " << c.played);
        Mixer mixer;
        mixerreset(mixer, 44100);
        mixerspeaker(mixer, c.from);
        const Frames before = render(mixer, c.played);
        ASSERT_EQ(leadinghigh(before), c.played);  // still in the first high half
        mixerspeaker(mixer, c.to);
        const double place = c.played / cycleframes(c.from);
        const double left = (0.5 - place) * cycleframes(c.to);
        EXPECT_LE(std::abs(static_cast<double>(leadinghigh(render(mixer, 400))) - left), 1.0);
    }
}

TEST(MixerSpeaker, ToneAfterSilenceStartsHigh) {
    Mixer mixer;
    mixerreset(mixer, 44100);
    mixerspeaker(mixer, 2711);
    render(mixer, 70);  // into the low half
    mixerspeaker(mixer, 0);
    EXPECT_EQ(render(mixer, 10), Frames(10, 0));
    mixerspeaker(mixer, 2711);
    EXPECT_EQ(leadinghigh(render(mixer, 60)), 51u);  // a whole first half: 100.2 / 2 frames
}

// The high half is (divisor + 1) / 2 of every divisor ticks: odd divisors at
// the top of the range are high for more than half their time, 1 for all of it.
TEST(MixerSpeaker, HighHalfAtTheTopOfTheRange) {
    for (const std::uint32_t divisor : {1u, 3u, 59u, 60u}) {
        SCOPED_TRACE(divisor);
        Mixer mixer;
        mixerreset(mixer, 44100);
        mixerspeaker(mixer, divisor);
        const Frames frames = render(mixer, 44100);
        const double high = static_cast<double>(std::count(frames.begin(), frames.end(), SPEAKER_LEVEL));
        EXPECT_EQ(std::count(frames.begin(), frames.end(), SPEAKER_LEVEL) +
                      std::count(frames.begin(), frames.end(), -SPEAKER_LEVEL),
                  44100);
        EXPECT_LE(std::abs(high - 44100.0 * ((divisor + 1) / 2) / divisor), 30.0);  // a 2,000th: sampling aliases
    }
}

TEST(MixerVoices, NothingToPlayTakesNoVoice) {
    Mixer mixer;
    mixerreset(mixer, 44100);
    const std::uint8_t some[4] = {1, 2, 3, 4};
    EXPECT_EQ(mixerplay(mixer, some, 0, 8000), -1);
    EXPECT_EQ(mixerplay(mixer, nullptr, 4, 8000), -1);
    EXPECT_EQ(mixerplay(mixer, some, 4, 0), -1);
    EXPECT_EQ(mixerplaying(mixer), 0);
    EXPECT_EQ(mixerplay(mixer, some, 4, 44100), 0);  // the first voice is still free
    EXPECT_EQ(render(mixer, 6), (Frames{-127 * 256, -126 * 256, -125 * 256, -124 * 256, 0, 0}));
    EXPECT_EQ(mixerplaying(mixer), 0);
}

}  // namespace
