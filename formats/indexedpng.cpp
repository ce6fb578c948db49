/*
 * Turns 8-bit pixels and a 6-bit DAC palette into a PNG held in memory, calling libpng's
 * simplified writer twice: first to learn the size, then to fill the buffer.
 */
#include "formats/indexedpng.h"

#include <png.h>

#include <cstring>

#include "platform/pc/video/dacpixels.h"

using namespace qvg::platform;

namespace qvg::formats {

bool encodeindexedpng(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t pitch,
                      const std::uint8_t* dac, std::vector<std::uint8_t>& png) {
    png.clear();
    if (!pixels || !dac || width <= 0 || height <= 0) return false;
    std::uint8_t colourmap[256 * 3];
    for (int i = 0; i < 256 * 3; ++i) colourmap[i] = dac6to8(dac[i]);

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 256;
    png_alloc_size_t size = 0;
    // libpng counts the stride in components; a colour-mapped pixel is one byte-wide component, so
    // the byte pitch fits unscaled.
    const auto stride = static_cast<png_int_32>(pitch);
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, stride, colourmap)) {
        png_image_free(&image);
        return false;
    }
    png.resize(size);
    bool encoded = png_image_write_to_memory(&image, png.data(), &size, 0, pixels, stride, colourmap);
    png_image_free(&image);
    if (!encoded) {
        png.clear();
        return false;
    }
    // The second call sets size to the bytes it wrote, so any surplus is cut off.
    png.resize(size);
    return true;
}

}  // namespace qvg::formats
