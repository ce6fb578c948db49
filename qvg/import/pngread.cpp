/*
 * Turns PNG bytes in memory into a PngPicture, or into a reason for refusing them. readpng tests
 * the signature, then walks the chunks twice before decoding starts: chunksfit looks for lengths
 * that run past the end, imagedatafits for image data that unpacks to too much. Both walks step
 * over the first 8 bytes without a size check, so the signature test must come first. decode then
 * drives libpng, whose errors jump back to its setjmp; the strings and vectors it fills belong to
 * its callers and outlive such a jump.
 */
#include "qvg/import/pngread.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "qvg/render/sizetext.h"

namespace {

// at never exceeds size, so size - at is the number of bytes left and cannot wrap.
struct MemoryInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

void readfrommemory(png_structp png, png_bytep out, png_size_t count) {
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (count > input->size - input->at) png_error(png, "cut short: the file ends inside the picture");
    std::memcpy(out, input->data + input->at, count);
    input->at += count;
}

// libpng reports through these; the error handler returns to readpng's setjmp.
void onerror(png_structp png, png_const_charp message) {
    auto* problem = static_cast<std::string*>(png_get_error_ptr(png));
    problem->assign("damaged PNG: ");
    problem->append(message);
    // libpng does not allow an error handler to return, so the message is copied out first and the
    // jump ends the call.
    png_longjmp(png, 1);
}
void onwarning(png_structp, png_const_charp) {}

// Everything between the signature check and the last chunk. No object with a
// destructor lives in this frame, so libpng may jump out of it.
bool decode(png_structp png, png_infop info, PngPicture& picture, std::string& problem,
            std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourtype = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourtype, nullptr, nullptr, nullptr);
    // Tested before anything is sized from the header. Both limits matter: 16384 x 1024 is exactly
    // 2^24 pixels and passes, while 16384 x 1025 has acceptable sides but too many pixels. The
    // product is taken in 64 bits so that it cannot wrap.
    if (width > PNG_MAX_SIDE || height > PNG_MAX_SIDE || std::uint64_t{width} * height > PNG_MAX_PIXELS) {
        problem = "the picture is " + sizetext(width, height) +
                  " pixels, larger than this program reads (" + std::to_string(PNG_MAX_SIDE) + " a side, " +
                  std::to_string(PNG_MAX_PIXELS) + " pixels)";
        return false;
    }
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.indexed = colourtype == PNG_COLOR_TYPE_PALETTE;
    if (picture.indexed) {
        // Spreads indices of 1, 2 or 4 bits to one a byte without scaling them, so they still
        // index the palette.
        if (depth < 8) png_set_packing(png);
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &entries, &count) == PNG_INFO_PLTE)
            for (int i = 0; i < count; ++i)
                picture.colours.insert(picture.colours.end(), {entries[i].red, entries[i].green, entries[i].blue});
        png_bytep alphas = nullptr;
        int alphacount = 0;
        if (png_get_tRNS(png, info, &alphas, &alphacount, nullptr) == PNG_INFO_tRNS && alphas)
            picture.alphas.assign(alphas, alphas + alphacount);
    } else {
        // Every route below ends at four 8-bit channels. A 1-bit grey picture without tRNS is
        // expanded to 8 bits, copied to R, G and B, then given a filler alpha of 255; with tRNS,
        // the expansion itself makes the alpha, so no filler is added.
        png_set_expand(png);
        png_set_strip_16(png);
        if ((colourtype & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
        if ((colourtype & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t channels = picture.indexed ? 1 : 4;
    // The row pointers below are spaced by width * channels; a longer row from libpng would write
    // past its place.
    if (png_get_rowbytes(png, info) != width * channels) png_error(png, "unexpected pixel layout");
    picture.pixels.resize(std::size_t{width} * height * channels);
    rows.resize(height);
    // These point into picture.pixels, which must not be resized until the image is read.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = picture.pixels.data() + std::size_t{y} * width * channels;
    png_read_image(png, rows.data());
    // Text chunks may also follow the image data, so the texts are collected only after this call.
    png_read_end(png, info);
    png_textp texts = nullptr;
    int count = 0;
    png_get_text(png, info, &texts, &count);
    for (int i = 0; i < count; ++i)
        picture.texts.emplace_back(texts[i].key ? texts[i].key : "",
                                   std::string(texts[i].text ? texts[i].text : "", texts[i].text_length));
    return true;
}

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Every chunk's length must lie within the file: libpng allocates a chunk's
// declared length before reading it, so a few bytes could claim gigabytes.
bool chunksfit(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 8;
    while (size - at >= 12) {
        const std::uint32_t length = be32(data + at);
        // Compared with what remains after the chunk's 12 bytes of length, type and CRC, so no sum
        // can overflow and at stays within size.
        if (length > size - at - 12) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += 12 + std::size_t{length};
    }
    return true;  // no IEND: libpng says where the file ends
}

// The bytes of filtered rows the header promises: each row's filter byte and
// pixels, over the seven passes of an interlaced picture.
std::uint64_t promisedbytes(std::uint32_t width, std::uint32_t height, int depth, int colourtype, bool interlaced) {
    const int channels = colourtype == 0 ? 1 : colourtype == 2 ? 3 : colourtype == 3 ? 1 : colourtype == 4 ? 2 : 4;
    auto rows = [&](std::uint64_t w, std::uint64_t h) {
        // Bits are rounded up to whole bytes: 10 pixels of one 1-bit channel need 1 + (10 + 7) / 8
        // = 3 bytes a row. A pass without columns or rows has no filter bytes either.
        return w == 0 || h == 0 ? 0 : h * (1 + (w * channels * depth + 7) / 8);
    };
    if (!interlaced) return rows(width, height);
    // Adam7: each pass's first column and row, and its steps.
    const int x0[] = {0, 4, 0, 2, 0, 1, 0}, dx[] = {8, 8, 4, 4, 2, 2, 1};
    const int y0[] = {0, 0, 4, 0, 2, 0, 1}, dy[] = {8, 8, 8, 4, 4, 2, 2};
    std::uint64_t total = 0;
    // The divisions round up: in the first pass, a width of 10 gives (10 + 8 - 1 - 0) / 8 = 2
    // columns, at 0 and 8.
    for (int pass = 0; pass < 7; ++pass)
        total += rows((width + dx[pass] - 1 - x0[pass]) / dx[pass] * (width > std::uint32_t(x0[pass])),
                      (height + dy[pass] - 1 - y0[pass]) / dy[pass] * (height > std::uint32_t(y0[pass])));
    return total;
}

// The image data may unpack to what the rows need and PNG_MAX_EXCESS more:
// libpng would otherwise unpack any excess to the end (a few megabytes of
// IDAT can hold gigabytes), only to throw it away. False past that; true
// for anything else (libpng judges the rest), with unpacking stopped early.
bool imagedatafits(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 8;
    if (size - at < 8 + 13 || std::memcmp(data + at + 4, "IHDR", 4) != 0) return true;
    const std::uint32_t width = be32(data + at + 8), height = be32(data + at + 12);
    const int depth = data[at + 16], colourtype = data[at + 17];
    // decode or libpng refuses these from the header, before unpacking any image data.
    if (width > PNG_MAX_SIDE || height > PNG_MAX_SIDE || depth > 16) return true;
    const std::uint64_t limit = promisedbytes(width, height, depth, colourtype, data[at + 20] != 0) + PNG_MAX_EXCESS;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return true;
    std::uint8_t scratch[65536];
    std::uint64_t unpacked = 0;
    int status = Z_OK;
    while (size - at >= 12 && status == Z_OK && unpacked <= limit) {
        const std::uint32_t length = be32(data + at);
        if (length > size - at - 12) break;
        // All IDAT chunks together hold one zlib stream, so its state carries over from one chunk
        // to the next.
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0) {
            stream.next_in = const_cast<Bytef*>(data + at + 8);
            stream.avail_in = length;
            while (stream.avail_in > 0 && status == Z_OK && unpacked <= limit) {
                // Each round overwrites the last, since only the count is wanted.
                stream.next_out = scratch;
                stream.avail_out = sizeof scratch;
                status = inflate(&stream, Z_NO_FLUSH);
                unpacked += sizeof scratch - stream.avail_out;
            }
        }
        at += 12 + std::size_t{length};
    }
    inflateEnd(&stream);
    return unpacked <= limit;
}

}  // namespace

bool haspngsignature(const std::uint8_t* data, std::size_t size) {
    return size >= PNG_SIGNATURE_BYTES && png_sig_cmp(data, 0, PNG_SIGNATURE_BYTES) == 0;
}

bool startslikepng(const std::uint8_t* data, std::size_t size) {
    return size > 0 && png_sig_cmp(data, 0, std::min(size, PNG_SIGNATURE_BYTES)) == 0;
}

bool readpng(const std::uint8_t* data, std::size_t size, PngPicture& picture, std::string& problem) {
    picture = PngPicture{};
    if (!haspngsignature(data, size)) {
        problem = startslikepng(data, size) ? "not a PNG picture (cut short)" : "not a PNG picture";
        return false;
    }
    if (!chunksfit(data, size)) {
        problem = "damaged PNG (cut short): a chunk runs past the end of the file";
        return false;
    }
    if (!imagedatafits(data, size)) {
        problem = "damaged PNG: its image data unpacks to more than the picture's rows need";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &problem, onerror, onwarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        problem = "out of memory";
        return false;
    }
    MemoryInput input{data, size, 0};
    png_set_read_fn(png, &input, readfrommemory);
    // One more than decode's own limit, so that a side of 16385 still reaches decode's message,
    // which gives the size.
    png_set_user_limits(png, PNG_MAX_SIDE + 1, PNG_MAX_SIDE + 1);
    // Caps what libpng may allocate for a chunk at 8 MiB.
    png_set_chunk_malloc_max(png, 8u << 20);
    std::vector<png_bytep> rows;
    const bool ok = decode(png, info, picture, problem, rows);
    // Runs after success and failure alike, because a libpng error ends as decode returning false.
    png_destroy_read_struct(&png, &info, nullptr);
    // A late error can leave sizes and some pixels filled in; the caller gets an empty picture
    // instead.
    if (!ok) picture = PngPicture{};
    return ok;
}

const std::string* pngtext(const PngPicture& picture, const std::string& keyword) {
    // The result points into picture.texts, so it lasts only while that picture is unchanged.
    for (const auto& [key, text] : picture.texts)
        if (key == keyword) return &text;
    return nullptr;
}
