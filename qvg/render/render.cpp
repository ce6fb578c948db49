// The picture of any file: the kind decided, drawn, then scaled.
#include <algorithm>

#include "qvg/render/layouts.h"
#include "qvg/render/sizetext.h"
#include "qvg/render/renderkinds.h"
#include "platform/pc/video.h"

// The palette is left alone, so callers may fill it before or after this call.
bool newpicture(Picture& picture, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "nothing to draw (" + sizetext(width, height) + ")";
        return false;
    }
    // The product is taken in size_t, where two large ints do not overflow as they could in int.
    // Exactly 4096 x 4096 still passes.
    if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > MAX_PICTURE_PIXELS) {
        error = "picture too large to draw (" + sizetext(width, height) + ")";
        return false;
    }
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    return true;
}

std::uint8_t brightestcolour(const Palette& palette) {
    // Starting below any possible sum lets entry 0 win even in an all black palette, and the
    // strict comparison below keeps the first of equals.
    int best = 0, bestsum = -1;
    for (int i = 0; i < 256; ++i) {
        int sum = palette[i * 3] + palette[i * 3 + 1] + palette[i * 3 + 2];
        if (sum > bestsum) best = i, bestsum = sum;
    }
    return static_cast<std::uint8_t>(best);
}

namespace {

// Width x height pixels from the bytes at offset `at`; missing pixels stay 0.
bool renderpixels(const RenderRequest& request, std::size_t at, int width, int height, Picture& picture,
                  std::string& error) {
    if (!newpicture(picture, width, height, error)) return false;
    // Keeps the subtraction from wrapping when the file ends before its pixels begin. With 1000
    // pixel bytes for a 320 x 200 picture, 1000 are copied and the other 63000 stay 0; bytes
    // beyond the picture are ignored.
    if (at < request.length) {
        std::size_t count = std::min(picture.pixels.size(), request.length - at);
        std::copy_n(request.bytes + at, count, picture.pixels.begin());
    }
    return true;
}

}  // namespace

bool scalepicture(Picture& picture, int scale, std::string& error) {
    if (scale == 1) return true;
    const std::size_t width = static_cast<std::size_t>(picture.width) * scale;
    const std::size_t height = static_cast<std::size_t>(picture.height) * scale;
    // Checked before anything is allocated or changed, so a refusal leaves the picture as it was.
    // A 640 x 128 waveform passes at scale 14 (16056320 pixels) and is refused at 15 (18432000).
    if (width * height > MAX_PICTURE_PIXELS) {
        error = "picture too large at scale " + std::to_string(scale) + " (" + sizetext(width, height) + ")";
        return false;
    }
    std::vector<std::uint8_t> pixels(width * height);
    for (std::size_t y = 0; y < height; ++y) {
        // Integer division repeats each source row: at scale 3, rows 0 to 2 come from row 0 and
        // rows 3 to 5 from row 1. Columns work the same way below.
        const std::uint8_t* source = picture.pixels.data() + (y / scale) * picture.width;
        std::uint8_t* row = pixels.data() + y * width;
        for (std::size_t x = 0; x < width; ++x) row[x] = source[x / scale];
    }
    // The old width is needed until the last row is read, so the size changes only here, together
    // with the pixels.
    picture.pixels = std::move(pixels);
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    return true;
}

bool renderblock(const RenderRequest& request, Picture& picture, std::string& error) {
    // A short palette fills only its own entries. The rest are 0 because renderpicture hands over
    // a fresh Picture.
    if (request.palette) {
        std::copy_n(request.palette, std::min(request.palettelength, PALETTE_BYTES), picture.palette.begin());
    } else {
        videodefaultdac(picture.palette.data());
    }
    return renderpixels(request, BLOCK_HEADER_BYTES, wordat(request.bytes, request.length, 0),
                        wordat(request.bytes, request.length, 2), picture, error);
}

bool rendercel(const RenderRequest& request, Picture& picture, std::string& error) {
    // A file cut off inside its palette gives the colours it has. If even the size words are
    // missing, wordat yields 0 and newpicture refuses the picture.
    if (request.length > CEL_PALETTE_OFFSET) {
        const std::size_t colours = std::min(request.length - CEL_PALETTE_OFFSET, PALETTE_BYTES);
        std::copy_n(request.bytes + CEL_PALETTE_OFFSET, colours, picture.palette.begin());
    }
    return renderpixels(request, CEL_PIXELS_OFFSET, wordat(request.bytes, request.length, CEL_WIDTH_OFFSET),
                        wordat(request.bytes, request.length, CEL_HEIGHT_OFFSET), picture, error);
}

// 16 x 16 swatches of SWATCH x SWATCH pixels, colour 0 top left, row by row.
bool renderpalette(const RenderRequest& request, Picture& picture, std::string& error) {
    constexpr int SWATCH = 16;
    std::copy_n(request.bytes, std::min(request.length, PALETTE_BYTES), picture.palette.begin());
    if (!newpicture(picture, 16 * SWATCH, 16 * SWATCH, error)) return false;
    // The pixel at (40, 20) lies in swatch column 2 of row 1, so it gets colour 1 * 16 + 2 = 18.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.pixels[static_cast<std::size_t>(y) * picture.width + x] =
                static_cast<std::uint8_t>((y / SWATCH) * 16 + x / SWATCH);
    return true;
}

bool renderpicture(const RenderRequest& request, Picture& picture, std::string& error) {
    // Clears whatever the caller's picture held before. The drawing functions rely on it, as some
    // fill only part of the palette.
    picture = Picture{};
    error.clear();
    if (request.scale < 1 || request.scale > MAX_SCALE) {
        error = "scale must be 1 to " + std::to_string(MAX_SCALE);
        return false;
    }
    const std::uint8_t none = 0;
    RenderRequest req = request;
    if (!req.bytes) req.bytes = &none, req.length = 0;
    // A kind named by the caller is taken as it is, without looking at the bytes.
    FileKind kind = req.kind == FileKind::unknown ? detectkind(req.bytes, req.length, req.name) : req.kind;
    bool drawn = false;
    switch (kind) {
        case FileKind::sprites: drawn = rendersprites(req, picture, error); break;
        case FileKind::font: drawn = renderfont(req, picture, error); break;
        case FileKind::block: drawn = renderblock(req, picture, error); break;
        case FileKind::palette: drawn = renderpalette(req, picture, error); break;
        case FileKind::cel: drawn = rendercel(req, picture, error); break;
        case FileKind::sound: drawn = rendersound(req, picture, error); break;
        case FileKind::music: drawn = rendermusic(req, picture, error); break;
        case FileKind::library: error = "a library: show one of its members as LIBRARY:MEMBER"; break;
        case FileKind::unknown: error = "not a file qvg knows (try --as KIND)"; break;
    }
    // Scaling comes last, so every drawing function works at scale 1 and the pixel limit is tested
    // again on the enlarged size.
    if (drawn) drawn = scalepicture(picture, req.scale, error);
    // A drawing may have set its palette or pixels before failing, and this drops such remains.
    if (!drawn) picture = Picture{};
    return drawn;
}
