#pragma once
// Where a toolkit load reads from: with a library set (setlibfile), its member
// of the given name; otherwise the loose file of that name.
#include <cstdint>

#include "toolkit/spritesource.h"

namespace qvg::toolkit {

struct LoadSource {
    SpriteSource bytes;
    std::uint64_t size = 0;  // the member's recorded size, or the file's length
    std::uint64_t present = 0;  // of those, the bytes the file holds (fewer for a member cut short)
    bool member = false;
};

// LOAD_OK with source ready to read, or the failure's code. The library's
// failures (library, member, password) are fatal as openlibmember has them; a
// loose file that cannot be opened never is: LOAD_NO_FILE with "Cannot open
// KIND file: NAME". Close it with closeloadsource.
int openloadsource(const char* name, const char* kind, LoadSource& source);
void closeloadsource(LoadSource& source);

// Reads exactly count bytes, or records LOAD_CUT_SHORT ("The KIND file is cut
// short: NAME") or, when a read failed, LOAD_READ_ERROR, and returns false.
bool readloadsource(LoadSource& source, void* out, std::uint32_t count, const char* kind, const char* name);

}  // namespace qvg::toolkit
