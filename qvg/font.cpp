// qvg font: a font file from a PNG grid, a console font or any font FreeType
// reads; and a font file back to a PNG grid.
#include <algorithm>
#include <cstring>
#include <utility>

#include "formats/font.h"
#include "qvg/files.h"
#include "qvg/import/fontgrid.h"
#include "qvg/import/ftfont.h"
#include "qvg/import/importing.h"
#include "qvg/import/psf.h"
#include "qvg/subcommands.h"

namespace {

constexpr char NAME[] = "font";

// The length is tested first, so a file shorter than the prefix is never read past its end.
bool startswith(const std::vector<std::uint8_t>& bytes, const void* prefix, std::size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), prefix, length) == 0;
}

// A set pixel is exactly the value 1 in a GlyphPicture. One such pixel in one glyph is enough.
bool hasink(const GlyphSet& glyphs) {
    for (const GlyphPicture& glyph : glyphs)
        if (std::find(glyph.pixels.begin(), glyph.pixels.end(), 1) != glyph.pixels.end()) return true;
    return false;
}

// Prints an error for the first option that does not apply and returns 1; 0 means none was given.
// Callers can therefore use the result directly as a condition.
int rejectoptions(const ParsedArgs& args, std::initializer_list<const char*> options, const char* kind) {
    for (const char* option : options)
        if (args.has(option)) return fail(NAME, std::string(option) + " does not apply to " + kind + " (see qvg help font)");
    return 0;
}

// A font without a single set pixel is refused: nothing was found to import.
int write(const std::string& in, const std::string& out, const GlyphSet& glyphs, const char* whenempty) {
    std::vector<std::uint8_t> font;
    std::string error;
    // Building the font comes first, so a glyph or font that does not fit is reported ahead of
    // missing ink. Both errors name the input, since the cause lies there and not in the output.
    if (!fontfromglyphs(glyphs, font, error)) return failfile(NAME, in, error);
    if (!hasink(glyphs)) return failfile(NAME, in, std::string("no glyph found: ") + whenempty);
    return saveoutputs(NAME, {{out, std::move(font)}});
}

// Options are checked before the PNG is decoded, so a wrong option is reported even when the
// picture is also bad.
int fromgrid(const std::string& in, const std::string& out, const std::vector<std::uint8_t>& bytes,
             const ParsedArgs& args) {
    if (rejectoptions(args, {"--size"}, "a PNG grid")) return 1;
    GridOptions options;
    if (!celloption(NAME, args, GLYPH_MAX_SIZE, options.cellwidth, options.cellheight)) return 1;
    // Without --spacing the default in GridOptions stands; 0 is a valid value, so has() is what
    // tells the two apart.
    if (args.has("--spacing") && !parsenumber(args.value("--spacing"), 0, GLYPH_MAX_SIZE, options.spacing))
        return fail(NAME, "--spacing takes a number from 0 to 64, not " + args.value("--spacing"));
    options.fixed = args.has("--fixed");
    PngPicture png;
    std::string error;
    if (!readpng(bytes.data(), bytes.size(), png, error)) return failfile(NAME, in, error);
    // The text that togrid stored in the PNG under the same key. It travels with the options, so
    // glyphsfromgrid can restore the recorded sizes.
    options.record = pngtext(png, GLYPH_RECORD_KEY);
    GlyphSet glyphs;
    if (!glyphsfromgrid(setpixels(png), png.width, png.height, options, glyphs, error)) return failfile(NAME, in, error);
    return write(in, out, glyphs,
                 "no cell holds a set pixel (in an indexed PNG a colour other than 0, else an opaque pixel lighter "
                 "than mid grey)");
}

int togrid(const std::string& in, const std::string& out, const std::vector<std::uint8_t>& bytes,
           const ParsedArgs& args) {
    // Spacing and fixed width shape glyphs while a grid is read. A font file already has its
    // widths, so only --cell makes sense here.
    if (rejectoptions(args, {"--size", "--spacing", "--fixed"}, "writing a grid")) return 1;
    int cellwidth = 0, cellheight = 0;
    if (!celloption(NAME, args, GLYPH_MAX_SIZE, cellwidth, cellheight)) return 1;
    IndexedPicture grid;
    std::string record, error;
    // drawgrid produces two things that belong together: the picture and the record of glyph sizes
    // that the pixels alone cannot give back.
    if (!drawgrid(fontimage(bytes), cellwidth, cellheight, grid, record, error)) return failfile(NAME, in, error);
    // The record must be stored under the key that fromgrid looks up, or the grid no longer
    // converts back to the same font file.
    return savepng(NAME, out, grid, GLYPH_RECORD_KEY, record);
}

// Tries a console font first, plain or unpacked, and leaves everything else to FreeType. Most
// option checks come after the kind is known, because which options apply depends on it.
int fromfont(const std::string& in, const std::string& out, const std::vector<std::uint8_t>& bytes,
             const ParsedArgs& args) {
    std::string error;
    // A gzip stream is unpacked once, within the bound of a console font, so
    // that a stream that unpacks without end is refused as such.
    std::vector<std::uint8_t> unpacked;
    const bool packed = isgzip(bytes.data(), bytes.size());
    if (packed && !gunzip(bytes.data(), bytes.size(), unpacked, error)) return failfile(NAME, in, error);
    // Refers to whichever buffer holds the plain bytes without copying it; both outlive the
    // reference.
    const std::vector<std::uint8_t>& plain = packed ? unpacked : bytes;
    if (ispsf(plain.data(), plain.size())) {
        ConsoleFont console;
        if (!readpsf(plain.data(), plain.size(), console, error)) return failfile(NAME, in, error);
        // Checked only after the font has been read, so a damaged console font is reported as
        // damaged and not as a wrong option. A console font has fixed bitmaps, so --size is
        // refused too.
        if (rejectoptions(args, {"--cell", "--spacing", "--fixed", "--size"}, "a console font")) return 1;
        return write(in, out, psfglyphs(console), "the console font has no ink for any of the codes 1 to 127");
    }
    // Anything else may be a font FreeType reads (a PCF may come gzip-compressed).
    int size = 0;
    // The lowest size allowed is 1, so a size still at 0 tells rasterisefont that none was given.
    if (args.has("--size") && !parsenumber(args.value("--size"), 1, GLYPH_MAX_SIZE, size))
        return fail(NAME, "--size takes a number of pixels from 1 to 64, not " + args.value("--size"));
    GlyphSet glyphs;
    // This takes the file's original bytes, not the unpacked ones, so a compressed font reaches
    // FreeType as it was stored.
    if (!rasterisefont(bytes.data(), bytes.size(), size, glyphs, error)) {
        // FONT_NOT_READ only says that FreeType did not recognise the data. As this is the last
        // kind tried, the message is replaced by one listing all that was looked for; other errors
        // keep their own words.
        if (error == FONT_NOT_READ)
            error = packed ? "gzip data that holds no console font nor a font FreeType reads"
                           : "not a PNG grid, font file, console font or font FreeType reads";
        return failfile(NAME, in, error);
    }
    // Left until the font has loaded, so that a file of some unknown kind is reported as such and
    // not as a font with a wrong option.
    if (rejectoptions(args, {"--cell", "--spacing", "--fixed"}, "a FreeType font")) return 1;
    return write(in, out, glyphs, "the font has no ink for any of the codes 1 to 127");
}

// Reads the whole input once, then picks the conversion by its first bytes; the file's extension
// plays no part.
int run(const Args& arguments) {
    ParsedArgs args;
    std::string error;
    if (!parseoptions(NAME, arguments, {{"--cell", "--spacing", "--size"}, {"--fixed"}}, args)) return 1;
    if (args.operands.size() != 2) return fail(NAME, "give an input and an output file (see qvg help font)");
    const std::string& in = args.operands[0];
    const std::string& out = args.operands[1];
    // At this point only a clash with the input can be judged: whether a .png output is right
    // depends on the kind of input, which is not yet known.
    if (!outputsapart(NAME, {in}, {out})) return 1;
    std::vector<std::uint8_t> bytes;
    if (!readwhole(in, bytes, error)) return failfile(NAME, in, error);
    // The second check has no inputs and serves only to refuse a .png name, because this direction
    // writes a font file.
    if (startslikepng(bytes.data(), bytes.size()))
        return outputsapart(NAME, {}, {out}, false) ? fromgrid(in, out, bytes, args) : 1;
    // A font file is turned into a PNG grid, so here a .png output is expected and the name check
    // is left out.
    if (startswith(bytes, FONT_MAGIC.data(), FONT_MAGIC_BYTES)) return togrid(in, out, bytes, args);
    // Whatever is neither a PNG nor a font file is tried as a console or FreeType font, which
    // gives the final error if it is none of these.
    return outputsapart(NAME, {}, {out}, false) ? fromfont(in, out, bytes, args) : 1;
}

}  // namespace

const Subcommand FONT_COMMAND = {
    NAME,
    "make a font file from a PNG grid or a font, or a PNG grid from a font file",
    "usage: qvg font GRID.png OUT.vgf [--cell WxH] [--spacing N] [--fixed]\n"
    "       qvg font CONSOLEFONT.psf[.gz] OUT.vgf\n"
    "       qvg font FONT.ttf|.otf|.pcf|.bdf OUT.vgf [--size PIXELS]\n"
    "       qvg font IN.vgf OUT.png [--cell WxH]\n"
    "\n"
    "The kind of input is found from its bytes.\n"
    "\n"
    "A PNG grid holds 16 x 8 cells for the codes 0 to 127, code C in column C % 16\n"
    "of row C / 16. Its set pixels are, in an indexed PNG, those of any colour but\n"
    "0, and otherwise the opaque ones lighter than mid grey. Each glyph is as high\n"
    "as the cell and as wide as its rightmost set column plus --spacing (the cell\n"
    "with --fixed). A blank cell is an empty glyph, but a blank space (code 32) is\n"
    "half a cell wide (a whole one with --fixed).\n"
    "\n"
    "A console font (PSF 1 or 2, plain or gzip-compressed) and any font FreeType\n"
    "reads (BDF, PCF, TrueType, OpenType; rendered one bit a pixel, without\n"
    "anti-aliasing) give codes 32 to 126 as ASCII and codes 1 to 31 and 127 as the\n"
    "PC's symbols (faces, suits, arrows, notes, house, ...), each looked up by its\n"
    "Unicode code point (a console font without a Unicode table is taken to be in\n"
    "the PC's order); a code the font lacks stays empty.\n"
    "\n"
    "A font file is written back as a grid (white on black), cells as large as\n"
    "its largest glyph. The grid records every glyph's size, so that reading it\n"
    "back without options gives the same font file, byte for byte.\n"
    "\n"
    "Glyphs wider or taller than 64 pixels, fonts past 65,535 bytes, and a\n"
    "source in which no glyph has a set pixel are refused.\n"
    "\n"
    "Options:\n"
    "  --cell WxH       the grid's cell size (each 1 to 64); reading, the default\n"
    "                   is the recorded cell, else the picture's size / 16 x 8\n"
    "  --spacing N      blank columns after each glyph (0 to 64; 0)\n"
    "  --fixed          every glyph as wide as the cell\n"
    "  --size PIXELS    the size to render a FreeType font at (1 to 64); needed\n"
    "                   for scalable fonts, a bitmap font's first size otherwise\n",
    run,
};
