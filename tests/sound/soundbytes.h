#pragma once
// VOC and WAV files built byte by byte, for the readers' and the device's tests.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Optimising, g++ 12 sees vector::insert's copy, inlined here, read and write
// "a region of size 0": a known false positive of its own about the standard
// library's code, silenced for these two helpers alone.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overread"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
inline void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
inline void text(Bytes& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
inline void le(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The 26-byte header of version 1.10, blocks from offset 26.
inline Bytes vocheader(std::uint16_t version = 0x010A) {
    Bytes out;
    text(out, "Creative Voice File\x1A");
    le(out, 26, 2);
    le(out, version, 2);
    // The sum is an int cut to 16 bits: version 0x010A gives 0x1234 - 0x010B = 0x1129.
    le(out, static_cast<std::uint16_t>(~version + 0x1234), 2);
    return out;
}
inline Bytes vocblock(int type, const Bytes& data) {
    Bytes out{static_cast<std::uint8_t>(type)};
    le(out, static_cast<std::uint32_t>(data.size()), 3);
    append(out, data);
    return out;
}
// Type 1: time constant, codec, samples.
inline Bytes vocsound(std::uint8_t timeconstant, const Bytes& samples, std::uint8_t codec = 0) {
    Bytes data{timeconstant, codec};
    append(data, samples);
    return vocblock(1, data);
}
// Type 9: rate, bits, channels, codec, reserved, samples.
inline Bytes vocsound9(std::uint32_t rate, int bits, int channels, int codec, const Bytes& samples) {
    Bytes data;
    le(data, rate, 4);
    data.push_back(static_cast<std::uint8_t>(bits));
    data.push_back(static_cast<std::uint8_t>(channels));
    le(data, static_cast<std::uint32_t>(codec), 2);
    le(data, 0, 4);
    append(data, samples);
    return vocblock(9, data);
}
inline Bytes voc(std::initializer_list<Bytes> blocks, bool terminated = true) {
    Bytes out = vocheader();
    for (const Bytes& block : blocks) append(out, block);
    if (terminated) out.push_back(0);
    return out;
}

inline Bytes wavechunk(const std::string& id, const Bytes& data) {
    Bytes out;
    text(out, id);
    le(out, static_cast<std::uint32_t>(data.size()), 4);
    append(out, data);
    // The pad byte is not counted in the size: three data bytes give size 3 and 12 bytes in all.
    if (data.size() % 2) out.push_back(0);
    return out;
}
inline Bytes wavefmt(int channels, std::uint32_t rate, int bits, int tag = 1, int align = -1) {
    Bytes data;
    // 2 channels of 16 bits give 4. A given align also changes the byte rate below.
    if (align < 0) align = channels * bits / 8;
    le(data, static_cast<std::uint32_t>(tag), 2);
    le(data, static_cast<std::uint32_t>(channels), 2);
    le(data, rate, 4);
    le(data, rate * static_cast<std::uint32_t>(align), 4);
    le(data, static_cast<std::uint32_t>(align), 2);
    le(data, static_cast<std::uint32_t>(bits), 2);
    return wavechunk("fmt ", data);
}
inline Bytes wave(std::initializer_list<Bytes> chunks) {
    Bytes body;
    text(body, "WAVE");
    for (const Bytes& chunk : chunks) append(body, chunk);
    Bytes out;
    text(out, "RIFF");
    // The size counts "WAVE" and the chunks, not the 8 bytes before them.
    le(out, static_cast<std::uint32_t>(body.size()), 4);
    append(out, body);
    return out;
}
// 16-bit values as little-endian bytes.
inline Bytes pcm16(const std::vector<std::int16_t>& values) {
    Bytes out;
    for (std::int16_t v : values) le(out, static_cast<std::uint16_t>(v), 2);
    return out;
}
