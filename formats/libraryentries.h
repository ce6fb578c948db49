#pragma once
// Library files: a 21-byte LibraryHeader, then member after member, each a
// 19-byte MemberEntry followed at once by the member's data. No magic, no
// directory, no trailer; every number little-endian.
//
// This header holds the layout, the scrambling of names and password and the
// member walk, free of any file I/O: library.h runs the walk over an open
// file, walkmembersinmemory over a library held whole in memory.
#include <string>
#include <string_view>

#include "qvg/formats/librarysizes.h"
#include "qvg/platform/capi.h"

namespace qvg::formats {

struct LibraryHeader {
    std::uint8_t mark[2] = {1, 0};
    std::int32_t seed = 0;  // packed DOS time (low word) and date (high word) of creation
    std::uint8_t password[PASSWORD_LENGTH] = {};  // scrambled, blank-padded
};

struct MemberEntry {
    std::uint8_t namelength = 0;  // as stored; readers take at most MEMBER_NAME_MAX
    std::uint8_t name[MEMBER_NAME_MAX] = {};  // scrambled, zero after the name
    std::uint16_t status = 0;
    std::uint32_t size = 0;
};

void decodeheader(const std::uint8_t (&raw)[LIBRARY_HEADER_BYTES], LibraryHeader& header);
void encodeheader(const LibraryHeader& header, std::uint8_t (&raw)[LIBRARY_HEADER_BYTES]);
void decodeentry(const std::uint8_t (&raw)[MEMBER_ENTRY_BYTES], MemberEntry& entry);
void encodeentry(const MemberEntry& entry, std::uint8_t (&raw)[MEMBER_ENTRY_BYTES]);

// The member name in clear, upper-cased; a namelength over 12 counts as 12.
std::string unscramblename(const MemberEntry& entry, std::int32_t seed);
// Sets namelength and the scrambled name (at most 12 characters are kept).
void scramblename(MemberEntry& entry, std::string_view name, std::int32_t seed);

// The 15 password positions: the password upper-cased, blank-padded, at most 15.
void scramblepassword(std::uint8_t (&stored)[PASSWORD_LENGTH], std::string_view password, std::int32_t seed);
// The 15 positions in clear, exactly as stored (not upper-cased).
std::string unscramblepassword(const std::uint8_t (&stored)[PASSWORD_LENGTH], std::int32_t seed);
// The given password (its first 15 characters, upper-cased, blank-padded)
// equals the stored one. A library without a password stores 15 blanks, which
// an empty password opens.
bool passwordopens(const std::uint8_t (&stored)[PASSWORD_LENGTH], std::int32_t seed, std::string_view given);

// One member as the walk finds it.
struct MemberInfo {
    std::uint64_t entryposition = 0;  // where its MemberEntry starts
    MemberEntry entry;
    std::string name;  // unscrambled, upper-cased
    std::uint64_t dataposition() const { return entryposition + MEMBER_ENTRY_BYTES; }
    std::uint64_t nextposition() const { return dataposition() + entry.size; }
};

// The one member walk. From offset 21, readentry(position, entry, complete)
// reads the entry at position and returns an error code (0 for none);
// visit(const MemberInfo&) is called for every entry read in full, and returns
// false to stop early. The walk ends at the first entry that cannot be read in
// full. Returns the error code (0 when none; code is the error of finding the
// length, which ends the walk at once); endposition is the position of the
// entry that ended the walk (or of the member visit stopped at). The walk
// always ends: every step moves on by at least 19 bytes, and no entry is read
// past length.
template <class ReadEntry, class Visit>
int walkentries(std::uint64_t length, int code, std::int32_t seed, ReadEntry&& readentry, Visit&& visit,
                std::uint64_t* endposition) {
    MemberInfo member;
    member.entryposition = LIBRARY_HEADER_BYTES;
    for (;;) {
        bool complete = false;
        if (code == 0 && member.entryposition + MEMBER_ENTRY_BYTES <= length)
            code = readentry(member.entryposition, member.entry, complete);
        if (code != 0 || !complete) {
            if (endposition) *endposition = member.entryposition;
            return code;
        }
        member.name = unscramblename(member.entry, seed);
        if (!visit(static_cast<const MemberInfo&>(member))) {
            if (endposition) *endposition = member.entryposition;
            return 0;
        }
        member.entryposition = member.nextposition();
    }
}

// The header of a library held in memory; complete is false when it is
// shorter than 21 bytes (the missing bytes read as zero).
void libraryheaderinmemory(const std::uint8_t* bytes, std::size_t length, LibraryHeader& header, bool& complete);

// The walk over a library held whole in memory (bytes, length). A member's data
// is bytes + dataposition(), of which only what lies before length is there.
template <class Visit>
void walkmembersinmemory(const std::uint8_t* bytes, std::size_t length, std::int32_t seed, Visit&& visit,
                         std::uint64_t* endposition = nullptr) {
    auto readentry = [bytes](std::uint64_t position, MemberEntry& entry, bool& complete) {
        std::uint8_t raw[MEMBER_ENTRY_BYTES];
        for (std::uint32_t i = 0; i < MEMBER_ENTRY_BYTES; ++i) raw[i] = bytes[position + i];
        decodeentry(raw, entry);
        complete = true;
        return 0;
    };
    walkentries(bytes ? length : 0, 0, seed, readentry, visit, endposition);
}

}  // namespace qvg::formats
