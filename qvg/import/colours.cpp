/*
 * Turns a decoded PNG into palette indices with 6-bit colours, where index 0 stands for
 * transparent. indexpicture picks the route: keep an indexed PNG's own indices, map to a given
 * palette, number the colours exactly when 255 are enough, or reduce them with or without
 * dithering. Apart from the first, the routes start from the RGBA bytes made by rgbaof, where the
 * key colour has already become transparent. They share one rule: a pixel with alpha below
 * ALPHA_HALF ends as index 0, and the others get 1 to 255.
 */
#include "qvg/import/colours.h"


#include <algorithm>
#include <memory>

#include "platform/pc/dacpixels.h"
#include "qvg/import/liq.h"
#include "qvg/import/nearestcolour.h"
#include "qvg/import/sharedpalette.h"

namespace {


// An indexed PNG keeps its indices unless an entry other than 0 is transparent.
bool keepsindices(const PngPicture& png) {
    // Entry 0 is skipped because it is the transparent index anyway. Entries past the end of
    // alphas are opaque, so a PNG without a tRNS chunk passes.
    for (std::size_t entry = 1; entry < png.alphas.size(); ++entry)
        if (png.alphas[entry] < ALPHA_HALF) return false;
    return true;
}

// Takes either case and gives -1 for anything else; 'b' is 1 + 10 = 11.
int hexdigit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

void keepindices(const PngPicture& png, IndexedPicture& picture) {
    picture.pixels = png.pixels;
    // Bounded by both sizes: a short PNG palette leaves the remaining entries as they were.
    for (std::size_t i = 0; i < png.colours.size() && i < PALETTE_BYTES; ++i) picture.palette[i] = sixbit(png.colours[i]);
}

// Nearest colour of 1..255 in the 6-bit space, each 6-bit colour worked out once.
void maptopalette(const std::vector<std::uint8_t>& rgba, const Palette& palette, IndexedPicture& picture) {
    picture.palette = palette;
    // One slot for each 6-bit colour, with -1 for not yet searched. The signed 16-bit type is
    // needed to hold both -1 and indices up to 255.
    std::vector<std::int16_t> nearest(SIXBIT_COLOURS, -1);
    const qvg::cli::NearestColour search(palette);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint8_t* pixel = &rgba[4 * i];
        // Transparent pixels are skipped and keep the 0 that indexpicture filled in.
        if (pixel[3] < ALPHA_HALF) continue;
        const int key = sixbitkey(pixel);
        if (nearest[key] < 0) nearest[key] = static_cast<std::int16_t>(search.find(key));
        picture.pixels[i] = static_cast<std::uint8_t>(nearest[key]);
    }
}

// Colours 1..n in the order they first appear, when the picture has at most 255.
bool exactpalette(const std::vector<std::uint8_t>& rgba, IndexedPicture& picture) {
    std::vector<std::uint8_t> index(SIXBIT_COLOURS, 0);
    int used = 0;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint8_t* pixel = &rgba[4 * i];
        if (pixel[3] < ALPHA_HALF) continue;
        const int key = sixbitkey(pixel);
        // 0 can mean "not seen yet" because numbering starts at 1.
        if (index[key] == 0) {
            // The 256th distinct colour ends the attempt. By then pixels and palette are partly
            // filled, which the caller has to allow for.
            if (used == 255) return false;
            index[key] = static_cast<std::uint8_t>(++used);
            setsixbit(picture.palette, used, key);
        }
        picture.pixels[i] = index[key];
    }
    return true;
}

// At most 255 colours from libimagequant, dithered, working at the DAC's 6 bits. The
// transparent pixels take no part: they count for nothing and wear a
// neighbour's colour so that they add none of their own.
bool quantise(const std::vector<std::uint8_t>& rgba, IndexedPicture& picture, std::string& problem) {
    const std::size_t count = picture.pixels.size();
    std::vector<std::uint8_t> opaque(rgba);
    std::vector<unsigned char> importance(count, 255);
    // Finds the first opaque pixel, so that transparent pixels at the start of the picture have a
    // colour to borrow.
    std::size_t first = 0;
    while (first < count && rgba[4 * first + 3] < ALPHA_HALF) ++first;
    const std::uint8_t* stand = first < count ? &rgba[4 * first] : nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* pixel = &opaque[4 * i];
        if (rgba[4 * i + 3] < ALPHA_HALF) {
            // Each transparent pixel takes the last opaque colour before it in reading order. The
            // row clear, red, clear, blue, clear becomes red, red, red, blue, blue; a picture with
            // no opaque pixel becomes black.
            for (int c = 0; c < 3; ++c) pixel[c] = stand ? stand[c] : 0;
            importance[i] = 0;
        } else {
            stand = &rgba[4 * i];
        }
        // Going down to 6 bits and back makes the quantiser see only colours the DAC can show.
        for (int c = 0; c < 3; ++c) pixel[c] = dac6to8(sixbit(pixel[c]));
        // Everything is passed as opaque, so no palette entry is spent on transparency; the
        // original alpha in rgba is used again at the end.
        pixel[3] = 255;
    }
    liqthreads();
    std::unique_ptr<liq_attr, LiqFree> attr(liq_attr_create());
    // The limit is 255 colours, not 256, because index 0 is kept for transparency. A posterization
    // of 2 ignores the two lowest bits, which matches 6-bit colours.
    if (!attr || liq_set_max_colors(attr.get(), 255) != LIQ_OK || liq_set_min_posterization(attr.get(), 2) != LIQ_OK) {
        problem = "the colour quantiser cannot start";
        return false;
    }
    // The image uses the opaque buffer without copying it, so that buffer must live longer than
    // the image; its earlier declaration ensures this.
    std::unique_ptr<liq_image, LiqFree> image(
        liq_image_create_rgba(attr.get(), opaque.data(), picture.width, picture.height, 0));
    if (!image || liq_image_set_importance_map(image.get(), importance.data(), importance.size(), LIQ_COPY_PIXELS) != LIQ_OK) {
        problem = "the colour quantiser refuses the picture";
        return false;
    }
    liq_result* raw = nullptr;
    if (liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK || !raw) {
        problem = "the colour quantiser failed";
        return false;
    }
    // Ownership is taken at once, so the result is freed on the failing paths below too.
    std::unique_ptr<liq_result, LiqFree> result(raw);
    liq_set_dithering_level(result.get(), 1.0f);
    std::vector<std::uint8_t> remapped(count);
    if (liq_write_remapped_image(result.get(), image.get(), remapped.data(), remapped.size()) != LIQ_OK) {
        problem = "the colour quantiser failed";
        return false;
    }
    // The palette is fetched after the remapping, because remapping with dithering may still
    // adjust it.
    liqcolours(liq_get_palette(result.get()), picture.palette);
    // The quantiser's indices 0 to 254 move up to 1 to 255, leaving 0 for the transparent pixels.
    for (std::size_t i = 0; i < count; ++i)
        picture.pixels[i] = rgba[4 * i + 3] < ALPHA_HALF ? 0 : static_cast<std::uint8_t>(remapped[i] + 1);
    return true;
}

}  // namespace

// Accepts exactly six hex digits without a leading sign: "FF8000" gives 255, 128, 0. On false, key
// may already hold the first components.
bool parsekey(const std::string& text, std::array<std::uint8_t, 3>& key) {
    if (text.size() != 6) return false;
    for (int c = 0; c < 3; ++c) {
        const int high = hexdigit(text[2 * c]), low = hexdigit(text[2 * c + 1]);
        if (high < 0 || low < 0) return false;
        key[c] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

std::vector<std::uint8_t> rgbaof(const PngPicture& png, const ColourOptions& options) {
    // A PNG that is not indexed already has four bytes a pixel here, so only indexed ones need
    // expanding.
    std::vector<std::uint8_t> rgba = png.pixels;
    if (png.indexed) {
        rgba.resize(png.pixels.size() * 4);
        for (std::size_t i = 0; i < png.pixels.size(); ++i) {
            const std::size_t entry = png.pixels[i];
            for (int c = 0; c < 3; ++c)
                rgba[4 * i + c] = 3 * entry + 2 < png.colours.size() ? png.colours[3 * entry + c] : 0;
            // Without a tRNS chunk index 0 is what shows through, as where the indices are kept.
            const bool through = entry == 0 && png.alphas.empty();
            // The first case applies only without any alphas; with them, entry 0 uses its own
            // value like the rest. Entries beyond the list are opaque.
            rgba[4 * i + 3] = through ? 0 : entry < png.alphas.size() ? png.alphas[entry] : 255;
        }
    }
    // The key is compared in full 8-bit values, before the reduction to 6 bits, so a colour one
    // step away stays opaque.
    if (options.keyed)
        for (std::size_t at = 0; at < rgba.size(); at += 4)
            if (std::equal(options.key.begin(), options.key.end(), rgba.begin() + static_cast<std::ptrdiff_t>(at)))
                rgba[at + 3] = 0;
    return rgba;
}

bool indexpicture(const PngPicture& png, const ColourOptions& options, IndexedPicture& picture, std::string& problem) {
    picture = IndexedPicture{};
    picture.width = png.width;
    picture.height = png.height;
    // A palette or a key calls for new indices, so either one rules out this shortcut. When it is
    // taken, no colour is reduced and --dither has no effect.
    if (png.indexed && !options.palette && !options.keyed && keepsindices(png)) {
        keepindices(png, picture);
        return true;
    }
    std::vector<std::uint8_t> rgba = rgbaof(png, options);
    // Widening before the multiplication avoids int overflow. The zeros matter: the mapping
    // functions write only opaque pixels.
    picture.pixels.assign(std::size_t(png.width) * png.height, 0);
    if (options.palette) {
        maptopalette(rgba, *options.palette, picture);
        return true;
    }
    if (exactpalette(rgba, picture)) return true;
    // Clears the colours exactpalette had entered before giving up. The pixels can stay: opaque
    // ones are all written again below, and transparent ones were never changed.
    picture.palette = Palette{};
    // Dithering is libimagequant's remapping; without it the nearest colour
    // in 6 bits, of a palette chosen from the picture's 6-bit histogram.
    if (options.dither) return quantise(rgba, picture, problem);
    // sharedpalette works on a list of pictures, so this one is handed over as a list of one and
    // read back from it for the mapping.
    std::vector<std::vector<std::uint8_t>> one{std::move(rgba)};
    Palette chosen;
    if (!sharedpalette(one, chosen, problem)) return false;
    maptopalette(one[0], chosen, picture);
    return true;
}
