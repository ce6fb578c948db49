#include "qvg/import/importing.h"

#include "formats/indexedpng.h"
#include "qvg/files.h"
#include "qvg/import/pngtext.h"
#include "qvg/import/sheetgrid.h"

bool loadpng(const char* subcommand, const std::string& name, PngPicture& png) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readwhole(name, bytes, error)) return failfile(subcommand, name, error) == 0;
    if (!readpng(bytes.data(), bytes.size(), png, error)) return failfile(subcommand, name, error) == 0;
    return true;
}

bool colouroptions(const char* subcommand, const ParsedArgs& args, Palette& palette, ColourOptions& options) {
    options = ColourOptions{};
    options.dither = args.has("--dither");
    if (!args.has("--palette")) return true;
    const std::string name = args.value("--palette");
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readwhole(name, bytes, error)) return failfile(subcommand, name, error) == 0;
    if (bytes.size() != PALETTE_BYTES)
        return failfile(subcommand, name,
                        "not a palette file (" + std::to_string(bytes.size()) + " bytes; a palette file has 768)") == 0;
    std::copy(bytes.begin(), bytes.end(), palette.begin());
    options.palette = &palette;
    return true;
}

bool indexpng(const char* subcommand, const std::string& name, const PngPicture& png, const ColourOptions& options,
              IndexedPicture& picture) {
    std::string error;
    if (!indexpicture(png, options, picture, error)) return failfile(subcommand, name, error) == 0;
    return true;
}

int saveoutputs(const char* subcommand, const std::vector<SaveItem>& files) {
    std::string failed, error;
    int status = writeoutputs(files, failed, error);
    if (status != 0) failfile(subcommand, failed, error);
    return status;
}

int savepng(const char* subcommand, const std::string& name, const IndexedPicture& picture, const char* keyword,
             const std::string& text) {
    std::vector<std::uint8_t> png;
    if (!encodeindexedpng(picture.pixels.data(), picture.width, picture.height, picture.width, picture.palette.data(),
                          png) ||
        !addpngtext(png, keyword, text))
        return failfile(subcommand, name, "cannot encode the picture");
    return saveoutputs(subcommand, {{name, std::move(png)}});
}

bool celloption(const char* subcommand, const ParsedArgs& args, int limit, int& width, int& height) {
    width = height = 0;
    if (!args.has("--cell")) return true;
    if (!parsecellsize(args.value("--cell"), limit, width, height))
        return fail(subcommand, "--cell takes WxH, each 1 to " + std::to_string(limit) + ", not " + args.value("--cell")) ==
               0;
    return true;
}
