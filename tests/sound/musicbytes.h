#pragma once
// Music made byte by byte: a four-channel Protracker module of one square-wave
// sample, and an IMF AdLib song of sine notes.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/sound/soundbytes.h"

struct ModuleNote {
    int row;
    int channel;
    int period;      // Amiga period; 0 for none
    int effect = 0;  // with param
    int param = 0;
};

inline void be16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// One pattern of 64 rows played once; sample 1 is a looped square wave of
// 32 bytes (+64 then -64), so a note of period p sounds at 3546895 / p / 32 Hz.
inline Bytes squaremodule(const std::vector<ModuleNote>& notes, const std::string& title = "square notes") {
    Bytes out(title.begin(), title.end());
    out.resize(20, 0);
    for (int s = 0; s < 31; ++s) {
        out.resize(out.size() + 22, 0);
        be16(out, s == 0 ? 16 : 0);  // length in words
        out.push_back(0);            // finetune
        out.push_back(s == 0 ? 64 : 0);
        be16(out, 0);
        be16(out, s == 0 ? 16 : 1);  // loop length in words
    }
    out.push_back(1);    // song length
    out.push_back(127);
    out.push_back(0);    // order 0: pattern 0
    out.resize(out.size() + 127, 0);
    text(out, "M.K.");
    const std::size_t pattern = out.size();
    out.resize(out.size() + 64 * 4 * 4, 0);
    for (const ModuleNote& n : notes) {
        std::uint8_t* cell = &out[pattern + (n.row * 4 + n.channel) * 4];
        const int sample = n.period ? 1 : 0;
        cell[0] = static_cast<std::uint8_t>((sample & 0xF0) | (n.period >> 8));
        cell[1] = static_cast<std::uint8_t>(n.period);
        cell[2] = static_cast<std::uint8_t>((sample & 0x0F) << 4 | n.effect);
        cell[3] = static_cast<std::uint8_t>(n.param);
    }
    for (int i = 0; i < 32; ++i) out.push_back(i < 16 ? 0x40 : 0xC0);
    return out;
}

struct AdlibWrite {
    int reg, value, delay;  // delay: ticks of the song's rate before the next
};

// An IMF song with its length word: the writes, after an instrument on channel
// 0 (a silent modulator, a sustained sine carrier), then a footer with the
// title when there is one.
inline Bytes imfsong(const std::vector<AdlibWrite>& notes, const std::string& title = "") {
    std::vector<AdlibWrite> writes = {{0x01, 0x20, 0}, {0x20, 0x01, 0}, {0x23, 0x21, 0}, {0x40, 0x3F, 0},
                                      {0x43, 0x00, 0}, {0x60, 0xF0, 0}, {0x63, 0xF0, 0}, {0x80, 0x0F, 0},
                                      {0x83, 0x0F, 0}, {0xC0, 0x01, 0}, {0xE0, 0x00, 0}, {0xE3, 0x00, 0}};
    writes.insert(writes.end(), notes.begin(), notes.end());
    Bytes out;
    le(out, static_cast<std::uint32_t>(writes.size() * 4), 2);
    for (const AdlibWrite& w : writes) {
        out.push_back(static_cast<std::uint8_t>(w.reg));
        out.push_back(static_cast<std::uint8_t>(w.value));
        le(out, static_cast<std::uint32_t>(w.delay), 2);
    }
    if (!title.empty()) {
        out.push_back(0x1A);
        out.insert(out.end(), title.begin(), title.end());
        out.insert(out.end(), 3, 0);  // the title's end, no author, no remarks
    }
    return out;
}

// Key on (block, fnum) on channel 0 for ticks, then key off for rest ticks.
inline std::vector<AdlibWrite> adlibnote(int block, int fnum, int ticks, int rest) {
    return {{0xA0, fnum & 0xFF, 0}, {0xB0, 0x20 | block << 2 | fnum >> 8, ticks}, {0xB0, block << 2 | fnum >> 8, rest}};
}
