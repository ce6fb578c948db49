#pragma once
// Library files: a 21-byte LibraryHeader, then member after member, each a
// 19-byte MemberEntry followed at once by the member's data. No magic, no
// directory, no trailer; every number little-endian.
#include "platform/capi.h"
#include "platform/dosfile.h"

QVG_CONSTANT(uint32_t, LIBRARY_HEADER_BYTES, 21);
QVG_CONSTANT(uint32_t, MEMBER_ENTRY_BYTES, 19);
QVG_CONSTANT(int, PASSWORD_LENGTH, 15);
QVG_CONSTANT(int, MEMBER_NAME_MAX, 12);

#ifdef __cplusplus
#include <string>
#include <string_view>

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

// A to z upper-cased; every other byte as it is.
std::string uppercase(std::string_view text);

// The member name in clear, upper-cased; a namelength over 12 counts as 12.
std::string unscramblename(const MemberEntry& entry, std::int32_t seed);
// Sets namelength and the scrambled name (at most 12 characters are kept).
void scramblename(MemberEntry& entry, std::string_view name, std::int32_t seed);

// The 15 password positions: the password upper-cased, blank-padded, at most 15.
void scramblepassword(std::uint8_t (&stored)[PASSWORD_LENGTH], std::string_view password, std::int32_t seed);
// The 15 positions in clear, exactly as stored (not upper-cased).
std::string unscramblepassword(const std::uint8_t (&stored)[PASSWORD_LENGTH], std::int32_t seed);

// The header at the start of a library; complete is false when fewer than 21 bytes came.
int readlibraryheader(FileHandle library, LibraryHeader& header, bool& complete);
int writelibraryheader(FileHandle library, const LibraryHeader& header, bool& complete);

// One member as the walk finds it.
struct MemberInfo {
    std::uint64_t entryposition = 0;  // where its MemberEntry starts
    MemberEntry entry;
    std::string name;  // unscrambled, upper-cased
    std::uint64_t dataposition() const { return entryposition + MEMBER_ENTRY_BYTES; }
    std::uint64_t nextposition() const { return dataposition() + entry.size; }
};

// Reads member entries through a window of the file, so that a walk over many
// small members takes a few reads instead of a seek and a read per member.
struct EntryWindow {
    std::uint8_t bytes[32768];
    std::uint64_t start = 0;
    std::uint32_t length = 0;
};

// Reads the entry at position; complete is false when fewer than 19 bytes came.
int readmemberentry(FileHandle library, std::uint64_t position, MemberEntry& entry, bool& complete,
                    EntryWindow& window);

// Walks the members from offset 21: visit(const MemberInfo&) is called for
// every entry read in full, and returns false to stop early. The walk ends at
// the first entry that cannot be read in full. Returns a DOS error code;
// endposition is the position of the entry that ended the walk (or of the
// member visit stopped at). The walk always ends: every step moves on by at
// least 19 bytes, and no entry is read past the file's length (a device such
// as /dev/zero never comes up short). The visit may not write to the library.
template <class Visit>
int walkmembers(FileHandle library, std::int32_t seed, Visit&& visit, std::uint64_t* endposition = nullptr) {
    EntryWindow window;
    MemberInfo member;
    member.entryposition = LIBRARY_HEADER_BYTES;
    std::uint64_t length = 0;
    int code = filelength(library, length);
    for (;;) {
        bool complete = false;
        if (code == DOS_OK && member.entryposition + MEMBER_ENTRY_BYTES <= length)
            code = readmemberentry(library, member.entryposition, member.entry, complete, window);
        if (code != DOS_OK || !complete) {
            if (endposition) *endposition = member.entryposition;
            return code;
        }
        member.name = unscramblename(member.entry, seed);
        if (!visit(static_cast<const MemberInfo&>(member))) {
            if (endposition) *endposition = member.entryposition;
            return DOS_OK;
        }
        member.entryposition = member.nextposition();
    }
}
#endif
