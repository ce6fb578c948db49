// Prints a PNG's size and the colours at the given points, as
//   320x200 0000aa ff0000 ...
// so that a test can check a picture without knowing how it was encoded.
//   pngprobe FILE X,Y ...
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pngprobe FILE X,Y ...\n");
        return 2;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) {
        std::fprintf(stderr, "pngprobe: %s: %s\n", argv[1], image.message);
        return 1;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "pngprobe: %s: %s\n", argv[1], image.message);
        return 1;
    }
    std::printf("%ux%u", image.width, image.height);
    for (int i = 2; i < argc; ++i) {
        unsigned x = 0, y = 0;
        if (std::sscanf(argv[i], "%u,%u", &x, &y) != 2 || x >= image.width || y >= image.height) {
            std::fprintf(stderr, "pngprobe: no point %s\n", argv[i]);
            return 2;
        }
        const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * image.width + x) * 3];
        std::printf(" %02x%02x%02x", p[0], p[1], p[2]);
    }
    std::printf("\n");
    return 0;
}
