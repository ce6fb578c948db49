#include "formats/library.h"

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

std::string uppercase(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return result;
}

std::string unscramblename(const MemberEntry& entry, std::int32_t seed) {
    int length = std::min<int>(entry.namelength, MEMBER_NAME_MAX);
    std::string name(static_cast<std::size_t>(length), '\0');
    std::int32_t scramblestate = seed;
    for (int i = 0; i < length; ++i)
        name[i] = static_cast<char>(static_cast<std::uint8_t>(entry.name[i] - scrambleoffset(scramblestate)));
    return uppercase(name);
}

void scramblename(MemberEntry& entry, std::string_view name, std::int32_t seed) {
    std::size_t length = std::min<std::size_t>(name.size(), MEMBER_NAME_MAX);
    entry.namelength = static_cast<std::uint8_t>(length);
    std::fill(entry.name, entry.name + MEMBER_NAME_MAX, 0);
    std::int32_t scramblestate = seed;
    for (std::size_t i = 0; i < length; ++i)
        entry.name[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(name[i]) + scrambleoffset(scramblestate));
}

void scramblepassword(std::uint8_t (&stored)[PASSWORD_LENGTH], std::string_view password, std::int32_t seed) {
    std::string clear = uppercase(password.substr(0, std::min<std::size_t>(password.size(), PASSWORD_LENGTH)));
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

int readlibraryheader(FileHandle library, LibraryHeader& header, bool& complete) {
    std::uint8_t raw[LIBRARY_HEADER_BYTES] = {};
    std::uint32_t got = 0;
    int code = fileseek(library, 0);
    if (code == DOS_OK) code = fileread(library, raw, sizeof raw, got);
    complete = code == DOS_OK && got == sizeof raw;
    decodeheader(raw, header);
    return code;
}

int writelibraryheader(FileHandle library, const LibraryHeader& header, bool& complete) {
    std::uint8_t raw[LIBRARY_HEADER_BYTES];
    encodeheader(header, raw);
    std::uint32_t put = 0;
    int code = fileseek(library, 0);
    if (code == DOS_OK) code = filewrite(library, raw, sizeof raw, put);
    complete = code == DOS_OK && put == sizeof raw;
    return code;
}

int readmemberentry(FileHandle library, std::uint64_t position, MemberEntry& entry, bool& complete,
                    EntryWindow& window) {
    complete = false;
    bool inwindow = position >= window.start && position - window.start + MEMBER_ENTRY_BYTES <= window.length;
    if (!inwindow) {
        window.start = position;
        window.length = 0;
        int code = fileseek(library, position);
        if (code == DOS_OK) code = fileread(library, window.bytes, sizeof window.bytes, window.length);
        if (code != DOS_OK) {
            window.length = 0;
            return code;
        }
        if (window.length < MEMBER_ENTRY_BYTES) return DOS_OK;
    }
    std::uint8_t raw[MEMBER_ENTRY_BYTES];
    std::copy_n(window.bytes + (position - window.start), MEMBER_ENTRY_BYTES, raw);
    decodeentry(raw, entry);
    complete = true;
    return DOS_OK;
}
