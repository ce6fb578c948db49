/* A C program on the toolkit: a greeting drawn in a font kept in a data
 * library, saved as a PNG.   hello LIBRARY FONT OUT.PNG */
#include <stdio.h>

#include <qvg/qvg.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: hello LIBRARY FONT OUT.PNG\n");
        return 2;
    }
    setlibfile(argv[1]);
    setloadfailure(LOAD_RETURNS); /* a failed load returns instead of ending the program */
    uint32_t size = 0;
    uint8_t* bytes = lib2buf(argv[2], &size);
    if (!bytes) {
        fprintf(stderr, "hello: %s: %s\n", argv[1], loaderror());
        return 1;
    }
    FontImage font = {bytes, size};

    graphicsmode(); /* the BIOS colours: 1 blue, 4 red, 14 yellow, 15 white */
    clearscreen(1);
    setdrawcolor(14);
    fillrect(20, 50, 299, 149);
    setdrawcolor(15);
    drawrect(20, 50, 299, 149);
    textforecolor(4);
    texttransparency(0); /* set pixels only: the panel shows through */
    drawtext(40, 70, "Hello, C", &font);
    drawtext(40, 130, "and the ROM font", NULL);
    bool saved = savescreen(argv[3]);
    textmode();
    heapfree(bytes);
    return saved ? 0 : 1;
}
