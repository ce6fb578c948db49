// qvg palette: one palette file for many pictures.
#include "qvg/files.h"
#include "qvg/import/importing.h"
#include "qvg/import/sharedpalette.h"
#include "qvg/subcommands.h"

namespace {

constexpr char NAME[] = "palette";

// Gathers the colours of all the pictures before choosing anything, since one choice has to serve
// them all. Arguments are checked first, then the pictures are read, and the output is written
// last.
int run(const Args& arguments) {
    ParsedArgs args;
    if (!parseoptions(NAME, arguments, {{"--key", "--reserve"}, {}}, args)) return 1;
    // The first operand is the output, so two is the least that makes sense: OUT.PAL alone stops
    // here.
    if (args.operands.size() < 2) return fail(NAME, "give OUT.PAL and at least one PICTURE.png (see qvg help palette)");
    const std::string& out = args.operands[0];
    if (!outputsapart(NAME, Args(args.operands.begin() + 1, args.operands.end()), {out}, false)) return 1;
    // 0 keeps no default colours. The upper limit of 255 keeps colours 0 to 254, which leaves only
    // entry 255 to choose.
    int reserve = 0;
    if (args.has("--reserve") && !parsenumber(args.value("--reserve"), 0, 255, reserve))
        return fail(NAME, "--reserve must be a whole number from 0 to 255");
    // colouroptions takes a palette argument too, but this command chooses its own, so nothing
    // below reads this one.
    Palette unused{};
    ColourOptions colours;
    if (!colouroptions(NAME, args, unused, colours)) return 1;
    // One picture at a time into the histogram: memory is the largest picture's.
    ColourHistogram histogram;
    // Starts at 1 because operand 0 is the output. The first picture that fails to load ends the
    // run, as a palette made without it would not serve all the pictures.
    for (std::size_t i = 1; i < args.operands.size(); ++i) {
        PngPicture png;
        if (!loadpng(NAME, args.operands[i], png)) return 1;
        addpicture(histogram, rgbaof(png, colours));
    }
    Palette palette{};
    std::string error;
    if (!histogrampalette(histogram, palette, error, reserve)) return fail(NAME, error);
    // The one write of the run, reached only when every picture has been read and the palette
    // chosen, so a failure further up leaves an existing OUT.PAL as it was.
    return saveoutputs(NAME, {{out, std::vector<std::uint8_t>(palette.begin(), palette.end())}});
}

}  // namespace

const Subcommand PALETTE_COMMAND = {
    NAME,
    "choose one palette file for several PNG pictures",
    "usage: qvg palette OUT.PAL PICTURE.png... [--key RRGGBB] [--reserve N]\n"
    "\n"
    "Writes OUT.PAL (768 bytes of 6-bit red, green, blue): one palette for all\n"
    "the pictures, so that each comes in with qvg block, cel or sprites\n"
    "--palette OUT.PAL as well as one palette for all allows. Colour 0 stays\n"
    "black, for the transparent pixels (alpha below half, or --key's colour),\n"
    "which take no part. When the pictures hold at most 255 colours in 6 bits\n"
    "together, the palette holds exactly those, in the order they first appear;\n"
    "otherwise libimagequant chooses 255 over all the pictures' colours, each\n"
    "picture counting as much as any other, however large.\n"
    "\n"
    "Options:\n"
    "  --key RRGGBB         pixels of this colour (hexadecimal) are transparent\n"
    "  --reserve N          keep colours 0 to N-1 as the default mode 13h palette\n"
    "                       has them (16: the sixteen text colours at their usual\n"
    "                       places) and choose only the rest; the pictures' colours\n"
    "                       that are among them take no entry of their own\n",
    run,
};
