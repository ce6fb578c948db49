/*
 * Builds a whole library in memory: the encoded header first, then for each member its encoded
 * entry followed at once by its data, in the order given.
 */
#pragma once
// Library files built byte by byte, for tests of the member reader.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/library.h"

inline std::vector<std::uint8_t> handlibrary(std::int32_t seed, const std::string& password,
                                             const std::vector<std::pair<std::string, std::string>>& members) {
    LibraryHeader header;
    header.seed = seed;
    scramblepassword(header.password, password, seed);
    std::uint8_t raw[LIBRARY_HEADER_BYTES];
    encodeheader(header, raw);
    std::vector<std::uint8_t> bytes(raw, raw + sizeof raw);
    for (const auto& [name, data] : members) {
        MemberEntry entry;
        // The name takes the same seed as the password and the header, the one seed a reader finds
        // in the file.
        scramblename(entry, name, seed);
        entry.size = static_cast<std::uint32_t>(data.size());
        std::uint8_t e[MEMBER_ENTRY_BYTES];
        encodeentry(entry, e);
        bytes.insert(bytes.end(), e, e + sizeof e);
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    return bytes;
}
