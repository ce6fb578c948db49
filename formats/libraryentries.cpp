/*
 * Converts library headers and member entries between raw bytes and structs, and scrambles or
 * unscrambles names and the password. Scrambling adds a sequence of offsets to the characters;
 * unscrambling subtracts the same sequence, modulo 256. Each string starts its own sequence from
 * the header's seed, so members can be decoded in any order, but both directions must be given the
 * same seed.
 */
#include "formats/libraryentries.h"

#include <algorithm>

#include "formats/bytes.h"
#include "formats/scramble.h"

void decodeheader(const std::uint8_t (&raw)[LIBRARY_HEADER_BYTES], LibraryHeader& header) {
    header.mark[0] = raw[0];
    header.mark[1] = raw[1];
    header.seed = static_cast<std::int32_t>(getle32(raw + 2));
    std::copy(raw + 6, raw + 21, header.password);
}

void encodeheader(const LibraryHeader& header, std::uint8_t (&raw)[LIBRARY_HEADER_BYTES]) {
    raw[0] = header.mark[0];
    raw[1] = header.mark[1];
    putle32(raw + 2, static_cast<std::uint32_t>(header.seed));
    std::copy(header.password, header.password + PASSWORD_LENGTH, raw + 6);
}

// The fields sit at 0, 1, 13 and 15 and fill 1 + 12 + 2 + 4 = 19 bytes. namelength is taken
// unchecked; unscramblename bounds it.
void decodeentry(const std::uint8_t (&raw)[MEMBER_ENTRY_BYTES], MemberEntry& entry) {
    entry.namelength = raw[0];
    std::copy(raw + 1, raw + 13, entry.name);
    entry.status = getle16(raw + 13);
    entry.size = getle32(raw + 15);
}

void encodeentry(const MemberEntry& entry, std::uint8_t (&raw)[MEMBER_ENTRY_BYTES]) {
    raw[0] = entry.namelength;
    std::copy(entry.name, entry.name + MEMBER_NAME_MAX, raw + 1);
    putle16(raw + 13, entry.status);
    putle32(raw + 15, entry.size);
}

// Only a to z change, whatever the locale; bytes above 127 stay as they are.
std::string uppercase(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return result;
}

std::string unscramblename(const MemberEntry& entry, std::int32_t seed) {
    int length = std::min<int>(entry.namelength, MEMBER_NAME_MAX);
    // A length past the field is damage: the name then ends where the zero
    // bytes after it begin, not with them decoded into junk.
    if (entry.namelength > MEMBER_NAME_MAX)
        length = static_cast<int>(std::find(entry.name, entry.name + MEMBER_NAME_MAX, 0) - entry.name);
    std::string name(static_cast<std::size_t>(length), '\0');
    std::int32_t scramblestate = seed;
    for (int i = 0; i < length; ++i)
        name[i] = static_cast<char>(static_cast<std::uint8_t>(entry.name[i] - scrambleoffset(scramblestate)));
    return uppercase(name);
}

// Keeps the case given; upper-casing happens on reading. With seed 0 the first offsets are 6 and
// 30, so AB (65, 66) is stored as 71, 96.
void scramblename(MemberEntry& entry, std::string_view name, std::int32_t seed) {
    std::size_t length = std::min<std::size_t>(name.size(), MEMBER_NAME_MAX);
    entry.namelength = static_cast<std::uint8_t>(length);
    // unscramblename finds the end of a name with an over-long namelength by these zeros, so they
    // stay unscrambled.
    std::fill(entry.name, entry.name + MEMBER_NAME_MAX, 0);
    std::int32_t scramblestate = seed;
    for (std::size_t i = 0; i < length; ++i)
        entry.name[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(name[i]) + scrambleoffset(scramblestate));
}

void scramblepassword(std::uint8_t (&stored)[PASSWORD_LENGTH], std::string_view password, std::int32_t seed) {
    std::string clear = uppercase(password.substr(0, std::min<std::size_t>(password.size(), PASSWORD_LENGTH)));
    // The padding is scrambled with the rest: under seed 0 a leading blank, 32, is stored as 38.
    clear.resize(PASSWORD_LENGTH, ' ');
    std::int32_t scramblestate = seed;
    for (int i = 0; i < PASSWORD_LENGTH; ++i)
        stored[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(clear[i]) + scrambleoffset(scramblestate));
}

std::string unscramblepassword(const std::uint8_t (&stored)[PASSWORD_LENGTH], std::int32_t seed) {
    std::string clear(PASSWORD_LENGTH, ' ');
    std::int32_t scramblestate = seed;
    for (int i = 0; i < PASSWORD_LENGTH; ++i)
        clear[i] = static_cast<char>(static_cast<std::uint8_t>(stored[i] - scrambleoffset(scramblestate)));
    return clear;
}

bool passwordopens(const std::uint8_t (&stored)[PASSWORD_LENGTH], std::int32_t seed, std::string_view given) {
    std::string padded = uppercase(given.substr(0, std::min<std::size_t>(given.size(), PASSWORD_LENGTH)));
    padded.resize(PASSWORD_LENGTH, ' ');
    // The stored side keeps its case, so a stored lower-case letter matches no given password.
    return unscramblepassword(stored, seed) == padded;
}

void libraryheaderinmemory(const std::uint8_t* bytes, std::size_t length, LibraryHeader& header, bool& complete) {
    std::uint8_t raw[LIBRARY_HEADER_BYTES] = {};
    complete = bytes != nullptr && length >= LIBRARY_HEADER_BYTES;
    // Null bytes leave raw all zero, so header is still set, with seed 0.
    if (bytes) std::copy(bytes, bytes + std::min<std::size_t>(length, LIBRARY_HEADER_BYTES), raw);
    decodeheader(raw, header);
}
