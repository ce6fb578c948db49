// Naming and recognising the kinds of file qvg shows.
#include <algorithm>
#include <cstring>

#include "formats/font.h"
#include "formats/soundfile.h"
#include "formats/libraryentries.h"
#include "qvg/render/layouts.h"
#include "qvg/render/render.h"
#include "qvg/render/renderkinds.h"
#include "toolkit/blocks.h"

namespace {

// Both directions of naming walk this one table, so a kind added here gets its name for printing
// and for --as together. FileKind::unknown has no row: kindname falls through to its own
// "unknown", and kindfromname refuses that word.
struct KindName {
    FileKind kind;
    const char* name;
};
constexpr KindName KIND_NAMES[] = {{FileKind::sprites, "sprites"}, {FileKind::font, "font"},
                                   {FileKind::block, "block"},     {FileKind::palette, "palette"},
                                   {FileKind::cel, "cel"},         {FileKind::library, "library"},
                                   {FileKind::sound, "sound"},     {FileKind::music, "music"}};

// The length is tested first, so a file too short to hold the whole magic is refused before a byte
// of it is compared.
bool spritemagic(const std::uint8_t* bytes, std::size_t length) {
    return length >= SPRITE_MAGIC_AT + SPRITE_MAGIC_LENGTH && spritemagicmatches(bytes + SPRITE_MAGIC_AT);
}

bool fontmagic(const std::uint8_t* bytes, std::size_t length) {
    return length >= FONT_MAGIC_BYTES && std::memcmp(bytes, FONT_MAGIC.data(), FONT_MAGIC_BYTES) == 0;
}

bool palettelayout(const std::uint8_t* bytes, std::size_t length) {
    // The exact length comes first and bounds the scan. One value of 64 or more rules the file
    // out, since DAC values have six bits.
    return length == PALETTE_BYTES && std::all_of(bytes, bytes + length, [](std::uint8_t v) { return v <= 63; });
}

// Exactly the pixels the header promises after it.
bool sized(const std::uint8_t* bytes, std::size_t length, std::size_t header, std::size_t sizeat) {
    // Without this the subtraction below could wrap round for a file shorter than its header.
    if (length <= header) return false;
    std::size_t width = wordat(bytes, length, sizeat), height = wordat(bytes, length, sizeat + 2);
    // Equality is wanted both ways: 320 x 200 needs exactly 64000 bytes after the header, and one
    // more or fewer fails. Both factors come from 16-bit words, so the product cannot overflow.
    return width > 0 && height > 0 && length - header == width * height;
}

// A library whose walk ends at its end; with damaged, also one whose walk
// ends in a last member cut short or in stray bytes, after whole member names.
bool librarylayout(const std::uint8_t* bytes, std::size_t length, bool damaged) {
    if (length < LIBRARY_HEADER_BYTES || bytes[0] != 1 || bytes[1] != 0) return false;
    std::uint64_t end = 0;  // the seed changes names only, never where the walk ends
    std::size_t members = 0;
    bool names = true;
    walkmembersinmemory(bytes, length, 0, [&](const MemberInfo& member) {
        ++members;
        names = names && member.entry.namelength >= 1 && member.entry.namelength <= MEMBER_NAME_MAX;
        return true;
    }, &end);
    // In the exact case the names are not looked at. In the damaged case at least one member must
    // have been walked, and a single name of bad length spoils them all, because names never turns
    // true again.
    return end == length || (damaged && members > 0 && names);
}

}  // namespace

const char* kindname(FileKind kind) {
    for (const KindName& k : KIND_NAMES)
        if (k.kind == kind) return k.name;
    return "unknown";
}

bool kindfromname(std::string_view name, FileKind& kind) {
    // Both sides are put in upper case before comparing, so "Font" and "FONT" match alike. When
    // nothing matches, kind keeps the value the caller gave it.
    const std::string given = uppercase(name);
    for (const KindName& k : KIND_NAMES) {
        if (given == uppercase(k.name)) {
            kind = k.kind;
            return true;
        }
    }
    // The singular is taken too, though kindname answers only with the table's plural.
    if (given == "SPRITE") {
        kind = FileKind::sprites;
        return true;
    }
    return false;
}

FileKind detectkind(const std::uint8_t* bytes, std::size_t length, std::string_view name) {
    if (!bytes) return FileKind::unknown;
    // The order decides when bytes fit several kinds: magic first, then exact layouts, then looser
    // guesses. A test moved up can claim files that a later one now gets.
    if (fontmagic(bytes, length)) return FileKind::font;
    if (spritemagic(bytes, length)) return FileKind::sprites;
    if (length >= CEL_PIXELS_OFFSET && wordat(bytes, length, 0) == CEL_MAGIC) return FileKind::cel;
    if (SoundFormat format; soundformat(bytes, length, format)) return FileKind::sound;
    if (palettelayout(bytes, length)) return FileKind::palette;
    if (librarylayout(bytes, length, false)) return FileKind::library;
    if (sized(bytes, length, BLOCK_HEADER_BYTES, 0)) return FileKind::block;
    if (sized(bytes, length, CEL_PIXELS_OFFSET, CEL_WIDTH_OFFSET)) return FileKind::cel;
    // The loose library test waits until the exact sizes have failed, so a block or CEL picture of
    // the right size is not taken for a broken library.
    if (librarylayout(bytes, length, true)) return FileKind::library;  // damaged
    // This opens the bytes as a track, and it is the one test that looks at the name.
    if (musicknown(bytes, length, name)) return FileKind::music;
    return FileKind::unknown;
}
