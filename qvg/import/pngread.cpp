#include "qvg/import/pngread.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace {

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
    if (width > PNG_MAX_SIDE || height > PNG_MAX_SIDE || std::uint64_t{width} * height > PNG_MAX_PIXELS) {
        problem = "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels, larger than this program reads (" + std::to_string(PNG_MAX_SIDE) + " a side, " +
                  std::to_string(PNG_MAX_PIXELS) + " pixels)";
        return false;
    }
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.indexed = colourtype == PNG_COLOR_TYPE_PALETTE;
    if (picture.indexed) {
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
        png_set_expand(png);
        png_set_strip_16(png);
        if ((colourtype & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
        if ((colourtype & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t channels = picture.indexed ? 1 : 4;
    if (png_get_rowbytes(png, info) != width * channels) png_error(png, "unexpected pixel layout");
    picture.pixels.resize(std::size_t{width} * height * channels);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = picture.pixels.data() + std::size_t{y} * width * channels;
    png_read_image(png, rows.data());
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
        if (length > size - at - 12) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += 12 + std::size_t{length};
    }
    return true;  // no IEND: libpng says where the file ends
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
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &problem, onerror, onwarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        problem = "out of memory";
        return false;
    }
    MemoryInput input{data, size, 0};
    png_set_read_fn(png, &input, readfrommemory);
    png_set_user_limits(png, PNG_MAX_SIDE + 1, PNG_MAX_SIDE + 1);
    png_set_chunk_malloc_max(png, 8u << 20);
    std::vector<png_bytep> rows;
    const bool ok = decode(png, info, picture, problem, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) picture = PngPicture{};
    return ok;
}

const std::string* pngtext(const PngPicture& picture, const std::string& keyword) {
    for (const auto& [key, text] : picture.texts)
        if (key == keyword) return &text;
    return nullptr;
}
