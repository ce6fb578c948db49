#pragma once
// The sound hardware as numbers: the PC speaker (timer channel 2 in square
// wave mode), up to MIXER_VOICES unsigned 8-bit mono samples and one piece of
// music, mixed into signed 16-bit frames of one or two channels (left, right)
// at the output's rate. No device and no clock here, so any audio output
// (SDL's, a browser's, a file) can be fed from it.
//
// A sample at rate r plays at output rate R by holding each value for its
// time: output frame n of it is sample floor(n * r / R), as (value - 128) * 256,
// for n < ceil(length * R / r); a looping one starts again where it would end.
// A voice's volume v (0..255) scales it by v / 255; its pan puts it on the
// left channel alone, the right alone, or both (on one channel: always there).
// The speaker is +-SPEAKER_LEVEL on every channel: high for the first
// (divisor + 1) / 2 of every divisor timer ticks (PIT_HZ ticks a second),
// sampled at each output frame. Music comes as 16-bit stereo frames, scaled by
// its volume / 255 (one channel: the mean of its two). Everything is summed
// and clipped to 16 bits.
#include <cstdint>

constexpr std::uint32_t PIT_HZ = 1193182;
constexpr int MIXER_VOICES = 8;
constexpr int SPEAKER_LEVEL = 8192;
constexpr int MIXER_FULL_VOLUME = 255;
enum class MixerPan { left, centre, right };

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
    int volume = MIXER_FULL_VOLUME;
    MixerPan pan = MixerPan::centre;
    bool loop = false;
};

// Music as the mixer takes it: the next frames, 16-bit stereo interleaved at
// the mixer's rate. False once it has ended (the frames it did not fill are
// silence); the mixer then lets go of it.
struct MixerMusic {
    virtual bool render(std::int16_t* stereo, std::uint32_t frames) = 0;
    virtual ~MixerMusic() = default;
};

struct Mixer {
    std::uint32_t rate = 44100;   // output frames per second
    int channels = 1;             // 1 or 2 (left, right)
    std::uint32_t divisor = 0;    // speaker: 0 off
    std::uint64_t period = 0;     // divisor * rate: one cycle in PIT ticks x rate
    std::uint64_t phase = 0;      // where in the cycle, below period
    MixerVoice voices[MIXER_VOICES];
    MixerMusic* music = nullptr;  // not owned
    int musicvolume = MIXER_FULL_VOLUME;
};

void mixerreset(Mixer& mixer, std::uint32_t rate, int channels = 1);
// A new divisor keeps the place in the cycle (no click); 0 stops the tone, and
// the next tone starts at the beginning of its high half.
void mixerspeaker(Mixer& mixer, std::uint32_t divisor);
// The voice taken (0..MIXER_VOICES-1), or -1 with nothing played: no data,
// length 0, all voices busy. The data is read where it lies while it plays.
int mixerplay(Mixer& mixer, const std::uint8_t* data, std::uint32_t length, std::uint32_t rate,
              int volume = MIXER_FULL_VOLUME, MixerPan pan = MixerPan::centre, bool loop = false);
int mixerplaying(const Mixer& mixer);  // voices busy
void mixerstop(Mixer& mixer);          // every sample; the speaker and music go on
// The next frames of sound: frames * channels values.
void mixerrender(Mixer& mixer, std::int16_t* out, std::uint32_t frames);
// Lets frames pass unheard, as time passes when there is no output.
void mixerskip(Mixer& mixer, std::uint64_t frames);
