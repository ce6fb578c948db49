// Readers of VOC and WAV files into the mixer's samples: bounds checked at
// every field, output never larger than the input.
#include "formats/soundfile.h"

#include <cstring>
#include <limits>

#include "formats/bytes.h"

namespace qvg::formats {

namespace {

// A run of sample bytes inside the caller's file bytes. It owns nothing, so those bytes must stay
// alive while pieces are read.
struct Piece {
    const std::uint8_t* data;
    std::size_t bytes;
};

// How the pieces are stored: 8 or 16 bits, 1 or 2 channels.
struct Layout {
    int bits = 8;
    int channels = 1;
    // 8-bit mono gives 1, 16-bit stereo gives 4.
    std::size_t framebytes() const { return static_cast<std::size_t>(bits / 8) * channels; }
};

std::uint8_t frameat(const std::uint8_t* p, const Layout& layout) {
    // The bytes add up as ints, so 200 and 101 make 301 and then 150, with no wrap at 255.
    if (layout.bits == 8) return layout.channels == 1 ? p[0] : static_cast<std::uint8_t>((p[0] + p[1]) >> 1);
    int value = static_cast<std::int16_t>(getle16(p));
    // Averaging at full precision matters: 255 and 257 have mean 256 and give 129, where averaging
    // their high bytes 0 and 1 would give 128.
    if (layout.channels == 2) value = (value + static_cast<std::int16_t>(getle16(p + 2))) >> 1;
    // The shift leaves -128..127 and adding 128 makes it unsigned: -32768 becomes 0, 0 becomes 128
    // and 32767 becomes 255.
    return static_cast<std::uint8_t>((value >> 8) + 128);
}

bool rateinrange(std::uint32_t rate, std::string& problem) {
    // Both limits are themselves accepted.
    if (rate >= SOUND_MIN_RATE && rate <= SOUND_MAX_RATE) return true;
    problem = "sample rate " + std::to_string(rate) + " Hz is outside " + std::to_string(SOUND_MIN_RATE) + ".." +
              std::to_string(SOUND_MAX_RATE) + " Hz";
    return false;
}

// Each whole frame of the pieces as one of the mixer's samples.
void convert(const std::vector<Piece>& pieces, const Layout& layout, std::size_t frames,
             std::vector<std::uint8_t>& samples) {
    const std::size_t framebytes = layout.framebytes();
    // The frame count must be the one finish sums, piece by piece, with the same layout; the loop
    // below writes through a bare pointer and relies on it for room.
    samples.resize(frames);
    std::uint8_t* out = samples.data();
    // Framing restarts at each piece, so bytes left at the end of one are dropped and not joined
    // to the next: 5 bytes of 8-bit stereo give 2 frames.
    for (const Piece& piece : pieces)
        for (std::size_t at = 0; at + framebytes <= piece.bytes; at += framebytes) *out++ = frameat(piece.data + at, layout);
}

// The pieces as the mixer's samples: in place when one piece already is.
bool finish(const std::vector<Piece>& pieces, const Layout& layout, std::uint32_t rate, SoundClip& clip,
            std::string& problem) {
    const std::size_t framebytes = layout.framebytes();
    std::size_t frames = 0;
    // The division rounds down per piece, which matches what convert writes.
    for (const Piece& piece : pieces) frames += piece.bytes / framebytes;
    // This comes before the rate check, so a file without any sound block, whose rate is still 0,
    // is reported as having no samples.
    if (frames == 0) {
        problem = "no samples";
        return false;
    }
    // clip.length holds 32 bits, so a larger count would be cut by the cast below.
    if (frames > std::numeric_limits<std::uint32_t>::max()) {
        problem = "more than 4294967295 samples";
        return false;
    }
    if (!rateinrange(rate, problem)) return false;
    clip.rate = rate;
    clip.filebits = layout.bits;
    clip.filechannels = layout.channels;
    clip.length = static_cast<std::uint32_t>(frames);
    // A frame of one byte can only be 8-bit mono. Two pieces are not adjacent in the file, since a
    // block header lies between them, so they have to be copied together.
    if (pieces.size() == 1 && framebytes == 1) {
        clip.inplace = pieces[0].data;
        return true;
    }
    convert(pieces, layout, frames, clip.converted);
    return true;
}

std::string blockat(std::size_t at) { return "block at offset " + std::to_string(at); }

}  // namespace

// Each size test stands before its memcmp to keep the comparison inside the buffer. A null pointer
// is for the caller to rule out, and format is left untouched when the result is false.
bool soundformat(const std::uint8_t* bytes, std::size_t size, SoundFormat& format) {
    if (size >= VOC_MAGIC_BYTES && std::memcmp(bytes, VOC_MAGIC, VOC_MAGIC_BYTES) == 0) {
        format = SoundFormat::voc;
        return true;
    }
    if (size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0) {
        format = SoundFormat::wave;
        return true;
    }
    return false;
}

bool readsoundfile(const std::uint8_t* bytes, std::size_t size, SoundClip& clip, std::string& problem) {
    SoundFormat format;
    // format has no value until soundformat returns true; every other outcome leaves through this
    // branch, so the choice of reader below never sees it unset.
    if (!bytes || !soundformat(bytes, size, format)) {
        clip = SoundClip{};
        problem = "neither a Creative Voice file nor a RIFF WAVE file";
        return false;
    }
    return format == SoundFormat::voc ? readvoc(bytes, size, clip, problem) : readwave(bytes, size, clip, problem);
}

namespace {

// A VOC file's blocks as they are read: the sound so far and its format, and
// the format a type 8 block gave for the next sound block.
struct VocReading {
    // One piece for each block of types 1, 2 and 9, in file order, even when a block carries no
    // samples.
    std::vector<Piece> pieces;
    Layout layout;
    std::uint32_t rate = 0;
    bool started = false;   // a type 2 block continues a sound block
    // Cleared by the next type 1 block, which uses the format, or by a type 9 block, which
    // discards it. Blocks of types 2, 4 and 5 leave it pending.
    bool extended = false;  // a type 8 block gave the next sound block's format
    Layout extendedlayout;
    std::uint32_t extendedrate = 0;
};

// Filled by vocblockat, which returns true only when all length bytes at data lie within the file.
struct VocBlock {
    std::size_t at = 0;  // offset of its type byte
    int type = 0;
    std::size_t length = 0;
    const std::uint8_t* data = nullptr;
};

// False when the block is shorter than the fields of its kind.
bool longenough(const VocBlock& block, std::size_t fields, const char* kind, std::string& problem) {
    if (block.length >= fields) return true;
    problem = blockat(block.at) + " is too short for a " + kind + " block";
    return false;
}

// The result is false in every case, so that a caller can report and refuse in one return
// statement.
bool packednotpcm(const VocBlock& block, int codec, std::string& problem) {
    problem = blockat(block.at) + " is packed with codec " + std::to_string(codec) + ", not 8-bit PCM";
    return false;
}

bool vocheader(const std::uint8_t* bytes, std::size_t size, std::string& problem) {
    if (!bytes || size < VOC_MAGIC_BYTES || std::memcmp(bytes, VOC_MAGIC, VOC_MAGIC_BYTES) != 0) {
        problem = "not a Creative Voice file";
        return false;
    }
    if (size < 26) {
        problem = "the Creative Voice header is cut short";
        return false;
    }
    const std::uint16_t version = getle16(bytes + 22);
    // The complement is computed as an int, so the cast back to 16 bits is needed for the
    // comparison: version 010Ah gives FEF5h + 1234h = 11129h, cut to 1129h.
    if (getle16(bytes + 24) != static_cast<std::uint16_t>(~version + 0x1234)) {
        problem = "the Creative Voice header's version check is wrong";
        return false;
    }
    return true;
}

// The block at offset at, its header and data within the file.
bool vocblockat(const std::uint8_t* bytes, std::size_t size, std::size_t at, VocBlock& block, std::string& problem) {
    // The caller guarantees at < size; otherwise this unsigned subtraction would wrap and let the
    // header be read outside the file.
    if (size - at < 4) {
        problem = blockat(at) + " is cut short";
        return false;
    }
    block.at = at;
    block.type = bytes[at];
    // Low byte first: the bytes 02 01 00 give a length of 258.
    block.length = bytes[at + 1] | (bytes[at + 2] << 8) | (static_cast<std::size_t>(bytes[at + 3]) << 16);
    block.data = bytes + at + 4;
    // Comparing with what is left after the header avoids a sum that could overflow, and the test
    // above has made sure that the subtraction cannot wrap.
    if (block.length > size - at - 4) {
        problem = blockat(at) + " runs past the end of the file";
        return false;
    }
    return true;
}

// A sound block's samples after its first skip bytes, in a format that must
// be that of every sound block before it.
bool addvocsound(VocReading& voc, const VocBlock& block, std::uint32_t rate, const Layout& layout, std::size_t skip,
                 std::string& problem) {
    // The first sound block sets the format and later ones must match it, since a clip has one
    // rate and one layout. Bits need no comparison, as each layout built for a VOC block keeps the
    // default 8.
    if (!voc.pieces.empty() && (rate != voc.rate || layout.channels != voc.layout.channels)) {
        problem = blockat(block.at) + " changes the rate or the channels";
        return false;
    }
    voc.rate = rate;
    voc.layout = layout;
    // skip must not exceed block.length or the size would wrap; both callers have checked that
    // with longenough for the same number of bytes.
    voc.pieces.push_back({block.data + skip, block.length - skip});
    voc.started = true;
    return true;
}

// Type 1: time constant and codec, or the format of a type 8 block before it.
bool vocsound(VocReading& voc, const VocBlock& block, std::string& problem) {
    if (!longenough(block, 2, "sound", problem)) return false;
    Layout layout;
    // The divisor runs from 1 to 256, so it is never zero. A time constant of 165 gives 1000000 /
    // 91 = 10989 Hz; 0 gives 3906 Hz, which finish refuses as too low.
    std::uint32_t rate = 1000000 / (256 - block.data[0]);
    int codec = block.data[1];
    // The pending format replaces this block's own rate and codec bytes and serves one block only.
    // The codec can be taken as 0 because vocnextformat refuses any other.
    if (voc.extended) {
        layout = voc.extendedlayout;
        rate = voc.extendedrate;
        voc.extended = false;
        codec = 0;
    }
    if (codec != 0) return packednotpcm(block, codec, problem);
    return addvocsound(voc, block, rate, layout, 2, problem);
}

// Type 2: more samples for the sound block before.
bool vocmoresound(VocReading& voc, const VocBlock& block, std::string& problem) {
    if (!voc.started) {
        problem = blockat(block.at) + " continues a sound block that is not there";
        return false;
    }
    // The whole block is samples, with no fields to skip, and takes the rate and layout already in
    // voc.
    voc.pieces.push_back({block.data, block.length});
    return true;
}

// Type 8: the format of the next type 1 block.
bool vocnextformat(VocReading& voc, const VocBlock& block, std::string& problem) {
    const std::uint8_t* data = block.data;
    if (!longenough(block, 4, "format", problem)) return false;
    if (data[2] != 0) return packednotpcm(block, data[2], problem);
    if (data[3] > 1) {
        problem = blockat(block.at) + " has mode " + std::to_string(data[3]) + ", neither mono nor stereo";
        return false;
    }
    voc.extendedlayout.channels = data[3] + 1;
    // The channels must be set first, as the shared rate is divided by them. In stereo a time
    // constant of 59731 gives 256000000 / 5805 = 44099, then 22049 Hz for each channel. The
    // divisor is at least 1.
    voc.extendedrate = 256000000u / (65536u - getle16(data)) / voc.extendedlayout.channels;
    voc.extended = true;
    return true;
}

// Type 9: a sound block with its own rate, bits, channels and codec.
bool vocsoundwithformat(VocReading& voc, const VocBlock& block, std::string& problem) {
    const std::uint8_t* data = block.data;
    if (!longenough(block, 12, "sound", problem)) return false;
    const int bits = data[4], channels = data[5], codec = getle16(data + 6);
    if (codec != 0 || bits != 8) {
        problem = blockat(block.at) + " holds " + std::to_string(bits) + "-bit sound of codec " +
                  std::to_string(codec) + ", not 8-bit PCM";
        return false;
    }
    if (channels != 1 && channels != 2) {
        problem = blockat(block.at) + " has " + std::to_string(channels) + " channels, not 1 or 2";
        return false;
    }
    Layout layout;
    layout.channels = channels;
    // This block brings its own format, so a pending type 8 format must not carry over to a later
    // type 1 block.
    voc.extended = false;
    return addvocsound(voc, block, getle32(data), layout, 12, problem);
}

bool readvocblock(VocReading& voc, const VocBlock& block, std::string& problem) {
    // Type 0 does not get here, since readvoc stops at it.
    switch (block.type) {
        case 1: return vocsound(voc, block, problem);
        case 2: return vocmoresound(voc, block, problem);
        case 8: return vocnextformat(voc, block, problem);
        case 9: return vocsoundwithformat(voc, block, problem);
        case 4:  // marker
        case 5:  // text
            return true;
        default:
            problem = blockat(block.at) + " is of type " + std::to_string(block.type) +
                      ", which is not read (only 1, 2, 8 and 9)";
            return false;
    }
}

// What a WAV file's chunks gave so far.
struct WaveReading {
    Layout layout;
    std::uint32_t rate = 0;
    bool havefmt = false;
    std::vector<Piece> pieces;
};

bool wavefmt(const std::uint8_t* data, std::uint32_t length, WaveReading& wave, std::string& problem) {
    // The fields read below end at byte 16; anything after them in a longer chunk is ignored.
    if (length < 16) {
        problem = "the fmt chunk is too short";
        return false;
    }
    const int tag = getle16(data), channels = getle16(data + 2), align = getle16(data + 12), bits = getle16(data + 14);
    if (tag != 1) {
        problem = "format " + std::to_string(tag) + " is not plain PCM (1)";
        return false;
    }
    if (channels != 1 && channels != 2) {
        problem = std::to_string(channels) + " channels, not 1 or 2";
        return false;
    }
    if (bits != 8 && bits != 16) {
        problem = std::to_string(bits) + "-bit samples, not 8 or 16";
        return false;
    }
    wave.layout.bits = bits;
    wave.layout.channels = channels;
    // The layout is stored before this test because framebytes works from it: 16-bit stereo must
    // have a block size of 4.
    if (static_cast<std::size_t>(align) != wave.layout.framebytes()) {
        problem = "block size " + std::to_string(align) + " does not fit " + std::to_string(channels) +
                  " channels of " + std::to_string(bits) + " bits";
        return false;
    }
    wave.rate = getle32(data + 4);
    // Set only once every check has passed, since wavedata takes it as leave to accept samples.
    wave.havefmt = true;
    return true;
}

// The first data chunk is the sound; later ones are passed over.
bool wavedata(const std::uint8_t* data, std::uint32_t length, WaveReading& wave, std::string& problem) {
    if (!wave.havefmt) {
        problem = "the data chunk comes before the fmt chunk";
        return false;
    }
    // An empty data chunk also counts as the first one.
    if (wave.pieces.empty()) wave.pieces.push_back({data, length});
    return true;
}

// The chunks after the RIFF header, to the end of the file or to a damaged
// chunk after the samples, which loses nothing.
bool wavechunks(const std::uint8_t* bytes, std::size_t size, WaveReading& wave, std::string& problem) {
    std::size_t at = 12;
    // Needs at <= size, or the subtraction would wrap. It holds at the start because readwave has
    // matched a 12-byte header. Fewer than 8 bytes left over are ignored.
    while (size - at >= 8) {
        const std::uint8_t* id = bytes + at;
        const std::uint32_t length = getle32(bytes + at + 4);
        const std::uint8_t* data = bytes + at + 8;
        const bool isdata = std::memcmp(id, "data", 4) == 0;
        // With samples already in hand the reading ends here successfully; before them, the file
        // is refused.
        if (length > size - at - 8) {
            if (!wave.pieces.empty()) break;
            problem = std::string(isdata ? "the data" : "a") + " chunk at offset " + std::to_string(at) +
                      " runs past the end of the file";
            return false;
        }
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (!wavefmt(data, length, wave, problem)) return false;
        } else if (isdata && !wavedata(data, length, wave, problem)) {
            return false;
        }
        at += 8 + static_cast<std::size_t>(length);
        // Chunks start at even offsets, and the padding byte is not counted in length. When an odd
        // last chunk lacks it, at becomes size + 1, and the next test must stop the loop before
        // size - at wraps.
        if (length % 2) ++at;
        if (at > size) break;
    }
    return true;
}

}  // namespace

bool readvoc(const std::uint8_t* bytes, std::size_t size, SoundClip& clip, std::string& problem) {
    // Drops what an earlier use left in the clip, so a stale inplace pointer cannot hide new
    // converted samples.
    clip = SoundClip{};
    clip.format = SoundFormat::voc;
    if (!vocheader(bytes, size, problem)) return false;
    VocReading voc;
    std::size_t at = getle16(bytes + 20);
    // The end of the file serves as well as a type 0 block. A first offset beyond the file skips
    // the loop, and finish then reports no samples.
    while (at < size && bytes[at] != 0) {
        VocBlock block;
        if (!vocblockat(bytes, size, at, block, problem) || !readvocblock(voc, block, problem)) return false;
        // vocblockat has shown that the block fits, so at stays within size, and it grows by at
        // least 4 each time, so the loop ends.
        at += 4 + block.length;
    }
    return finish(voc.pieces, voc.layout, voc.rate, clip, problem);
}

bool readwave(const std::uint8_t* bytes, std::size_t size, SoundClip& clip, std::string& problem) {
    clip = SoundClip{};
    clip.format = SoundFormat::wave;
    SoundFormat format;
    // A VOC file also makes soundformat return true, hence the last comparison.
    if (!bytes || !soundformat(bytes, size, format) || format != SoundFormat::wave) {
        problem = "not a RIFF WAVE file";
        return false;
    }
    WaveReading wave;
    if (!wavechunks(bytes, size, wave, problem)) return false;
    if (!wave.havefmt) {
        problem = "no fmt chunk";
        return false;
    }
    if (wave.pieces.empty()) {
        problem = "no data chunk";
        return false;
    }
    return finish(wave.pieces, wave.layout, wave.rate, clip, problem);
}

}  // namespace qvg::formats
