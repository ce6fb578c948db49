// The sheet the import benchmark reads: a 1024 x 1024 indexed PNG of 64 x 64
// cells, 199 of them drawn, whose palette entry i is grey level i, so that
// ImageMagick's grey bytes of it are its indices.
// Usage: makesheet OUT.png
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: makesheet OUT.png\n", stderr);
        return 1;
    }
    constexpr int SIDE = 1024, CELL = 64, COLUMNS = SIDE / CELL, DRAWN = 199;
    std::vector<unsigned char> pixels(SIDE * SIDE, 0);
    for (int cell = 0; cell < DRAWN; ++cell) {
        const int left = cell % COLUMNS * CELL, top = cell / COLUMNS * CELL;
        for (int y = 0; y < CELL; ++y)
            for (int x = 0; x < CELL; ++x) {
                const int dx = x - CELL / 2, dy = y - CELL / 2;
                if (dx * dx + dy * dy < (CELL / 2 - cell % 7) * (CELL / 2 - cell % 7))
                    pixels[(top + y) * SIDE + left + x] = static_cast<unsigned char>(1 + (cell + x / 4 + y / 8) % 255);
            }
    }
    unsigned char colourmap[256 * 3];
    for (int i = 0; i < 256; ++i) std::memset(colourmap + 3 * i, i, 3);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = SIDE;
    image.height = SIDE;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 256;
    if (!png_image_write_to_file(&image, argv[1], 0, pixels.data(), SIDE, colourmap)) {
        std::fprintf(stderr, "makesheet: %s\n", image.message);
        return 1;
    }
    return 0;
}
