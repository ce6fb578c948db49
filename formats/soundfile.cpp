// Readers of VOC and WAV files into the mixer's samples: bounds checked at
// every field, output never larger than the input.
#include "formats/soundfile.h"

#include <cstring>
#include <limits>

#include "formats/bytes.h"

namespace {

struct Piece {
    const std::uint8_t* data;
    std::size_t bytes;
};

// How the pieces are stored: 8 or 16 bits, 1 or 2 channels.
struct Layout {
    int bits = 8;
    int channels = 1;
    std::size_t framebytes() const { return static_cast<std::size_t>(bits / 8) * channels; }
};

std::uint8_t frameat(const std::uint8_t* p, const Layout& layout) {
    if (layout.bits == 8) return layout.channels == 1 ? p[0] : static_cast<std::uint8_t>((p[0] + p[1]) >> 1);
    int value = static_cast<std::int16_t>(getle16(p));
    if (layout.channels == 2) value = (value + static_cast<std::int16_t>(getle16(p + 2))) >> 1;
    return static_cast<std::uint8_t>((value >> 8) + 128);
}

bool rateinrange(std::uint32_t rate, std::string& problem) {
    if (rate >= SOUND_MIN_RATE && rate <= SOUND_MAX_RATE) return true;
    problem = "sample rate " + std::to_string(rate) + " Hz is outside " + std::to_string(SOUND_MIN_RATE) + ".." +
              std::to_string(SOUND_MAX_RATE) + " Hz";
    return false;
}

// The pieces as the mixer's samples: in place when one piece already is.
bool finish(const std::vector<Piece>& pieces, const Layout& layout, std::uint32_t rate, SoundClip& clip,
            std::string& problem) {
    const std::size_t framebytes = layout.framebytes();
    std::size_t frames = 0;
    for (const Piece& piece : pieces) frames += piece.bytes / framebytes;
    if (frames == 0) {
        problem = "no samples";
        return false;
    }
    if (frames > std::numeric_limits<std::uint32_t>::max()) {
        problem = "more than 4294967295 samples";
        return false;
    }
    if (!rateinrange(rate, problem)) return false;
    clip.rate = rate;
    clip.filebits = layout.bits;
    clip.filechannels = layout.channels;
    clip.length = static_cast<std::uint32_t>(frames);
    if (pieces.size() == 1 && framebytes == 1) {
        clip.inplace = pieces[0].data;
        return true;
    }
    clip.converted.resize(frames);
    std::uint8_t* out = clip.converted.data();
    for (const Piece& piece : pieces)
        for (std::size_t at = 0; at + framebytes <= piece.bytes; at += framebytes) *out++ = frameat(piece.data + at, layout);
    return true;
}

std::string blockat(std::size_t at) { return "block at offset " + std::to_string(at); }

}  // namespace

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
    if (!bytes || !soundformat(bytes, size, format)) {
        clip = SoundClip{};
        problem = "neither a Creative Voice file nor a RIFF WAVE file";
        return false;
    }
    return format == SoundFormat::voc ? readvoc(bytes, size, clip, problem) : readwave(bytes, size, clip, problem);
}

bool readvoc(const std::uint8_t* bytes, std::size_t size, SoundClip& clip, std::string& problem) {
    clip = SoundClip{};
    clip.format = SoundFormat::voc;
    if (!bytes || size < VOC_MAGIC_BYTES || std::memcmp(bytes, VOC_MAGIC, VOC_MAGIC_BYTES) != 0) {
        problem = "not a Creative Voice file";
        return false;
    }
    if (size < 26) {
        problem = "the Creative Voice header is cut short";
        return false;
    }
    const std::uint16_t version = getle16(bytes + 22);
    if (getle16(bytes + 24) != static_cast<std::uint16_t>(~version + 0x1234)) {
        problem = "the Creative Voice header's version check is wrong";
        return false;
    }
    std::vector<Piece> pieces;
    Layout layout;
    std::uint32_t rate = 0;
    bool extended = false;  // a type 8 block gave the next sound block's format
    Layout extendedlayout;
    std::uint32_t extendedrate = 0;
    // A sound block's format, which must be that of every sound block before it.
    auto sameformat = [&](std::uint32_t blockrate, const Layout& blocklayout, std::size_t at) {
        if (!pieces.empty() && (blockrate != rate || blocklayout.channels != layout.channels)) {
            problem = blockat(at) + " changes the rate or the channels";
            return false;
        }
        rate = blockrate;
        layout = blocklayout;
        return true;
    };
    std::size_t at = getle16(bytes + 20);
    bool started = false;  // a type 2 block continues a sound block
    while (at < size && bytes[at] != 0) {
        if (size - at < 4) {
            problem = blockat(at) + " is cut short";
            return false;
        }
        const int type = bytes[at];
        const std::size_t length = bytes[at + 1] | (bytes[at + 2] << 8) | (static_cast<std::size_t>(bytes[at + 3]) << 16);
        const std::uint8_t* data = bytes + at + 4;
        if (length > size - at - 4) {
            problem = blockat(at) + " runs past the end of the file";
            return false;
        }
        switch (type) {
            case 1: {
                if (length < 2) {
                    problem = blockat(at) + " is too short for a sound block";
                    return false;
                }
                Layout blocklayout;
                std::uint32_t blockrate = 1000000 / (256 - data[0]);
                int codec = data[1];
                if (extended) {
                    blocklayout = extendedlayout;
                    blockrate = extendedrate;
                    extended = false;
                    codec = 0;
                }
                if (codec != 0) {
                    problem = blockat(at) + " is packed with codec " + std::to_string(data[1]) + ", not 8-bit PCM";
                    return false;
                }
                if (!sameformat(blockrate, blocklayout, at)) return false;
                pieces.push_back({data + 2, length - 2});
                started = true;
                break;
            }
            case 2:
                if (!started) {
                    problem = blockat(at) + " continues a sound block that is not there";
                    return false;
                }
                pieces.push_back({data, length});
                break;
            case 8: {
                if (length < 4) {
                    problem = blockat(at) + " is too short for a format block";
                    return false;
                }
                if (data[2] != 0) {
                    problem = blockat(at) + " is packed with codec " + std::to_string(data[2]) + ", not 8-bit PCM";
                    return false;
                }
                if (data[3] > 1) {
                    problem = blockat(at) + " has mode " + std::to_string(data[3]) + ", neither mono nor stereo";
                    return false;
                }
                extendedlayout.channels = data[3] + 1;
                extendedrate = 256000000u / (65536u - getle16(data)) / extendedlayout.channels;
                extended = true;
                break;
            }
            case 9: {
                if (length < 12) {
                    problem = blockat(at) + " is too short for a sound block";
                    return false;
                }
                const int bits = data[4], channels = data[5], codec = getle16(data + 6);
                if (codec != 0 || bits != 8) {
                    problem = blockat(at) + " holds " + std::to_string(bits) + "-bit sound of codec " +
                              std::to_string(codec) + ", not 8-bit PCM";
                    return false;
                }
                if (channels != 1 && channels != 2) {
                    problem = blockat(at) + " has " + std::to_string(channels) + " channels, not 1 or 2";
                    return false;
                }
                Layout blocklayout;
                blocklayout.channels = channels;
                if (!sameformat(getle32(data), blocklayout, at)) return false;
                pieces.push_back({data + 12, length - 12});
                extended = false;
                started = true;
                break;
            }
            case 4:  // marker
            case 5:  // text
                break;
            default:
                problem = blockat(at) + " is of type " + std::to_string(type) + ", which is not read (only 1, 2, 8 and 9)";
                return false;
        }
        at += 4 + length;
    }
    return finish(pieces, layout, rate, clip, problem);
}

bool readwave(const std::uint8_t* bytes, std::size_t size, SoundClip& clip, std::string& problem) {
    clip = SoundClip{};
    clip.format = SoundFormat::wave;
    SoundFormat format;
    if (!bytes || !soundformat(bytes, size, format) || format != SoundFormat::wave) {
        problem = "not a RIFF WAVE file";
        return false;
    }
    Layout layout;
    std::uint32_t rate = 0;
    bool havefmt = false;
    std::vector<Piece> pieces;
    std::size_t at = 12;
    while (size - at >= 8) {
        const std::uint8_t* id = bytes + at;
        const std::uint32_t length = getle32(bytes + at + 4);
        const std::uint8_t* data = bytes + at + 8;
        const bool isdata = std::memcmp(id, "data", 4) == 0;
        if (length > size - at - 8) {
            if (!pieces.empty()) break;  // a damaged chunk after the samples loses nothing
            problem = std::string(isdata ? "the data" : "a") + " chunk at offset " + std::to_string(at) +
                      " runs past the end of the file";
            return false;
        }
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (length < 16) {
                problem = "the fmt chunk is too short";
                return false;
            }
            const int tag = getle16(data), channels = getle16(data + 2), align = getle16(data + 12),
                      bits = getle16(data + 14);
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
            layout.bits = bits;
            layout.channels = channels;
            if (static_cast<std::size_t>(align) != layout.framebytes()) {
                problem = "block size " + std::to_string(align) + " does not fit " + std::to_string(channels) +
                          " channels of " + std::to_string(bits) + " bits";
                return false;
            }
            rate = getle32(data + 4);
            havefmt = true;
        } else if (isdata) {
            if (!havefmt) {
                problem = "the data chunk comes before the fmt chunk";
                return false;
            }
            if (pieces.empty()) pieces.push_back({data, length});
        }
        at += 8 + static_cast<std::size_t>(length);
        if (length % 2) ++at;
        if (at > size) break;
    }
    if (!havefmt) {
        problem = "no fmt chunk";
        return false;
    }
    if (pieces.empty()) {
        problem = "no data chunk";
        return false;
    }
    return finish(pieces, layout, rate, clip, problem);
}
