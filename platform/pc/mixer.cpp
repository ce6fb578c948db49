// The mix: every voice added into 32-bit sums a block at a time, then one
// clipping pass (the plain-volume mono add and the clip in the processor's
// vectors: mixkernels.h). Positions are kept as exact fractions (index,
// remainder), so no sample drifts however long it plays. Volumes are 16.16
// fixed-point gains, where full volume is exactly 1.
#include "platform/pc/mixer.h"

#include <algorithm>
#include <iterator>

#include "platform/pc/mixkernels.h"

namespace {

// Bounds the buffers on the stack: addmusic must not be given more frames than this.
constexpr std::uint32_t BLOCK_FRAMES = 1024;
constexpr std::int32_t UNITY = 65536;

// The phase below which the speaker is high. An odd divisor gives the high part the extra count: 3
// is high for 2 and low for 1.
std::uint32_t speakerhigh(const Mixer& mixer) { return (mixer.divisor + 1) / 2 * mixer.rate; }

// Half the divisor is added to round to the nearest gain. Volumes out of range are clamped.
std::int32_t gain(int volume) {
    return (std::clamp(volume, 0, MIXER_FULL_VOLUME) * UNITY + MIXER_FULL_VOLUME / 2) / MIXER_FULL_VOLUME;
}

// Below UNITY the product of a 16-bit sample and the gain fits in 32 bits; at UNITY no
// multiplication is needed.
std::int32_t scaled(std::int32_t value, std::int32_t by) { return by == UNITY ? value : value * by >> 16; }

// Frames left before the voice passes its last sample.
std::uint64_t framesleft(const Mixer& mixer, const MixerVoice& voice) {
    // A sample lasts mixer.rate units and a frame advances voice.rate of them, rounded up to whole
    // frames: 10 samples at 11025 in a 44100 mix last 441000 / 11025 = 40 frames. With index below
    // length the result is at least 1, so addvoice gets on with each pass.
    const std::uint64_t ahead = static_cast<std::uint64_t>(voice.length - voice.index) * mixer.rate - voice.remainder;
    return (ahead + voice.rate - 1) / voice.rate;
}

// count frames of the voice, all before its end.
template <int CHANNELS>
void addrun(const Mixer& mixer, MixerVoice& voice, std::int32_t* sums, std::uint32_t count) {
    const std::int32_t volume = gain(voice.volume);
    // In mono, pan is ignored and the voice is heard at its full gain.
    const std::int32_t left = CHANNELS == 1 || voice.pan != MixerPan::right ? volume : 0;
    const std::int32_t right = voice.pan != MixerPan::left ? volume : 0;
    const std::uint8_t* data = voice.data;
    // At equal rates a frame moves exactly one sample, so the remainder stays as it is.
    if (CHANNELS == 1 && volume == UNITY && voice.rate == mixer.rate) {
        qvg::platform::mixkernels->add(sums, data + voice.index, count);
        voice.index += count;
        return;
    }
    // Both remainder and part are below mixer.rate, so one subtraction is enough to carry. A 22050
    // voice in a 44100 mix has whole 0 and part 22050, and moves on every second frame.
    const std::uint32_t whole = voice.rate / mixer.rate, part = voice.rate % mixer.rate;
    std::uint32_t index = voice.index, remainder = voice.remainder;
    for (std::uint32_t n = 0; n < count; ++n) {
        // Samples are unsigned bytes with silence at 128; this spreads them over -32768..32512.
        const std::int32_t value = (data[index] - 128) * 256;
        sums[n * CHANNELS] += scaled(value, left);
        if (CHANNELS == 2) sums[n * CHANNELS + 1] += scaled(value, right);
        index += whole;
        remainder += part;
        if (remainder >= mixer.rate) remainder -= mixer.rate, ++index;
    }
    voice.index = index;
    voice.remainder = remainder;
}

// Cuts the block where the voice ends, so that addrun never reads past the data. A looping voice
// may go round several times in one block.
void addvoice(const Mixer& mixer, MixerVoice& voice, std::int32_t* sums, std::uint32_t frames) {
    std::uint32_t done = 0;
    while (done < frames && voice.data) {
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(frames - done, framesleft(mixer, voice)));
        if (mixer.channels == 2) addrun<2>(mixer, voice, sums + done * 2, count);
        else addrun<1>(mixer, voice, sums + done, count);
        done += count;
        if (voice.index < voice.length) continue;
        // A voice faster than the mix can land beyond its first sample, so the overshoot is kept
        // rather than starting again at 0. Without loop the slot is cleared, which ends this while
        // and frees it for mixerplay.
        if (voice.loop) voice.index %= voice.length;
        else voice = MixerVoice{};
    }
}

// A frame adds PIT_HZ to the phase and a period is divisor * rate, which makes PIT_HZ / divisor
// cycles a second. Whole periods are dropped from step, so one subtraction brings the phase back
// in range. The speaker must be on, as period is divided by.
void addspeaker(Mixer& mixer, std::int32_t* sums, std::uint32_t frames) {
    const std::uint64_t period = mixer.period, step = PIT_HZ % period, high = speakerhigh(mixer);
    const int channels = mixer.channels;
    std::uint64_t phase = mixer.phase;
    for (std::uint32_t n = 0; n < frames; ++n) {
        const std::int32_t level = phase < high ? SPEAKER_LEVEL : -SPEAKER_LEVEL;
        for (int c = 0; c < channels; ++c) sums[n * channels + c] += level;
        phase += step;
        if (phase >= period) phase -= period;
    }
    mixer.phase = phase;
}

void addmusic(Mixer& mixer, std::int32_t* sums, std::uint32_t frames) {
    std::int16_t stereo[BLOCK_FRAMES * 2];
    // Frames that render leaves unwritten stay silent.
    std::fill_n(stereo, frames * 2, 0);
    const bool going = mixer.music->render(stereo, frames);
    const std::int32_t volume = gain(mixer.musicvolume);
    if (mixer.channels == 2) {
        for (std::uint32_t n = 0; n < frames * 2; ++n) sums[n] += scaled(stereo[n], volume);
    } else {
        for (std::uint32_t n = 0; n < frames; ++n) sums[n] += scaled((stereo[2 * n] + stereo[2 * n + 1]) >> 1, volume);
    }
    // Let go only after its last block is mixed; the mixer does not delete it.
    if (!going) mixer.music = nullptr;
}

}  // namespace

// 0 means off. Only the low 16 bits of the quotient are kept, and a counter of 0 counts 65536, as
// in the timer chip.
std::uint32_t speakerdivisor(std::uint32_t frequency) {
    if (frequency == 0) return 0;
    const std::uint32_t counter = (PIT_HZ / frequency) & 0xFFFF;
    return counter == 0 ? 65536 : counter;
}

void mixerreset(Mixer& mixer, std::uint32_t rate, int channels) {
    mixer = Mixer{};
    mixer.rate = rate;
    mixer.channels = channels == 2 ? 2 : 1;
}

void mixerspeaker(Mixer& mixer, std::uint32_t divisor) {
    if (divisor == 0) {
        mixer.divisor = 0;
        mixer.period = mixer.phase = 0;
        return;
    }
    const std::uint64_t period = static_cast<std::uint64_t>(divisor) * mixer.rate;
    // Keeps the wave at the same part of its cycle when the pitch changes: 250 of 1000 becomes 500
    // of 2000. It needs the old period, so it comes before the assignments below.
    mixer.phase = mixer.divisor ? mixer.phase * period / mixer.period : 0;
    mixer.divisor = divisor;
    mixer.period = period;
}

// Takes the first free slot and returns its number, or -1 for empty input or when no slot is free.
// The samples are not copied: data must stay valid until the voice ends or is stopped.
int mixerplay(Mixer& mixer, const std::uint8_t* data, std::uint32_t length, std::uint32_t rate, int volume,
              MixerPan pan, bool loop) {
    if (!data || length == 0 || rate == 0) return -1;
    for (int v = 0; v < MIXER_VOICES; ++v) {
        if (mixer.voices[v].data) continue;
        mixer.voices[v] = MixerVoice{data, length, rate, 0, 0, std::clamp(volume, 0, MIXER_FULL_VOLUME), pan, loop};
        return v;
    }
    return -1;
}

int mixerplaying(const Mixer& mixer) {
    return static_cast<int>(std::count_if(std::begin(mixer.voices), std::end(mixer.voices),
                                          [](const MixerVoice& voice) { return voice.data != nullptr; }));
}

// Stops the sampled voices only; speaker and music go on.
void mixerstop(Mixer& mixer) {
    for (MixerVoice& voice : mixer.voices) voice = MixerVoice{};
}

// out must have room for frames * channels values. Sources are summed in 32 bits and clipped once
// at the end, so loud voices can still cancel each other out.
void mixerrender(Mixer& mixer, std::int16_t* out, std::uint32_t frames) {
    std::int32_t sums[BLOCK_FRAMES * 2];
    const int channels = mixer.channels;
    while (frames > 0) {
        const std::uint32_t count = std::min(frames, BLOCK_FRAMES), values = count * channels;
        std::fill_n(sums, values, 0);
        if (mixer.divisor) addspeaker(mixer, sums, count);
        for (MixerVoice& voice : mixer.voices)
            if (voice.data) addvoice(mixer, voice, sums, count);
        if (mixer.music) addmusic(mixer, sums, count);
        qvg::platform::mixkernels->clip(out, sums, values);
        out += values;
        frames -= count;
    }
}

// Moves the sources on as if frames had been rendered, without output.
void mixerskip(Mixer& mixer, std::uint64_t frames) {
    // Reducing both factors first leaves the result the same and keeps the product small.
    if (mixer.divisor) mixer.phase = (mixer.phase + frames % mixer.period * (PIT_HZ % mixer.period)) % mixer.period;
    for (MixerVoice& voice : mixer.voices) {
        if (!voice.data) continue;
        const std::uint64_t left = framesleft(mixer, voice);
        if (frames >= left && !voice.loop) {
            voice = MixerVoice{};
            continue;
        }
        // The steps of addrun taken at once: 10 frames at 22050 in a 44100 mix, from remainder 0,
        // give 220500, which is 5 samples and remainder 0.
        const std::uint64_t ahead = voice.remainder + frames * voice.rate;
        voice.index = static_cast<std::uint32_t>((voice.index + ahead / mixer.rate) % voice.length);
        voice.remainder = static_cast<std::uint32_t>(ahead % mixer.rate);
    }
    // Music moves on only by being played: it is rendered and not heard.
    std::int16_t stereo[BLOCK_FRAMES * 2];
    while (mixer.music && frames > 0) {
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(frames, BLOCK_FRAMES));
        if (!mixer.music->render(stereo, count)) mixer.music = nullptr;
        frames -= count;
    }
}
