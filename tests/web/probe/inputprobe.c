/* Prints what the program sees of the page's input, a line for each change a
 * frame shows: "key SCAN 1|0" for the keys below going down and up, "code
 * HHHH" for each BIOS code read, "mouse X Y BUTTONS", "press B X Y" for each
 * button's presses. Ends at F10 with "end". */
#include <stdio.h>

#include <qvg/qvg.h>

static const int SCANS[] = {SCAN_A, SCAN_LEFT, SCAN_RIGHT, SCAN_SPACE, SCAN_SEMICOLON, SCAN_APOSTROPHE, SCAN_BACKQUOTE,
                            SCAN_COMMA, SCAN_PERIOD, SCAN_SLASH, SCAN_END, SCAN_INSERT};
enum { KEYS = sizeof SCANS / sizeof SCANS[0] };

int main(void) {
    int down[KEYS] = {0};
    int16_t lastx = -1, lasty = -1, lastbuttons = -1;
    int ended = 0;
    graphicsmode();
    printf("ready\n");
    fflush(stdout);
    while (!ended) {
        int16_t x, y, buttons;
        waitretrace();
        for (int k = 0; k < KEYS; ++k) {
            const int now = keydown(SCANS[k]) != 0;
            if (now != down[k]) printf("key %02X %d\n", SCANS[k], now);
            down[k] = now;
        }
        while (keywaiting()) {
            const unsigned code = readkey();
            if (code == 0x4400) ended = 1;
            else printf("code %04X\n", code);
        }
        mousestate(&x, &y, &buttons);
        if (x != lastx || y != lasty || buttons != lastbuttons) printf("mouse %d %d %d\n", x, y, buttons);
        lastx = x, lasty = y, lastbuttons = buttons;
        for (int b = MOUSE_LEFT; b <= MOUSE_MIDDLE; ++b) {
            int16_t px, py;
            const int presses = mousepresses(b, &px, &py);
            if (presses > 0) printf("press %d %d %d %d\n", b, presses, px, py);
        }
        fflush(stdout);
    }
    printf("end\n");
    textmode();
    return 0;
}
