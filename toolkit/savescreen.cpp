// The surface as an indexed PNG in the DAC's colours.
#include <png.h>

#include <cstring>
#include <vector>

#include "platform/video.h"
#include "toolkit/graphics.h"
#include "toolkit/savefile.h"

bool savescreen(const char* filename) {
    if (!screenbase) return false;
    std::uint8_t dac[DAC_REGISTERS * 3];
    getdacrange(0, DAC_REGISTERS - 1, dac);
    // 6-bit intensities to 8 bits, rounded: 0 stays 0, 63 becomes 255.
    std::uint8_t colourmap[DAC_REGISTERS * 3];
    for (int i = 0; i < DAC_REGISTERS * 3; ++i) colourmap[i] = static_cast<std::uint8_t>((dac[i] * 255 + 31) / 63);

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = SCREEN_WIDTH;
    image.height = SCREEN_HEIGHT;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = DAC_REGISTERS;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, screenbase, SCREEN_WIDTH, colourmap)) return false;
    std::vector<std::uint8_t> bytes(size);
    bool encoded = png_image_write_to_memory(&image, bytes.data(), &size, 0, screenbase, SCREEN_WIDTH, colourmap);
    png_image_free(&image);
    if (!encoded) return false;
    bytes.resize(size);
    return savebytes(filename, bytes);
}
