#pragma once
// The sound hardware as numbers: the PC speaker (timer channel 2 in square
// wave mode) and up to MIXER_VOICES unsigned 8-bit mono samples, mixed into
// signed 16-bit mono frames at the output's rate. No device and no clock here,
// so any audio output (SDL's, a browser's, a file) can be fed from it.
//
// A sample at rate r plays at output rate R by holding each value for its
// time: output frame n of it is sample floor(n * r / R), as (value - 128) * 256,
// for n < ceil(length * R / r). The speaker is +-SPEAKER_LEVEL: high for the
// first (divisor + 1) / 2 of every divisor timer ticks (PIT_HZ ticks a second),
// sampled at each output frame. Everything is summed and clipped to 16 bits.
#include <cstdint>

#include "platform/pc/clock/clock.h"  // PIT_HZ

namespace qvg::platform {

constexpr int MIXER_VOICES = 8;
constexpr int SPEAKER_LEVEL = 8192;

// The timer's divisor for a frequency in Hz as the compilers' sound() set it:
// PIT_HZ / frequency truncated to the 16-bit counter, where 0 counts 65536.
// 0 for frequency 0 (no tone).
std::uint32_t speakerdivisor(std::uint32_t frequency);

struct MixerVoice {
    const std::uint8_t* data = nullptr;  // null: free
    std::uint32_t length = 0;
    std::uint32_t rate = 0;
    std::uint32_t index = 0;      // next sample
    std::uint32_t remainder = 0;  // of index * R, below R
};

struct Mixer {
    std::uint32_t rate = 44100;   // output frames per second
    std::uint32_t divisor = 0;    // speaker: 0 off
    std::uint64_t period = 0;     // divisor * rate: one cycle in PIT ticks x rate
    std::uint64_t phase = 0;      // where in the cycle, below period
    MixerVoice voices[MIXER_VOICES];
};

void mixerreset(Mixer& mixer, std::uint32_t rate);
// A new divisor keeps the place in the cycle (no click); 0 stops the tone, and
// the next tone starts at the beginning of its high half.
void mixerspeaker(Mixer& mixer, std::uint32_t divisor);
// The voice taken (0..MIXER_VOICES-1), or -1 with nothing played: no data,
// length 0, all voices busy. The data is read where it lies while it plays.
int mixerplay(Mixer& mixer, const std::uint8_t* data, std::uint32_t length, std::uint32_t rate);
int mixerplaying(const Mixer& mixer);  // voices busy
void mixerstop(Mixer& mixer);          // every sample; the speaker goes on
// The next frames of sound.
void mixerrender(Mixer& mixer, std::int16_t* out, std::uint32_t frames);
// Lets frames pass unheard, as time passes when there is no output.
void mixerskip(Mixer& mixer, std::uint64_t frames);

}  // namespace qvg::platform
