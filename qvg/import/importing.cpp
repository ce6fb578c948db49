/*
 * Carries a subcommand's picture from file to indices and back to disk, printing the error line at
 * the point of failure so that callers need only pass the result on. importpicture chains the
 * reading side: options, then the PNG, then the size limit, then the colour mapping. On the
 * writing side savepng builds the PNG in memory and hands it to saveoutputs, whose status becomes
 * the exit status.
 */
#include "qvg/import/importing.h"

#include "formats/indexedpng.h"
#include "qvg/files.h"
#include "qvg/import/pngtext.h"
#include "qvg/import/sheetgrid.h"

bool loadpng(const char* subcommand, const std::string& name, PngPicture& png) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readwhole(name, bytes, error)) return refuse(failfile(subcommand, name, error));
    if (!readpng(bytes.data(), bytes.size(), png, error)) return refuse(failfile(subcommand, name, error));
    return true;
}

bool readpalettearg(const char* subcommand, const std::string& name, Palette& palette) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readwhole(name, bytes, error)) return refuse(failfile(subcommand, name, error));
    // The length must be checked before the copy, because palette has room for exactly that many
    // bytes.
    if (bytes.size() != PALETTE_BYTES)
        return refuse(failfile(subcommand, name,
                               "not a palette file (" + std::to_string(bytes.size()) + " bytes; a palette file has 768)"));
    std::copy(bytes.begin(), bytes.end(), palette.begin());
    return true;
}

bool colouroptions(const char* subcommand, const ParsedArgs& args, Palette& palette, ColourOptions& options) {
    options = ColourOptions{};
    options.dither = args.has("--dither");
    if (args.has("--key") && !parsekey(args.value("--key"), options.key))
        return refuse(fail(subcommand, "--key takes a colour as RRGGBB (six hexadecimal digits), not " +
                                           args.value("--key")));
    options.keyed = args.has("--key");
    if (!args.has("--palette")) return true;
    if (!readpalettearg(subcommand, args.value("--palette"), palette)) return false;
    // options only points at the caller's palette, so palette must live as long as options is
    // used. Without the option the pointer stays null, which tells indexpicture that no palette
    // was given.
    options.palette = &palette;
    return true;
}

bool importpicture(const char* subcommand, const std::string& name, const ParsedArgs& args, const PictureLimit& limit,
                   PngPicture& png, IndexedPicture& picture) {
    Palette palette{};
    ColourOptions colours;
    // The options come first, so a mistyped key is reported before the picture is read.
    if (!colouroptions(subcommand, args, palette, colours) || !loadpng(subcommand, name, png)) return false;
    // A side whose limit is 0 is not checked. When either limit is set, limit.what must be set
    // too, since it goes into the message. Testing here spares an oversized picture the work of
    // colour mapping.
    if ((limit.width && png.width > limit.width) || (limit.height && png.height > limit.height))
        return refuse(failfile(subcommand, name,
                               "the picture is " + sizetext(png.width, png.height) + " pixels; " + limit.what +
                                   " is at most " + sizetext(limit.width, limit.height)));
    std::string error;
    if (!indexpicture(png, colours, picture, error)) return refuse(failfile(subcommand, name, error));
    return true;
}

int saveoutputs(const char* subcommand, const std::vector<SaveItem>& files) {
    std::string failed, error;
    int status = writeoutputs(files, failed, error);
    // Status 2 also gets a message, although the files were written. The result of failfile is
    // dropped so that the caller still sees 2 rather than a plain failure.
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
    // 0 x 0 stands for no size given; gridcells then works the cells out from the record or the
    // picture.
    width = height = 0;
    if (!args.has("--cell")) return true;
    if (!parsecellsize(args.value("--cell"), limit, width, height))
        return refuse(fail(subcommand, "--cell takes WxH, each 1 to " + std::to_string(limit) + ", not " +
                                           args.value("--cell")));
    return true;
}
