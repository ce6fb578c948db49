// qvg sprites: a PNG sheet to a sprite file, and a sprite file back to a sheet.
#include "platform/dos/dosfile.h"
#include "qvg/files.h"
#include "qvg/import/importing.h"
#include "qvg/import/spritesheet.h"
#include "qvg/subcommands.h"

namespace {

constexpr char NAME[] = "sprites";

// The direction is the input's kind: a PNG is a sheet, anything else a sprite file.
bool ispng(const std::string& name) {
    std::uint8_t start[PNG_SIGNATURE_BYTES] = {};
    // got stays below the buffer's size for a short file, so startslikepng is told how many bytes
    // were really read.
    std::uint32_t got = 0;
    FileHandle file = NOFILE;
    // A file that cannot be opened counts as no PNG, so the error comes from loadspriteset in the
    // other direction.
    if (fileopen(name, OpenMode::read, file) != DOS_OK) return false;
    const bool read = fileread(file, start, sizeof start, got) == DOS_OK;
    fileclose(file);
    return read && startslikepng(start, got);
}

int sheettosprites(const std::string& in, const std::string& out, const ParsedArgs& args) {
    if (args.has("--columns")) return fail(NAME, "--columns is for writing a sheet (see qvg help sprites)");
    if (!outputsapart(NAME, {}, {out}, false)) return 1;
    CutOptions cut;
    // The cell may be left out: a sheet written by spritestosheet carries its cell size in the
    // record read below.
    if (!celloption(NAME, args, BLOCK_MAX_WIDTH, cut.cellwidth, cut.cellheight)) return 1;
    cut.trim = args.has("--trim");
    PngPicture png;
    IndexedPicture sheet;
    if (!importpicture(NAME, in, args, {}, png, sheet)) return 1;
    // The key is the one savepng stores the record under in spritestosheet, which is what lets a
    // sheet give back the same sprite file.
    cut.record = pngtext(png, SPRITE_RECORD_KEY);
    SpriteSet sprites;
    std::string error;
    // Nothing has been written up to here, so a sheet that cannot be cut leaves the output as it
    // was.
    if (!cutsheet(sheet, cut, sprites, error)) return failfile(NAME, in, error);
    return saveoutputs(NAME, {{out, spritesetbytes(sprites)}});
}

int spritestosheet(const std::string& in, const std::string& out, const ParsedArgs& args) {
    // The two macros expand to option names, and run hands the same ones to parseoptions. Both
    // directions share that one parse, so each has to refuse the options that belong to the other.
    for (const char* option : {"--trim", COLOUR_VALUED_OPTIONS, COLOUR_FLAG_OPTIONS})
        if (args.has(option)) return fail(NAME, std::string(option) + " is for reading a sheet (see qvg help sprites)");
    SheetOptions options;
    if (!celloption(NAME, args, BLOCK_MAX_WIDTH, options.cellwidth, options.cellheight)) return 1;
    // Slot 0 holds no cell, hence SPRITE_SLOTS - 1 as the upper bound; the message spells that
    // bound out as 199 and has to change with it.
    if (args.has("--columns") && !parsenumber(args.value("--columns"), 1, SPRITE_SLOTS - 1, options.columns))
        return fail(NAME, "--columns takes a number from 1 to 199, not " + args.value("--columns"));
    SpriteSet sprites;
    IndexedPicture sheet;
    std::string record, error;
    // The input was already found not to be a PNG, so SPRITES_NOT_READ means that it is neither
    // kind; other errors keep their own words.
    if (!loadspriteset(in, sprites, error))
        return failfile(NAME, in, error == SPRITES_NOT_READ ? "neither a PNG picture nor a sprite file" : error);
    if (!drawsheet(sprites, options, sheet, record, error)) return failfile(NAME, in, error);
    return savepng(NAME, out, sheet, SPRITE_RECORD_KEY, record);
}

int run(const Args& arguments) {
    ParsedArgs args;
    if (!parseoptions(NAME, arguments, {{"--cell", "--columns", COLOUR_VALUED_OPTIONS}, {"--trim", COLOUR_FLAG_OPTIONS}}, args)) return 1;
    if (args.operands.size() != 2) return fail(NAME, "give an input and an output file (see qvg help sprites)");
    const std::string& in = args.operands[0];
    const std::string& out = args.operands[1];
    // The --palette file is an input as well, so it is held against the output together with the
    // main input.
    if (!outputsapart(NAME, {in, args.value("--palette")}, {out})) return 1;
    return ispng(in) ? sheettosprites(in, out, args) : spritestosheet(in, out, args);
}

}  // namespace

const Subcommand SPRITES_COMMAND = {
    NAME,
    "cut a PNG sheet into a sprite file, or lay a sprite file out as a sheet",
    "usage: qvg sprites SHEET.png OUT.spr [--cell WxH] [--trim] [--palette FILE.pal] [--key RRGGBB]\n"
    "                   [--dither]\n"
    "       qvg sprites IN.spr OUT.png [--cell WxH] [--columns N]\n"
    "\n"
    "A PNG sheet is cut into cells of WxH pixels, read in rows from the top left;\n"
    "they become slots 1 to 199. A cell wholly of colour 0 stays unused. A sprite\n"
    "is its whole cell, or with --trim it ends at its right- and bottom-most pixels\n"
    "of a colour other than 0. Colours: see below.\n"
    "\n"
    "A sprite file is laid out as a sheet in its own palette: slot N in cell N,\n"
    "16 cells a row, each as large as the largest sprite. The sheet records its\n"
    "cell and every sprite's size, so that reading it back without --cell and\n"
    "--trim gives the same sprite file, byte for byte (a sprite drawn larger in\n"
    "an editor grows to hold it; a cell drawn in an unused slot becomes a sprite).\n"
    "\n"
    "Options:\n"
    "  --cell WxH           the cell size (each 1 to 320); reading, it is needed\n"
    "                       unless the sheet was written by qvg\n"
    "  --trim               cut each sprite to its pixels' right and bottom edge\n"
    "  --columns N          cells a row of the sheet written (1 to 199; 16)\n"
    COLOUR_OPTIONS_HELP
    "\n"
    COLOUR_RULES_HELP,
    run,
};
