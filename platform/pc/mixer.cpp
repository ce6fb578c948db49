// The mix: every voice added into 32-bit sums a block at a time, then one
// clipping pass (both in the processor's vectors: mixkernels.h). Positions
// are kept as exact fractions (index, remainder), so no sample drifts however
// long it plays.
#include "platform/pc/mixer.h"

#include <algorithm>
#include <iterator>

#include "platform/pc/mixkernels.h"

namespace {

constexpr std::uint32_t BLOCK_FRAMES = 1024;

std::uint32_t speakerhigh(const Mixer& mixer) { return (mixer.divisor + 1) / 2 * mixer.rate; }

// Frames left before the voice passes its last sample.
std::uint64_t framesleft(const Mixer& mixer, const MixerVoice& voice) {
    const std::uint64_t ahead = static_cast<std::uint64_t>(voice.length - voice.index) * mixer.rate - voice.remainder;
    return (ahead + voice.rate - 1) / voice.rate;
}

void addvoice(const Mixer& mixer, MixerVoice& voice, std::int32_t* sums, std::uint32_t frames) {
    const std::uint32_t count = static_cast<std::uint32_t>(std::min<std::uint64_t>(frames, framesleft(mixer, voice)));
    const std::uint8_t* data = voice.data;
    if (voice.rate == mixer.rate) {
        data += voice.index;
        qvg::platform::mixkernels->add(sums, data, count);
        voice.index += count;
    } else {
        const std::uint32_t whole = voice.rate / mixer.rate, part = voice.rate % mixer.rate;
        std::uint32_t index = voice.index, remainder = voice.remainder;
        for (std::uint32_t n = 0; n < count; ++n) {
            sums[n] += (data[index] - 128) * 256;
            index += whole;
            remainder += part;
            if (remainder >= mixer.rate) remainder -= mixer.rate, ++index;
        }
        voice.index = index;
        voice.remainder = remainder;
    }
    if (count < frames || voice.index >= voice.length) voice = MixerVoice{};
}

void addspeaker(Mixer& mixer, std::int32_t* sums, std::uint32_t frames) {
    const std::uint64_t period = mixer.period, step = PIT_HZ % period, high = speakerhigh(mixer);
    std::uint64_t phase = mixer.phase;
    for (std::uint32_t n = 0; n < frames; ++n) {
        sums[n] += phase < high ? SPEAKER_LEVEL : -SPEAKER_LEVEL;
        phase += step;
        if (phase >= period) phase -= period;
    }
    mixer.phase = phase;
}

}  // namespace

std::uint32_t speakerdivisor(std::uint32_t frequency) {
    if (frequency == 0) return 0;
    const std::uint32_t counter = (PIT_HZ / frequency) & 0xFFFF;
    return counter == 0 ? 65536 : counter;
}

void mixerreset(Mixer& mixer, std::uint32_t rate) {
    mixer = Mixer{};
    mixer.rate = rate;
}

void mixerspeaker(Mixer& mixer, std::uint32_t divisor) {
    if (divisor == 0) {
        mixer.divisor = 0;
        mixer.period = mixer.phase = 0;
        return;
    }
    const std::uint64_t period = static_cast<std::uint64_t>(divisor) * mixer.rate;
    mixer.phase = mixer.divisor ? mixer.phase * period / mixer.period : 0;
    mixer.divisor = divisor;
    mixer.period = period;
}

int mixerplay(Mixer& mixer, const std::uint8_t* data, std::uint32_t length, std::uint32_t rate) {
    if (!data || length == 0 || rate == 0) return -1;
    for (int v = 0; v < MIXER_VOICES; ++v) {
        if (mixer.voices[v].data) continue;
        mixer.voices[v] = MixerVoice{data, length, rate, 0, 0};
        return v;
    }
    return -1;
}

int mixerplaying(const Mixer& mixer) {
    return static_cast<int>(std::count_if(std::begin(mixer.voices), std::end(mixer.voices),
                                          [](const MixerVoice& voice) { return voice.data != nullptr; }));
}

void mixerstop(Mixer& mixer) {
    for (MixerVoice& voice : mixer.voices) voice = MixerVoice{};
}

void mixerrender(Mixer& mixer, std::int16_t* out, std::uint32_t frames) {
    std::int32_t sums[BLOCK_FRAMES];
    while (frames > 0) {
        const std::uint32_t count = std::min(frames, BLOCK_FRAMES);
        std::fill_n(sums, count, 0);
        if (mixer.divisor) addspeaker(mixer, sums, count);
        for (MixerVoice& voice : mixer.voices)
            if (voice.data) addvoice(mixer, voice, sums, count);
        qvg::platform::mixkernels->clip(out, sums, count);
        out += count;
        frames -= count;
    }
}

void mixerskip(Mixer& mixer, std::uint64_t frames) {
    if (mixer.divisor) mixer.phase = (mixer.phase + frames % mixer.period * (PIT_HZ % mixer.period)) % mixer.period;
    for (MixerVoice& voice : mixer.voices) {
        if (!voice.data) continue;
        if (frames >= framesleft(mixer, voice)) {
            voice = MixerVoice{};
            continue;
        }
        const std::uint64_t ahead = voice.remainder + frames * voice.rate;
        voice.index += static_cast<std::uint32_t>(ahead / mixer.rate);
        voice.remainder = static_cast<std::uint32_t>(ahead % mixer.rate);
    }
}
