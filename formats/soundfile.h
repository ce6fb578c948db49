#pragma once
// Sound files as the mixer plays them: unsigned 8-bit mono samples (128 is
// silence) at one rate of SOUND_MIN_RATE..SOUND_MAX_RATE Hz.
//
// Creative Voice (.VOC):
//   0   20 bytes  "Creative Voice File" and 1Ah
//   20  LE16      offset of the first block
//   22  LE16      version, then LE16 its check (~version + 1234h)
//   blocks: type (1 byte), LE24 length of what follows, data; type 0 ends
//   1  sound: time constant (rate 1000000 / (256 - t)), codec (0: 8-bit PCM), samples
//   2  more samples in the format of the block before
//   8  format of the next type 1 block: LE16 time constant (rate
//      256000000 / (65536 - t), both channels together), codec, mode (0 mono, 1 stereo)
//   9  sound: LE32 rate, bits (8), channels (1, 2), LE16 codec (0: 8-bit PCM), 4 reserved, samples
//   4 (marker) and 5 (text) hold no sound and are passed over; every other
//   type, every other codec and a change of rate or channels between blocks
//   are refused.
//
// RIFF WAVE (.WAV): "RIFF", LE32 size, "WAVE", then chunks (4-byte id, LE32
// size, data, padded to an even size). "fmt " comes before "data": LE16 format
// (1: PCM), LE16 channels (1, 2), LE32 rate, LE32 bytes per second, LE16 block
// size (channels x bytes per sample), LE16 bits (8: unsigned, 16: signed LE).
// A last partial frame is dropped; other chunks are passed over.
//
// Conversion to the mixer's format: a 16-bit value v becomes (v >> 8) + 128
// (its high byte, sign flipped); stereo becomes mono as the floor of the mean
// of left and right, taken before the 16-bit step. Where the file already
// holds the mixer's format in one piece (one VOC sound block, or an 8-bit mono
// WAV) the samples are read in place, not copied.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvg::formats {

constexpr std::uint32_t SOUND_MIN_RATE = 4000;
constexpr std::uint32_t SOUND_MAX_RATE = 44100;
constexpr std::size_t VOC_MAGIC_BYTES = 20;
constexpr char VOC_MAGIC[] = "Creative Voice File\x1A";
static_assert(sizeof VOC_MAGIC == VOC_MAGIC_BYTES + 1);

enum class SoundFormat { voc, wave };

struct SoundClip {
    SoundFormat format = SoundFormat::voc;
    std::uint32_t rate = 0;       // samples per second
    int filebits = 8;             // as stored: 8 or 16
    int filechannels = 1;         // as stored: 1 or 2
    std::uint32_t length = 0;     // samples
    const std::uint8_t* inplace = nullptr;  // into the file's bytes, or null: see converted
    std::vector<std::uint8_t> converted;

    const std::uint8_t* samples() const { return inplace ? inplace : converted.data(); }
};

// Which reader the first bytes call for: true with format set for a VOC magic
// or a RIFF WAVE header.
bool soundformat(const std::uint8_t* bytes, std::size_t size, SoundFormat& format);
// The samples of a VOC or WAV file held in memory, or false with problem a
// one-line reason (no file name, no full stop). clip.inplace, when set, points
// into bytes, which must then outlive the samples' use.
bool readsoundfile(const std::uint8_t* bytes, std::size_t size, SoundClip& clip, std::string& problem);
bool readvoc(const std::uint8_t* bytes, std::size_t size, SoundClip& clip, std::string& problem);
bool readwave(const std::uint8_t* bytes, std::size_t size, SoundClip& clip, std::string& problem);

}  // namespace qvg::formats
