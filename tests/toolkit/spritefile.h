/*
 * Turns slot records into the bytes of a sprite file, with words stored low byte first. The
 * helpers make filled or empty records, and these are written in order behind the leading word,
 * magic, palette and count. Sizes, pixels and count are not checked against each other, so tests
 * can build inconsistent files too.
 */
#pragma once
// Building sprite files byte by byte for tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct SlotRecord {
    std::uint16_t inuse = 1;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<std::uint8_t> pixels;  // written as given, whatever the size says
};

inline void addword(std::vector<std::uint8_t>& bytes, std::uint16_t w) {
    bytes.push_back(static_cast<std::uint8_t>(w));
    bytes.push_back(static_cast<std::uint8_t>(w >> 8));
}

// Leading word, magic, palette colour i = (i % 64, (i + 1) % 64, (i + 2) % 64), count, records.
inline std::vector<std::uint8_t> spritefile(const std::vector<SlotRecord>& slots, std::uint16_t count,
                                            const std::string& magic = " Sprite File ") {
    std::vector<std::uint8_t> bytes;
    addword(bytes, 0x1234);
    for (char c : magic) bytes.push_back(static_cast<std::uint8_t>(c));
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) bytes.push_back(static_cast<std::uint8_t>((i + k) % 64));
    addword(bytes, count);
    for (const SlotRecord& s : slots) {
        addword(bytes, s.inuse);
        // A slot not in use is its in-use word alone, with no size or pixels behind it.
        if (s.inuse != 1) continue;
        addword(bytes, s.width);
        addword(bytes, s.height);
        for (std::uint8_t p : s.pixels) bytes.push_back(p);
    }
    return bytes;
}

inline SlotRecord emptyslot(std::uint16_t inuse = 0) {
    SlotRecord s;
    s.inuse = inuse;
    return s;
}

inline SlotRecord sprite(int w, int h, std::uint8_t first) {
    SlotRecord s;
    s.width = static_cast<std::uint16_t>(w);
    s.height = static_cast<std::uint16_t>(h);
    // Pixels count up from first and wrap after 255, so large sprites repeat every 256 pixels.
    for (int i = 0; i < w * h; ++i) s.pixels.push_back(static_cast<std::uint8_t>(first + i));
    return s;
}
