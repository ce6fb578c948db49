// What `qvg info` says about a file: its kind, its facts, its damage.
#include <algorithm>
#include <map>
#include <string>

#include "formats/font.h"
#include "formats/listing.h"
#include "platform/pc/video/dacpixels.h"
#include "qvg/render/layouts.h"
#include "qvg/render/render.h"
#include "qvg/render/renderkinds.h"
#include "qvg/render/sizetext.h"
#include "qvg/toolkit/blocks.h"
#include "qvg/render/spriteload.h"

using namespace qvg::formats;
using namespace qvg::platform;

namespace {

using Lines = std::vector<std::string>;

// Pixels promised by a header against the bytes there.
void pixelfacts(Lines& lines, std::size_t length, std::size_t at, int width, int height) {
    // Both sides are widened before the multiplication, because 65535 x 65535 does not fit in an
    // int.
    const std::size_t wanted = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The test keeps the unsigned subtraction from wrapping when the file ends inside its header.
    // For a 10 x 10 block of 90 bytes with a 4-byte header, 86 pixels are present and 14 of 100
    // are missing.
    const std::size_t present = length > at ? length - at : 0;
    if (present < wanted)
        lines.push_back("damaged: " + std::to_string(wanted - present) + " of " + std::to_string(wanted) +
                        " pixels missing (shown as colour 0)");
    else if (present > wanted)
        lines.push_back("damaged: " + std::to_string(present - wanted) + " bytes after the pixels");
    // A zero side makes wanted 0, so nothing can count as missing above; without this line an
    // empty picture with no bytes after its header would pass as whole.
    if (width == 0 || height == 0) lines.push_back("damaged: no pixels (" + sizetext(width, height) + ")");
}

// The size line is written even when the header is cut short; the damage line after it tells the
// reader why that size may mean little.
void blockfacts(Lines& lines, const std::uint8_t* bytes, std::size_t length) {
    const BlockSize size = blocksizein(bytes, length);
    const int width = size.width, height = size.height;
    lines.push_back("block: " + sizetext(width, height) + " pixels");
    if (length < BLOCK_HEADER_BYTES) lines.push_back("damaged: shorter than the 4-byte size header");
    pixelfacts(lines, length, BLOCK_HEADER_BYTES, width, height);
    // Has no "damaged:" prefix on purpose of the exit status: a block larger than the screen is a
    // fact about it and does not turn the status to 2.
    if (width > BLOCK_MAX_WIDTH || height > BLOCK_MAX_HEIGHT) lines.push_back("larger than the 320 x 200 screen");
}

void celfacts(Lines& lines, const std::uint8_t* bytes, std::size_t length) {
    const int width = wordat(bytes, length, CEL_WIDTH_OFFSET), height = wordat(bytes, length, CEL_HEIGHT_OFFSET);
    lines.push_back("CEL picture: " + sizetext(width, height) + " pixels, in its own palette");
    // Told without the damage prefix. --as cel can send any bytes here, and the size and pixel
    // checks still run on them.
    if (wordat(bytes, length, 0) != CEL_MAGIC) lines.push_back("no CEL magic word");
    if (length < CEL_PIXELS_OFFSET) lines.push_back("damaged: shorter than the header and palette (800 bytes)");
    pixelfacts(lines, length, CEL_PIXELS_OFFSET, width, height);
}

void palettefacts(Lines& lines, const std::uint8_t* bytes, std::size_t length) {
    lines.push_back("palette: 256 colours of red, green and blue, 0 to 63");
    if (length != PALETTE_BYTES)
        lines.push_back("damaged: " + std::to_string(length) + " bytes, not 768");
    // min keeps the count inside a short file and, in a long one, away from the bytes after the
    // 768 of the palette.
    const auto high = std::count_if(bytes, bytes + std::min(length, PALETTE_BYTES), [](std::uint8_t v) { return v > 63; });
    if (high > 0) lines.push_back("damaged: " + std::to_string(high) + " values above 63 (shown as 63)");
    // Every entry, so that a program can pick its colours by number.
    static const char HEX[] = "0123456789ABCDEF";
    // Asks for the entry's third byte, so a short file lists whole entries only: 100 bytes give
    // entries 0 to 32, as entry 33 would need byte 101.
    for (std::size_t entry = 0; entry < 256 && entry * 3 + 2 < length; ++entry) {
        std::string line = "colour " + std::to_string(entry) + ":";
        // Built beside line, because all three 6-bit values are printed before the colour they
        // show.
        std::string hex = " #";
        for (int c = 0; c < 3; ++c) {
            // Clamped as the damage line above promises, which also keeps the input of dac6to8
            // within 6 bits.
            const int value = std::min<int>(bytes[entry * 3 + c], 63);
            (line += ' ') += std::to_string(value);
            const int eight = dac6to8(static_cast<std::uint8_t>(value));
            hex += HEX[eight >> 4];
            hex += HEX[eight & 15];
        }
        lines.push_back(line + hex);
    }
}

// Codes as ranges: "32-126", "1, 3, 5-9".
std::string coderanges(const std::vector<int>& codes) {
    std::string text;
    // The codes must be ascending and without repeats. j moves to the last code of the unbroken
    // run that starts at i, and the next run starts after it: 1, 3, 5, 6, 7 gives "1, 3, 5-7".
    for (std::size_t i = 0; i < codes.size();) {
        std::size_t j = i;
        while (j + 1 < codes.size() && codes[j + 1] == codes[j] + 1) ++j;
        if (!text.empty()) text += ", ";
        text += std::to_string(codes[i]);
        if (j > i) (text += '-') += std::to_string(codes[j]);
        i = j + 1;
    }
    return text;
}

void fontfacts(Lines& lines, const std::uint8_t* bytes, std::size_t length) {
    const FontImage font{bytes, length};
    lines.push_back("font: " + std::to_string(length) + " bytes");
    // Keyed by width, then height, so the size lines come out in that order. Codes are added in
    // ascending order, which coderanges relies on.
    std::map<std::pair<int, int>, std::vector<int>> bysize;
    std::vector<int> broken, toolarge;
    for (int code = 0; code < FONT_GLYPHS; ++code) {
        GlyphView glyph;
        if (!fontglyph(font, code, glyph)) {
            // A glyph that cannot be read has no size to be grouped by, so its code appears in the
            // damage line alone.
            broken.push_back(code);
            continue;
        }
        bysize[{glyph.width, glyph.height}].push_back(code);
        // An oversized glyph stays in its size group too, so its code is listed twice: once as a
        // fact and once as damage.
        if (glyph.width > GLYPH_MAX_SIZE || glyph.height > GLYPH_MAX_SIZE) toolarge.push_back(code);
    }
    for (const auto& [size, codes] : bysize)
        lines.push_back("glyphs " + sizetext(size.first, size.second) + ": codes " + coderanges(codes));
    if (length > FONT_MAX_BYTES) lines.push_back("damaged: more than 65,535 bytes");
    if (!broken.empty()) lines.push_back("damaged: glyphs outside the file: codes " + coderanges(broken));
    if (!toolarge.empty())
        lines.push_back("damaged: glyphs larger than 64 x 64 (shown cut): codes " + coderanges(toolarge));
}

void spritefacts(Lines& lines, const std::uint8_t* bytes, std::size_t length) {
    const SpriteLoad loaded(bytes, length);
    int used = 0;
    // Adds up the file length that the slots explain, to be compared with the real length at the
    // end: the start of the records, two bytes for each slot and the block bytes of those in use.
    std::size_t expected = SPRITE_RECORDS_AT;
    // Held back until the loop has counted the slots, because the line with the count goes first.
    Lines slots;
    for (int slot = 1; slot < SPRITE_SLOTS; ++slot) {
        // Counted before the test for use, since an unused slot takes its two bytes as well: slots
        // 1 to 199 make 398 bytes even in a set with no sprites.
        expected += 2;
        if (!loaded.inuse(slot)) continue;
        ++used;
        const int width = blockwidth(loaded.table[slot]), height = blockheight(loaded.table[slot]);
        expected += blockbytes(static_cast<std::size_t>(width), static_cast<std::size_t>(height));
        slots.push_back("slot " + std::to_string(slot) + ": " + sizetext(width, height));
    }
    // Without the magic, whatever the loop gathered is dropped and the damage line is the only one
    // shown.
    if (!loaded.loaded) {
        lines.push_back("damaged: no sprite file magic (\" Sprite File \" at offset 2)");
        return;
    }
    lines.push_back("sprite file: " + std::to_string(used) + " slots in use");
    lines.insert(lines.end(), slots.begin(), slots.end());
    if (length < expected)
        lines.push_back("damaged: ends " + std::to_string(expected - length) + " bytes early (missing pixels are 0)");
    else if (length > expected)
        lines.push_back("damaged or unusual: " + std::to_string(length - expected) +
                        " bytes the slots do not account for (sprites of impossible size are skipped)");
}

void libraryfacts(Lines& lines, const std::uint8_t* bytes, std::size_t length, std::string_view name,
                  std::string_view password) {
    const LibraryContents contents = readlibrary(bytes, length);
    // A library counts as locked when the empty password does not open it. The password given is
    // tested separately below, so the first line names the lock even to someone who can open it.
    bool locked = !passwordopens(contents.header.password, contents.header.seed, "");
    lines.push_back(std::string("library: ") + std::to_string(contents.members.size()) + " members, " +
                    (locked ? "with a password" : "no password"));
    // As HOARD, the members are listed only to whoever gives the password.
    if (!passwordopens(contents.header.password, contents.header.seed, password)) {
        lines.push_back(password.empty() ? "members not listed: give the library's password with --password"
                                         : "members not listed: wrong password");
        // Leaving here also skips the damage lines further down, some of which would give away
        // member names.
        return;
    }
    lines.push_back(listingheading(name));
    std::string line;
    for (const LibraryMember& member : contents.members) {
        listingline(line, member.name, member.status, member.size);
        lines.push_back(line);
    }
    // An empty library gets a line of its own in place of the rule and the totals.
    if (contents.members.empty()) {
        lines.push_back(std::string(LISTING_EMPTY));
    } else {
        lines.push_back(listingrule());
        lines.push_back(listingtotals(contents.members.size(), name, length));
    }
    if (!contents.headercomplete) lines.push_back("damaged: shorter than the 21-byte header");
    if (contents.header.mark[0] != 1 || contents.header.mark[1] != 0)
        lines.push_back("unusual: the first two bytes are " + std::to_string(contents.header.mark[0]) + " " +
                        std::to_string(contents.header.mark[1]) + ", not 1 0");
    // Compares the size recorded for each member with the bytes the file really holds for it, and
    // gives every member cut short its own line.
    for (const LibraryMember& member : contents.members)
        if (member.present < member.size)
            lines.push_back("damaged: " + cutshortmessage(member.name, member.present, member.size));
    // walkend is where the walk over the members stopped, so a 500-byte library with walkend 480
    // has 20 bytes that belong to none. A header cut short is left out, having its own line above.
    if (contents.headercomplete && contents.walkend < length)
        lines.push_back("damaged: " + std::to_string(length - contents.walkend) +
                        " bytes after the last member that are no whole member entry");
}

}  // namespace

// Hands the bytes to the one function that knows the kind, which appends its facts and damage to
// lines. Lines that begin "damaged:" decide the exit status of qvg info, so a new check must
// choose its prefix with that in mind.
std::vector<std::string> describefile(const std::uint8_t* bytes, std::size_t length, FileKind kind,
                                      std::string_view name, std::string_view password) {
    const std::uint8_t none = 0;
    // An empty vector may give a null pointer. Pointing at a real byte with length 0 lets the
    // functions below do pointer arithmetic without a null test of their own.
    if (!bytes) bytes = &none, length = 0;
    // A kind forced by --as or already detected stands; only an unknown one is looked up again,
    // this time with the file's name as well.
    if (kind == FileKind::unknown) kind = detectkind(bytes, length, name);
    Lines lines;
    switch (kind) {
        case FileKind::sprites: spritefacts(lines, bytes, length); break;
        case FileKind::font: fontfacts(lines, bytes, length); break;
        case FileKind::block: blockfacts(lines, bytes, length); break;
        case FileKind::palette: palettefacts(lines, bytes, length); break;
        case FileKind::cel: celfacts(lines, bytes, length); break;
        case FileKind::sound: soundfacts(lines, bytes, length); break;
        case FileKind::music: musicfacts(lines, bytes, length, name); break;
        case FileKind::library: libraryfacts(lines, bytes, length, name, password); break;
        // Reached when the second detection finds nothing either. The line does not count as
        // damage, so the exit status is not raised.
        case FileKind::unknown:
            lines.push_back("unknown: " + std::to_string(length) + " bytes that are no file qvg knows");
            break;
    }
    return lines;
}
