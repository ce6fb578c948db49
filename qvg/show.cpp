// qvg show: any file as an indexed PNG in its own colours.
#include <cstdio>

#include "formats/indexedpng.h"
#include "qvg/files.h"
#include "qvg/input.h"
#include "qvg/picture.h"
#include "qvg/subcommands.h"

namespace {

int run(const Args& arguments) {
    ParsedArgs args;
    std::string error;
    // The second list, for options that take no value, is empty: each option of show takes one.
    if (!parseoptions("show", arguments, {{"-o", "--output", "--scale", "--as", "--palette", "--password"}, {}}, args)) return 1;
    if (args.operands.size() != 1) return fail("show", "give one FILE (see qvg help show)");
    Picture picture;
    Input input;
    // pictureof fills input even when it fails, since the exit status, which tells a damaged
    // library from other errors, is taken from it.
    if (!pictureof("show", args.operands[0], args, input, picture)) return input.failure();
    // A block's colours come from another file: say which, unless it was given.
    if (input.kind == FileKind::block && !args.has("--palette"))
        std::fprintf(stderr, "qvg show: %s: %s\n", args.operands[0].c_str(),
                     input.palettefrom.empty() ? "no palette found: in the default mode 13h colours"
                                               : ("colours from " + input.palettefrom).c_str());
    // With both spellings given, -o wins; --output is only its fallback.
    std::string out = args.value("-o", args.value("--output"));
    if (out.empty()) out = defaultpngname(input);
    std::vector<std::uint8_t> png;
    // The whole PNG is built in memory first, so a picture that cannot be encoded leaves the
    // output file untouched.
    if (!encodeindexedpng(picture.pixels.data(), picture.width, picture.height, picture.width,
                          picture.palette.data(), png))
        return failfile("show", out, "cannot encode the picture");
    std::string failed;
    // png is given up here and must not be read afterwards. writeoutputs names the output that
    // failed and chooses the status, so failfile is called for its message only and its result is
    // dropped.
    int status = writeoutputs({{out, std::move(png)}}, failed, error);
    if (status != 0) failfile("show", failed, error);
    return status;
}

}  // namespace

// The const object has external linkage only because subcommands.h declares it extern first;
// without that include the name would be private to this file. The option names stand both in
// run's list and in the usage text, so a new option has to be added to both.
const Subcommand SHOW_COMMAND = {
    "show",
    "write any file of ours as an indexed PNG in its own colours",
    "usage: qvg show FILE [-o OUT.png] [--scale N] [--as KIND] [--palette PAL] [--password P]\n"
    "\n"
    "Draws FILE as a picture and writes it as an indexed PNG in the file's own\n"
    "colours (6-bit values scaled to 8 bits: 63 becomes 255). The kind is found\n"
    "from the bytes:\n"
    "  sprites   a sheet of every slot in use, each labelled with its number\n"
    "  font      all 128 glyphs labelled with their codes, and a line of text\n"
    "  block     the picture, in the palette of NAME.PAL beside it (any case),\n"
    "            --palette's, or the default mode 13h colours\n"
    "  palette   16 x 16 swatches, colour 0 top left\n"
    "  cel       the CEL picture in its own palette\n"
    "  sound     a .VOC or .WAV file's waveform, at most 640 columns wide\n"
    "  music     a tracker module's or AdLib song's first four seconds as a\n"
    "            waveform (an AdLib song is known by its name's extension)\n"
    "FILE may be a library member, written LIB.LIB:MEMBER; it is shown as its own\n"
    "kind (a block member takes its palette from the member NAME.PAL, else from\n"
    "the library's only .PAL member). For a block, a line on standard error says\n"
    "where its colours came from, or that they are the default ones. The exit\n"
    "status is 1 when FILE cannot be shown, 2 when its library is damaged.\n"
    "\n"
    "Options:\n"
    "  -o, --output OUT.png  where to write (- for standard output);\n"
    "                        the default is FILE's name with .png added, here\n"
    "  --scale N             draw each pixel as N x N pixels (1 to 16)\n"
    "  --as KIND             take FILE as KIND: sprites, font, block, palette, cel,\n"
    "                        sound, music\n"
    "  --palette PAL         the palette for a block: a file, or LIB.LIB:MEMBER\n"
    "  --password P          the library's password, for LIB:MEMBER\n",
    run,
};
