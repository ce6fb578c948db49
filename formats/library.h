#pragma once
// Library files on disk: the header and the member walk over an open file.
// The layout itself is in libraryentries.h.
#include "formats/libraryentries.h"
#include "platform/dos/dosfile.h"

namespace qvg::formats {

// The header at the start of a library; complete is false when fewer than 21 bytes came.
int readlibraryheader(FileHandle library, LibraryHeader& header, bool& complete);
int writelibraryheader(FileHandle library, const LibraryHeader& header, bool& complete);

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

// Walks the members of the open library from offset 21, as walkentries
// describes, reading entries through a window. Returns a DOS error code. No
// entry is read past the file's length (a device such as /dev/zero never comes
// up short). The visit may not write to the library.
template <class Visit>
int walkmembers(FileHandle library, std::int32_t seed, Visit&& visit, std::uint64_t* endposition = nullptr) {
    EntryWindow window;
    std::uint64_t length = 0;
    int code = platform::filelength(library, length);
    auto readentry = [&](std::uint64_t position, MemberEntry& entry, bool& complete) {
        return readmemberentry(library, position, entry, complete, window);
    };
    return walkentries(length, code, seed, readentry, visit, endposition);
}

}  // namespace qvg::formats
