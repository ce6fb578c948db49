// The conversion, step by step on the graphics screen: every sprite is drawn
// in the preview area and its glyph is read back pixel by pixel, so the font
// holds exactly what the screen showed (any non-zero colour index is a set bit).
#include "fontconv/glyphmill.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "fontconv/fontfile.h"
#include "formats/bytes.h"
#include "formats/font.h"
#include "platform/dos/dosfile.h"
#include "qvg/toolkit/blocks.h"
#include "qvg/toolkit/graphics.h"
#include "qvg/toolkit/text.h"

using namespace qvg::formats;
using namespace qvg::platform;

namespace {

constexpr char BANNER[] = "\n\nSprite to Font Converter: slots 1 to 128 become character codes 0 to 127";
constexpr char USAGE[] = "\nUsage:\n\nglyphmill spritefile.spr fontfile.vgf\n\n";
constexpr char TITLE[] = "QVG Sprite to Font Utility";
constexpr char SUBTITLE[] = "Sprite slots 1-128 to codes 0-127";

// The preview area; glyphs are read from its top-left 64 x 64 pixels.
constexpr std::int16_t PREVIEW_LEFT = 20;
constexpr std::int16_t PREVIEW_TOP = 50;
constexpr std::int16_t PREVIEW_RIGHT = 85;
constexpr std::int16_t PREVIEW_BOTTOM = 115;
constexpr std::int16_t PROGRESS_X = 10;
constexpr std::int16_t PROGRESS_Y = 140;

// The converter's state for the run.
Palette palette;
SpriteTable sprites;
std::uint32_t glyphoffsets[FONT_GLYPHS];
std::uint32_t headerposition;
std::uint32_t tableposition;
int bitcounter;
std::uint8_t accumulator;

// The sprite that becomes the glyph of code, or null for an empty slot.
const Block* spriteof(int code) {
    int slot = code + 1;
    return spriteinuse[slot] == 1 ? sprites[slot] : nullptr;
}

void glyphsize(int code, int& width, int& height) {
    const Block* sprite = spriteof(code);
    width = sprite ? std::min<int>(blockwidth(sprite), GLYPH_MAX_SIZE) : 0;
    height = sprite ? std::min<int>(blockheight(sprite), GLYPH_MAX_SIZE) : 0;
}

// The length of the font file the loaded sprites make.
std::size_t fontlength() {
    std::size_t length = FONT_FIRST_RECORD + FONT_TABLE_BYTES;
    for (int code = 0; code < FONT_GLYPHS; ++code) {
        int width = 0, height = 0;
        glyphsize(code, width, height);
        length += glyphrecordbytes(width, height);
    }
    return length;
}

void clearpreview() {
    setdrawcolor(0);
    fillrect(PREVIEW_LEFT, PREVIEW_TOP, PREVIEW_RIGHT, PREVIEW_BOTTOM);
}

void leavegraphics() {
    clearscreen(0);
    textmode();
}

// Draws the glyph of code in the preview area and writes its record, the
// rows packed most significant bit first into whole bytes.
bool writeglyph(int code) {
    glyphoffsets[code] = fontfileposition();
    int width = 0, height = 0;
    glyphsize(code, width, height);
    std::uint8_t record[glyphrecordbytes(GLYPH_MAX_SIZE, GLYPH_MAX_SIZE)];
    putle16(record, static_cast<std::uint16_t>(width));
    putle16(record + 2, static_cast<std::uint16_t>(height));
    std::size_t length = GLYPH_HEADER_BYTES;

    clearpreview();
    if (const Block* sprite = spriteof(code)) drawblock(PREVIEW_LEFT, PREVIEW_TOP, sprite, 1);
    const int bits = rowbits(width);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < bits; ++x) {
            --bitcounter;
            if (readpixel(static_cast<std::int16_t>(PREVIEW_LEFT + x), static_cast<std::int16_t>(PREVIEW_TOP + y)) != 0)
                accumulator = static_cast<std::uint8_t>(accumulator | (1u << bitcounter));
            if (bitcounter < 1) {
                record[length++] = accumulator;
                accumulator = 0;
                bitcounter = 8;
            }
        }
    }
    return fontfilewrite(record, static_cast<std::uint32_t>(length));
}

bool writetable() {
    std::uint8_t table[FONT_TABLE_BYTES];
    for (int code = 0; code < FONT_GLYPHS; ++code)
        putle16(table + 2 * code, static_cast<std::uint16_t>(glyphoffsets[code]));
    return fontfilewrite(table, sizeof table);
}

// Everything that goes into the open font file.
bool writefont() {
    if (!fontfilewrite(FONT_MAGIC.data(), FONT_MAGIC_BYTES)) return false;
    headerposition = fontfileposition();
    if (!fontfileword(16)) return false;  // replaced by the table offset at the end

    bitcounter = 8;
    accumulator = 0;
    textforecolor(1);
    drawtext(PROGRESS_X, PROGRESS_Y, "Creating Font File");
    for (int code = 0; code < FONT_GLYPHS; ++code)
        if (!writeglyph(code)) return false;

    tableposition = fontfileposition();
    textforecolor(1);
    texttransparency(2);  // opaque, so it covers the line before
    drawtext(PROGRESS_X, PROGRESS_Y, "Writing Char Table");
    return writetable() && fontfileseek(headerposition) && fontfileword(static_cast<std::uint16_t>(tableposition));
}

int cannotcreate() {
    std::fputs("Cannot create font file.\n", stderr);
    return 1;
}

}  // namespace

int glyphmill(int argc, const char* const* argv) {
    if (argc != 3) {
        std::fputs(BANNER, stdout);
        std::fputs(USAGE, stdout);
        std::fflush(stdout);
        return 1;
    }
    const char* spritefile = argv[1];
    const char* fontfile = argv[2];

    // A batch converter: no window flashes up unless QVG_DISPLAY asks for one.
    setdisplaydefault(0);
    graphicsmode();
    loadspritefile(palette, spritefile, sprites);
    clearscreen(0);
    putrgb(1, 63, 63, 63, palette);
    setdacrange(0, 255, palette.data());
    drawbutton(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
    clearpreview();
    textforecolor(1);
    texttransparency(0);
    drawtext(10, 4, TITLE);
    drawtext(10, 14, SUBTITLE);

    // 16-bit offsets cannot reach past FONT_MAX_BYTES: such a font is refused whole.
    const std::size_t length = fontlength();
    if (length > FONT_MAX_BYTES) {
        leavegraphics();
        std::fprintf(stderr, "Font too large: the sprites make %zu bytes, and a font file holds at most %zu.\n",
                     length, FONT_MAX_BYTES);
        return 1;
    }

    if (!fontfilecreate(fontfile)) return cannotcreate();
    if (!writefont()) {
        fontfilediscard();
        leavegraphics();
        std::fprintf(stderr, "Cannot write font file %s: write error or disk full.\n", fontfile);
        return 1;
    }
    bool placed = false;
    int code = fontfileplace(placed);
    if (code != DOS_OK && !placed) return cannotcreate();
    if (code != DOS_OK) {
        leavegraphics();
        std::fprintf(stderr, "Font file %s written, but the disk did not confirm it: %s.\n", fontfile,
                     dosmessage(code).c_str());
        return 2;
    }

    leavegraphics();
    return 0;
}
