/* A C program that uses, for its own functions, every name the toolkit once
 * exported without declaring it: it links against the toolkit, none of its
 * functions is called by the toolkit, and the toolkit works as before. */
#include <qvg/qvg.h>

#include <stdio.h>
#include <string.h>

static int stolen = 0;

#define OWN(name) \
    void name(void); \
    void name(void) { stolen = 1; }
OWN(audioclose) OWN(audioframes) OWN(audioplay) OWN(audioplaying) OWN(audiorate) OWN(audiospeaker)
OWN(audiostop) OWN(clockbiosticks) OWN(clockms) OWN(clockretraces) OWN(clockstartretraces) OWN(dactoxrgb)
OWN(dosfindfiles) OWN(dosmatch) OWN(doswildcard) OWN(hostkeycode) OWN(indexedtoxrgb) OWN(indexedtoxrgbway)
OWN(keybufferstore) OWN(keybuffertake) OWN(keybufferwaiting) OWN(keystatedown) OWN(keystateexpire)
OWN(keystateisdown) OWN(keystatepress) OWN(keystaterelease) OWN(keystatereleaseall) OWN(keystatescanofcode)
OWN(keystatetakepresses) OWN(keystatetyped) OWN(mousebuttonevent) OWN(mousebuttontake) OWN(mousewheelevent)
OWN(mousewheeltake) OWN(pccharcode) OWN(pckeycode) OWN(romfont) OWN(shownframeforget) OWN(shownframehas)
OWN(shownframekeep) OWN(shownframeunchanged) OWN(terminalkey) OWN(terminalreadkey) OWN(terminalwaiting)
OWN(usbkeyscan) OWN(windowbegin) OWN(windowend) OWN(windowframes) OWN(windowisopen) OWN(windowmouse)
OWN(windowpointer) OWN(windowpoll) OWN(windowpresent) OWN(windowsaved) OWN(windowsetdefault)
OWN(windowsetfullscreen) OWN(windowsetresizable) OWN(windowsetscale) OWN(windowsettitle) OWN(windowshow)
OWN(windowwait) OWN(xrgbtoxbgr) OWN(xrgbwayavailable) OWN(xrgbwaychosen)
/* A few of the file layer's and the formats' words too. */
OWN(fileopen) OWN(fileclose) OWN(uppercase) OWN(printable) OWN(resolvepath) OWN(ioerror) OWN(monotonicns)

int main(int argc, char** argv) {
    Palette palette = {0};
    int16_t x = 0, y = 0, buttons = 1;
    int lit = 0;
    if (argc != 2) return 2;
    setdisplaydefault(0);
    setwindowtitle("own names");
    graphicsmode();
    putrgb(255, 63, 63, 63, palette);
    setdacrange(0, 255, palette);
    clearscreen(0);
    textforecolor(255);
    drawtext(0, 0, "QVG", NULL); /* the ROM font */
    for (int i = 0; i < 8 * 24; ++i) lit += readpixel(i % 24, i / 24) == 255;
    waitretrace();
    sound(440);
    nosound();
    mousestate(&x, &y, &buttons);
    int keys = pushkey(KEY_ENTER) && keywaiting() && readkey() == KEY_ENTER && !keywaiting();
    int saved = savescreen(argv[1]);
    textmode();
    if (stolen || !lit || textwidth("QVG", NULL) != 24 || !keys || !saved || x != 160 || y != 100 || buttons != 0 ||
        memcmp(palette + 765, "\77\77\77", 3) != 0) {
        printf("the toolkit took the program's own names (%d) or went wrong (%d %d %d %d %d)\n", stolen, lit, keys,
               saved, x, y);
        return 1;
    }
    return 0;
}
