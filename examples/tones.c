/* Sound on the toolkit, in C: the PC speaker's A (440 Hz, a quarter of full
 * scale) on both channels and, on the right one alone, a looping square-wave
 * sample at 551 Hz (+-50 around 128: 12800 at full volume), with a tune
 * (a module or AdLib song) under them when one is named. Esc ends.
 *
 *   tones [--frames N] [--music FILE]
 *
 * On its web page the sound starts with the first key or click. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <qvg/qvg.h>

enum { RATE = 22050, PERIOD = 40 };

int main(int argc, char** argv) {
    long frames = 0; /* 0: until Esc */
    const char* music = NULL;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--frames") == 0) frames = strtol(argv[i + 1], NULL, 10);
        else if (strcmp(argv[i], "--music") == 0) music = argv[i + 1];
    }
    static uint8_t wave[PERIOD];
    for (int i = 0; i < PERIOD; ++i) wave[i] = (uint8_t)(i < PERIOD / 2 ? 178 : 78);
    setwindowtitle("tones");
    graphicsmode();
    clearscreen(1);
    sound(440);
    setvoicepan(SAMPLE_NEXT, PAN_RIGHT); /* the samples from now on: right, looping */
    setvoiceloop(SAMPLE_NEXT, 1);
    playsample(wave, sizeof wave, RATE);
    if (music && !playmusic(music)) fprintf(stderr, "tones: %s\n", loaderror());
    for (long frame = 0; !keypressed(SCAN_ESC) && (frames == 0 || frame < frames); ++frame) waitretrace();
    nosound();
    stopsamples();
    stopmusic();
    textmode();
    return 0;
}
