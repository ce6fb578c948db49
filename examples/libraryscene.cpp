// The library scene: sprites out of one member of a protected library through
// loadspritefile, a font out of another through lib2buf, scenery drawn with
// the primitives and captured as blocks.
#include "examples/libraryscene.h"

#include <cmath>
#include <numbers>

#include "qvg/platform/dos/heap.h"
#include "qvg/toolkit/graphics.h"
#include "qvg/toolkit/library.h"
#include "qvg/toolkit/text.h"

using namespace qvg::formats;

namespace {

using i16 = std::int16_t;

// The scene's own colours, high in the palette, out of the sprites' way.
enum : std::uint8_t {
    BARK = 143,
    // Each ramp takes 16 entries, so the next name must start 16 higher; code below adds 0 to 15
    // to these bases.
    STONE = 144,   // ramps of 16, dark to light
    LEAF = 160,
    BRICK = 176,
    PETAL = 192,
    GLASS = 208,
    SKY = 224,     // deep blue at the top to pale blue at the horizon
    GRASS = 240,
    GRASSDARK,
    INK = SCENE_INK,
    SHADOW,
    GOLD,
    SUN,
    CLOUD,
    CLOUDSHADE,
    BUTTONLIGHT = SCENE_BUTTONLIGHT,  // the colours drawbutton takes
    BUTTONFACE = SCENE_BUTTONFACE,
    BUTTONDARK = SCENE_BUTTONDARK,
};
// INK comes from the header while its neighbours are counted here. If SCENE_INK moved to 241, it
// would share an entry with GRASSDARK.
static_assert(GRASSDARK + 1 == INK, "the scene's colours follow one another");

// Fills 16 entries from first, adding the step to each component every time: STONE runs from (16,
// 14, 12) to (61, 59, 57).
void ramp(int first, int r, int g, int b, int dr, int dg, int db, Palette& palette) {
    for (int i = 0; i < 16; ++i)
        putrgb(static_cast<i16>(first + i), static_cast<i16>(r + i * dr), static_cast<i16>(g + i * dg),
               static_cast<i16>(b + i * db), palette);
}

// Overwrites the scene's entries in the palette the sprite file filled, then sends all 256 to the
// screen, so the sprites keep their colours below BARK.
void scenecolours(Palette& palette) {
    putrgb(BARK, 30, 18, 8, palette);
    ramp(STONE, 16, 14, 12, 3, 3, 3, palette);
    ramp(LEAF, 2, 12, 4, 1, 3, 1, palette);
    ramp(BRICK, 20, 4, 4, 3, 1, 1, palette);
    ramp(PETAL, 30, 24, 2, 2, 2, 1, palette);
    ramp(GLASS, 4, 8, 20, 2, 3, 3, palette);
    ramp(SKY, 4, 10, 28, 2, 2, 2, palette);
    putrgb(GRASS, 14, 40, 12, palette);
    putrgb(GRASSDARK, 8, 28, 8, palette);
    putrgb(INK, 6, 8, 22, palette);
    putrgb(SHADOW, 20, 20, 26, palette);
    putrgb(GOLD, 63, 50, 10, palette);
    putrgb(SUN, 63, 60, 36, palette);
    putrgb(CLOUD, 60, 61, 63, palette);
    putrgb(CLOUDSHADE, 48, 52, 60, palette);
    putrgb(BUTTONLIGHT, 58, 58, 60, palette);
    putrgb(BUTTONFACE, 44, 45, 50, palette);
    putrgb(BUTTONDARK, 22, 22, 28, palette);
    setdacrange(0, 255, palette.data());
}

void disc(int cx, int cy, int r, std::uint8_t colour) {
    setdrawcolor(colour);
    for (int y = -r; y <= r; ++y) {
        // Half the chord at this row, rounded down: for r = 9 and y = 5, sqrt(56) gives 7, a line
        // of 15 pixels.
        auto half = static_cast<int>(std::sqrt(static_cast<double>(r * r - y * y)));
        drawline(static_cast<i16>(cx - half), static_cast<i16>(cy + y), static_cast<i16>(cx + half), static_cast<i16>(cy + y));
    }
}

// A disc lit from the top left, in the 16 shades from base.
void shadeddisc(int cx, int cy, int r, std::uint8_t base) {
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) {
            if (x * x + y * y > r * r) continue;
            // Light is 1 at the highlight, 0.4 r left of and above the centre, and falls to 0 at a
            // distance of 1.6 r. The centre gets about 0.65, shade 10 of 15; the far edge at the
            // bottom right gets shade 0. A radius of 0 would divide by zero.
            double light = 1.0 - std::hypot(x + r * 0.4, y + r * 0.4) / (1.6 * r);
            setdrawcolor(base + static_cast<int>(std::lround(std::fmax(0.0, light) * 15)));
            plot(static_cast<i16>(cx + x), static_cast<i16>(cy + y));
        }
}

void cloud(int x, int y) {
    const int puffs[][3] = {{0, 6, 8}, {12, 0, 11}, {26, 4, 9}, {38, 8, 7}};
    // All the shaded puffs, 2 pixels lower, come before any light one, so no shadow falls across a
    // neighbouring puff.
    for (const auto& p : puffs) disc(x + p[0], y + p[1] + 2, p[2], CLOUDSHADE);
    for (const auto& p : puffs) disc(x + p[0], y + p[1], p[2], CLOUD);
}

void drawtree(int w, int h) {
    setdrawcolor(BARK);
    fillrect(static_cast<i16>(w / 2 - 2), static_cast<i16>(h - 8), static_cast<i16>(w / 2 + 2), static_cast<i16>(h - 1));
    for (int y = 0; y < h - 8; ++y) {
        // The first term widens over 12 rows and starts again, which makes the tiers; the second
        // widens the whole tree towards its foot. At 30 by 48, row 11 has half = 12 + 1 = 13 and
        // row 12 drops back to 3 + 1 = 4.
        int half = (y % 12 + 4) * w / 36 + y * w / (4 * h);
        // Each tier is lightest at its tip and darkens downwards, from LEAF + 15 to LEAF + 4.
        setdrawcolor(LEAF + 15 - y % 12);
        drawline(static_cast<i16>(w / 2 - half), static_cast<i16>(y), static_cast<i16>(w / 2 + half), static_cast<i16>(y));
    }
}

void drawhouse() {
    setdrawcolor(STONE + 12);
    fillrect(2, 14, 33, 35);
    for (int y = 0; y < 14; ++y) {
        setdrawcolor(BRICK + 6 + y / 2);
        // The roof gains a pixel on each side per row, from 8 wide at the top to 34 at row 13, one
        // past the walls on either side.
        drawline(static_cast<i16>(14 - y), static_cast<i16>(y), static_cast<i16>(21 + y), static_cast<i16>(y));
    }
    setdrawcolor(BARK);
    fillrect(14, 22, 21, 35);
    setdrawcolor(PETAL + 14);
    fillrect(5, 18, 11, 24);
    fillrect(25, 18, 31, 24);
}

// Five round petals about a centre, on a stem with one leaf.
void drawflower() {
    setdrawcolor(LEAF + 6);
    fillrect(11, 14, 12, 33);
    for (int i = 0; i < 5; ++i) {
        setdrawcolor(LEAF + 10 - i);
        drawline(static_cast<i16>(13 + i), static_cast<i16>(27 - i), static_cast<i16>(17 + i / 2), static_cast<i16>(27 - i));
    }
    for (int petal = 0; petal < 5; ++petal) {
        // Petals stand 72 degrees apart starting straight up, as y grows downwards: petal 0 is
        // centred at (11, 5), petal 1 at (17, 9).
        double angle = petal * 2 * std::numbers::pi / 5 - std::numbers::pi / 2;
        int cx = 11 + static_cast<int>(std::lround(6 * std::cos(angle)));
        int cy = 11 + static_cast<int>(std::lround(6 * std::sin(angle)));
        for (int y = -5; y <= 5; ++y)
            for (int x = -5; x <= 5; ++x)
                if (x * x + y * y <= 20) {
                    // Shades fall from PETAL + 15 in a petal's middle to PETAL + 9 at its rim,
                    // where 20 / 3 is 6.
                    setdrawcolor(PETAL + 15 - (x * x + y * y) / 3);
                    plot(static_cast<i16>(cx + x), static_cast<i16>(cy + y));
                }
    }
    // Drawn last, to cover the inner ends of the petals.
    shadeddisc(11, 11, 3, BRICK);
}

// Draws a piece of scenery at the top-left corner and takes it as a block.
template <class Draw>
Block* scenery(int w, int h, Draw draw) {
    // Wipes the whole screen, so pieces must be made before the scene itself is drawn. Pixels that
    // draw leaves alone are captured as colour 0. The caller owns the block returned.
    clearscreen(0);
    draw();
    return newblock(0, 0, static_cast<i16>(w - 1), static_cast<i16>(h - 1));
}

void centredtext(int left, int right, int y, const char* text, const FontImage* font) {
    long width = textwidth(text, font);
    // Both edges are inclusive, hence the + 1: between 8 and 311 a text 100 wide starts at 110 and
    // leaves 102 pixels on each side.
    drawtext(static_cast<i16>((left + right + 1 - width) / 2), static_cast<i16>(y), text, font);
}

void button(int x1, int y1, int x2, int y2, const char* label) {
    drawbutton(static_cast<i16>(x1), static_cast<i16>(y1), static_cast<i16>(x2), static_cast<i16>(y2));
    textforecolor(INK);
    texttransparency(0);
    // The - 6 centres letters 8 rows high: for 175 to 190 the text starts at 179, with 4 rows free
    // above and below.
    centredtext(x1, x2, (y1 + y2 - 6) / 2, label, nullptr);
}

// The word in the sprites of its letters (slot = character code + 1, as a
// glyph sprite file holds them), centred on x, standing on baseline.
void spriteword(const char* word, int x, int baseline, const SpriteTable& sprites) {
    // spriteinuse is global while the table is passed in, so both must come from the same load. A
    // character with no sprite in use gives null and becomes a gap of 8 pixels.
    auto sprite = [&](char c) { return spriteinuse[c + 1] == 1 ? sprites[c + 1] : nullptr; };
    int width = 0;
    // This sum must match the advances in the drawing loop below, or the word is no longer
    // centred.
    for (const char* c = word; *c; ++c) width += sprite(*c) ? blockwidth(sprite(*c)) + 2 : 8;
    int at = x - width / 2;
    for (const char* c = word; *c; ++c) {
        const Block* letter = sprite(*c);
        if (!letter) {
            at += 8;
            continue;
        }
        drawblock(static_cast<i16>(at), static_cast<i16>(baseline - blockheight(letter)), letter, 1);
        at += blockwidth(letter) + 2;
    }
}

}  // namespace

void drawlibraryscene(const char* library, const char* password, const char* spritesname, const char* fontname,
                      LibraryScene& scene) {
    // The library and its password must be in place before the two loads below read from it.
    setlibfile(library);
    setlibpassword(password);
    graphicsmode();

    Palette& palette = scene.palette;
    SpriteTable& sprites = scene.sprites;
    loadspritefile(palette, spritesname, sprites);
    std::uint32_t fontsize = 0;
    // The font refers to these bytes rather than owning them, so the scene keeps the pointer until
    // releaselibraryscene frees it.
    scene.fontbytes = lib2buf(fontname, &fontsize);
    scene.font = FontImage{scene.fontbytes, fontsize};
    const FontImage& font = scene.font;
    // Has to follow loadspritefile, which fills the same palette and would otherwise replace the
    // scene's colours.
    scenecolours(palette);

    Block* tree = scenery(30, 48, [] { drawtree(30, 48); });
    Block* small = scenery(24, 38, [] { drawtree(24, 38); });
    Block* house = scenery(36, 36, drawhouse);
    Block* ball = scenery(21, 21, [] { shadeddisc(10, 10, 10, BRICK); });
    Block* flower = scenery(23, 34, drawflower);
    Block* marble = scenery(17, 17, [] { shadeddisc(8, 8, 8, GLASS); });

    // Sky in bands down to the horizon, the sun, clouds, rolling grass.
    for (int band = 0; band < 16; ++band) {
        setdrawcolor(SKY + band);
        // The 16 bands reach row 159, well below the lowest grass top, so no gap shows at the
        // horizon.
        fillrect(0, static_cast<i16>(band * 10), 319, static_cast<i16>(band * 10 + 9));
    }
    disc(276, 74, 14, GOLD);
    // Smaller and 2 pixels up and left, so the gold rim is thickest at the bottom right.
    disc(274, 72, 9, SUN);
    cloud(30, 94);
    cloud(188, 104);
    for (int x = 0; x < 320; ++x) {
        // The two waves add up to at most 8 either way, so top stays within 130 to 146.
        int top = 138 + static_cast<int>(5 * std::sin(x / 23.0) + 3 * std::sin(x / 9.0));
        setdrawcolor(GRASSDARK);
        drawline(static_cast<i16>(x), static_cast<i16>(top), static_cast<i16>(x), 199);
        // Three light pixels over the dark column make the lit edge of the grass.
        setdrawcolor(GRASS);
        drawline(static_cast<i16>(x), static_cast<i16>(top), static_cast<i16>(x), static_cast<i16>(top + 2));
    }

    // Title panel: the loaded font, and a line in the ROM set.
    drawbutton(8, 6, 311, 46);
    textforecolor(INK);
    texttransparency(0);
    centredtext(8, 311, 9, "Library Scene", &font);
    textforecolor(SHADOW);
    centredtext(8, 311, 36, "sprites and font out of SCENE.LIB", nullptr);

    // The library's sprites spell a word in the sky; the scenery stands on the grass.
    spriteword("HOARD", 160, 84, sprites);
    // Ownership of the blocks passes to the scene. The order must match centres below, and explore
    // takes its ball from index 1.
    scene.ground = {tree, ball, house, flower, marble, small};
    const int centres[] = {26, 80, 132, 186, 236, 292};
    for (int i = 0; i < 6; ++i)
        drawblock(static_cast<i16>(centres[i] - blockwidth(scene.ground[i]) / 2),
                  static_cast<i16>(150 - blockheight(scene.ground[i])), scene.ground[i], 1);

    textforecolor(BUTTONLIGHT);
    drawtext(10, 158, "password checked, members found", nullptr);
    drawbutton(4, 170, 315, 195);
    // Three buttons 91 pixels wide, 10 apart, on the panel drawn just before them.
    button(14, 175, 104, 190, "Load");
    button(115, 175, 205, 190, "Draw");
    button(216, 175, 306, 190, "Save");
}

// Call this once for each drawn scene: the pointers in ground are not cleared, and scene.font must
// not be used afterwards because its bytes are gone.
void releaselibraryscene(LibraryScene& scene) {
    for (Block* block : scene.ground) releaseblock(block);
    heapfree(scene.fontbytes);
    releasesprites(scene.sprites);
}
