/* Draws a small picture with the installed toolkit and saves it as a PNG. */
#include <qvg/qvg.h>

int main(int argc, char** argv) {
    Palette palette = {0};
    if (argc != 2) return 2;
    graphicsmode();
    putrgb(17, 0, 0, 42, palette);
    putrgb(200, 63, 0, 0, palette);
    putrgb(40, 0, 63, 0, palette);
    putrgb(255, 63, 63, 63, palette);
    setdacrange(0, 255, palette);
    clearscreen(17);
    setdrawcolor(200);
    fillrect(10, 10, 99, 59);
    setdrawcolor(40);
    drawline(0, 199, 319, 199);
    textforecolor(255);
    drawtext(120, 100, "QVG", NULL);
    int saved = savescreen(argv[1]);
    textmode();
    return saved ? 0 : 1;
}
