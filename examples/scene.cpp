// A small scene drawn out of a protected library (examples/libraryscene.cpp)
// and saved as a PNG.
//
//   scene LIBRARY PASSWORD SPRITES.SPR FONT.VGF OUT.PNG
#include <cstdio>

#include "examples/libraryscene.h"
#include "qvg/toolkit/graphics.h"

using namespace qvg::formats;

int main(int argc, char** argv) {
    if (argc != 6) {
        std::printf("Usage: scene LIBRARY PASSWORD SPRITES.SPR FONT.VGF OUT.PNG\n");
        return 1;
    }
    LibraryScene scene;
    drawlibraryscene(argv[1], argv[2], argv[3], argv[4], scene);
    const bool saved = savescreen(argv[5]);
    releaselibraryscene(scene);
    textmode();
    if (!saved) {
        std::printf("Cannot write %s\n", argv[5]);
        return 1;
    }
    std::printf("Scene saved as %s\n", argv[5]);
    return 0;
}
