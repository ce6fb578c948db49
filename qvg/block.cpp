// qvg block: a PNG picture as a block file and a palette file.
#include "formats/bytes.h"
#include "formats/libraryentries.h"
#include "qvg/files.h"
#include "qvg/import/importing.h"
#include "qvg/subcommands.h"
#include "platform/dos/dosfile.h"

namespace {

constexpr char NAME[] = "block";

// OUT names both files without extension; a typed .BLK (any case) is dropped.
std::string stem(const std::string& out) {
    if (out.size() > 4 && uppercase(std::string_view(out).substr(out.size() - 4)) == ".BLK")
        return out.substr(0, out.size() - 4);
    return out;
}

int run(const Args& arguments) {
    ParsedArgs args;
    if (!parseoptions(NAME, arguments, {{COLOUR_VALUED_OPTIONS}, {COLOUR_FLAG_OPTIONS}}, args)) return 1;
    if (args.operands.size() != 2) return fail(NAME, "give IMAGE.png and OUT (see qvg help block)");
    const std::string& in = args.operands[0];
    const std::string out = stem(args.operands[1]);
    // The palette written is the one --palette gives: it may be written over.
    if (!outputsapart(NAME, {in, args.value("--palette")}, {args.operands[1], out + ".BLK"}, false) ||
        !outputsapart(NAME, {in}, {out + ".PAL"}))
        return 1;
    PngPicture png;
    IndexedPicture picture;
    if (!importpicture(NAME, in, args, BLOCK_LIMIT, png, picture)) return 1;
    std::vector<std::uint8_t> block(BLOCK_HEADER_BYTES + picture.pixels.size());
    putle16(block.data(), static_cast<std::uint16_t>(picture.width));
    putle16(block.data() + 2, static_cast<std::uint16_t>(picture.height));
    std::copy(picture.pixels.begin(), picture.pixels.end(), block.begin() + BLOCK_HEADER_BYTES);
    // The extensions are added in capitals, as the CEL converter adds them.
    const std::string blockname = out + ".BLK", palettename = out + ".PAL";
    // Both files as one: a failure keeps both old ones.
    return saveoutputs(NAME, {{blockname, std::move(block)},
                              {palettename, std::vector<std::uint8_t>(picture.palette.begin(), picture.palette.end())}});
}

}  // namespace

const Subcommand BLOCK_COMMAND = {
    NAME,
    "write a PNG picture as a block file and its palette file",
    "usage: qvg block IMAGE.png OUT [--palette FILE.pal] [--key RRGGBB] [--dither]\n"
    "\n"
    "Writes OUT.BLK (width, height, then the pixels: the toolkit's block) and\n"
    "OUT.PAL (768 bytes of 6-bit red, green, blue), as the CEL converter writes\n"
    "them. A picture larger than 320 x 200 is refused. A .BLK typed at the end\n"
    "of OUT is not doubled.\n"
    "\n"
    "Options:\n"
    COLOUR_OPTIONS_HELP
    "\n"
    COLOUR_RULES_HELP,
    run,
};
