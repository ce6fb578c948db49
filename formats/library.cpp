/*
 * Moves library headers and member entries between an open file and their decoded structs. Header
 * calls seek to 0 themselves, while entry reads go through the caller's EntryWindow, which must
 * stay with one file. Short transfers come back as complete false with DOS_OK, apart from real
 * error codes.
 */
#include "formats/library.h"

#include <algorithm>

using namespace qvg::platform;

namespace qvg::formats {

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
    // Testing position against start first keeps the unsigned subtraction from wrapping. A full
    // window of 32768 bytes at 21 serves positions 21 to 32770, since 32770 - 21 + 19 = 32768.
    bool inwindow = position >= window.start && position - window.start + MEMBER_ENTRY_BYTES <= window.length;
    if (!inwindow) {
        window.start = position;
        window.length = 0;
        int code = fileseek(library, position);
        if (code == DOS_OK) code = fileread(library, window.bytes, sizeof window.bytes, window.length);
        if (code != DOS_OK) {
            // An emptied window makes the next call read again.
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

}  // namespace qvg::formats
