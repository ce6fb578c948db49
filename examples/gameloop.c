/* A game loop on the toolkit, in C: the ship flies while the arrow keys are
 * held (two at once fly diagonally), a click on the saucer scores and sends it
 * elsewhere, a line of text counts the frames, the hits and the frames the
 * loop missed; a click beeps on the PC speaker, Space plays a sample, and
 * music plays throughout; Esc ends. Sprites and font come out of a library,
 * and so does what the art pipeline packs into it, when it is there: a
 * backdrop (BG.BLK) in the pictures' shared palette (ART.PAL), the sound of a
 * hit (HIT.WAV), and the music (TUNE.MOD).
 *
 * Pad 0's left stick or d-pad flies the ship too. Closing the window asks
 * first: Y or the pad's A ends, N or B goes on, a second close ends.
 *
 *   gameloop LIBRARY SPRITES.SPR FONT.VGF [--frames N] [--save OUT.PNG]
 *
 * --frames ends after N frames; --save writes the last frame as a PNG. At the
 * end it prints the frames, the hits and where the ship is.
 *
 * Installed, it lies beside its library (PREFIX/share/doc/qvg/examples); there:
 *   $ cc -std=c99 gameloop.c $(pkg-config --cflags --libs qvg) -o ~/gameloop
 *   $ ~/gameloop GAME.LIB SHIPS.SPR FONT.VGF
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <qvg/qvg.h>

enum {
    SHIP = 1, /* the sprites' slots */
    SAUCER = 4,
    SPEED = 2, /* pixels per frame */
    TOP = 20,  /* the text line above the field */
    SKY = 240, /* colours of our own, above the sprites' */
    INK = 241,
    BLIP_RATE = 22050, /* Hz of the sample */
    BEEP_HZ = 880,
    BEEP_FRAMES = 7,   /* a tenth of a second at 70 frames a second */
};

static int clampto(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

/* -1, 0 or 1: a way the keys, or pad 0's left stick or d-pad, say. */
static int way(int lesskey, int morekey, int axis, int lesspad, int morepad) {
    const int stick = gamepadaxis(0, axis); /* 0 within the pad's dead zone */
    const int keys = keydown(morekey) - keydown(lesskey);
    const int pad = (stick > 0) - (stick < 0) + gamepaddown(0, morepad) - gamepaddown(0, lesspad);
    return clampto(keys + pad, -1, 1);
}

static int inside(int x, int y, int left, int top, const Block* block) {
    return x >= left && y >= top && x < left + blockwidth(block) && y < top + blockheight(block);
}

int main(int argc, char** argv) {
    long frames = 0; /* 0: until Esc */
    const char* save = NULL;
    for (int i = 4; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--frames") == 0) frames = strtol(argv[i + 1], NULL, 10);
        else if (strcmp(argv[i], "--save") == 0) save = argv[i + 1];
    }
    if (argc < 4 || argc % 2 != 0 || frames < 0) {
        fprintf(stderr, "usage: gameloop LIBRARY SPRITES.SPR FONT.VGF [--frames N] [--save OUT.PNG]\n");
        return 2;
    }
    setlibfile(argv[1]);
    setloadfailure(LOAD_RETURNS); /* a failed load returns, with its reason */
    setwindowtitle("gameloop");
    setwindowclose(WINDOW_CLOSE_ASKS); /* the loop sees the close and asks */
    graphicsmode(); /* before the loads: it sets the default colours */
    Palette palette = {0};
    SpriteTable sprites = {0};
    uint32_t fontsize = 0;
    uint8_t* fontbytes = NULL;
    if (!loadspritefile(palette, argv[2], sprites) || !(fontbytes = lib2buf(argv[3], &fontsize))) {
        textmode();
        fprintf(stderr, "gameloop: %s\n", loaderror());
        releasesprites(sprites);
        return 1;
    }
    FontImage font = {fontbytes, fontsize};
    if (!sprites[SHIP] || !sprites[SAUCER]) {
        textmode();
        fprintf(stderr, "gameloop: %s lacks sprites %d and %d\n", argv[2], SHIP, SAUCER);
        releasesprites(sprites);
        heapfree(fontbytes);
        return 1;
    }
    /* A tenth of a second of falling buzz, made here; a sample from a
     * library member (lib2buf, or readsample for a .VOC or .WAV) plays the
     * same way, where it lies. */
    static uint8_t blip[BLIP_RATE / 10];
    for (int i = 0; i < (int)sizeof blip; ++i)
        blip[i] = (uint8_t)(128 + ((i / (8 + i / 64)) % 2 ? 50 : -50) * ((int)sizeof blip - i) / (int)sizeof blip);
    int beeping = 0; /* frames the speaker has still to sound */
    /* The pipeline's output. Its palette is every picture's, so the game's
     * own colours are the nearest of its entries, not entries overwritten. */
    int sky = SKY, ink = INK;
    Block* backdrop = NULL;
    Sample hitsound = {0};
    const int shared = libmembersize("ART.PAL") >= 0;
    const char* failed = NULL;
    if (shared && !loadpalette("ART.PAL", palette)) failed = "ART.PAL";
    else if (libmembersize("BG.BLK") >= 0 && !(backdrop = loadblock("BG.BLK"))) failed = "BG.BLK";
    else if (libmembersize("HIT.WAV") >= 0 && !loadsample("HIT.WAV", &hitsound)) failed = "HIT.WAV";
    if (failed) {
        textmode();
        fprintf(stderr, "gameloop: %s: %s\n", failed, loaderror());
        releasesprites(sprites);
        releaseblock(backdrop);
        heapfree(fontbytes);
        return 1;
    }
    if (shared) {
        sky = nearestcolour(palette, 2, 4, 18);
        ink = nearestcolour(palette, 63, 63, 50);
    } else {
        putrgb(SKY, 2, 4, 18, palette);
        putrgb(INK, 63, 63, 50, palette);
    }
    setdacrange(0, 255, palette);
    texttransparency(0);
    textforecolor((int16_t)ink);
    /* Music out of the library, looping, under the speaker and the samples
     * (examples/samples/tune.mod, made by maketune.py there). Without it the
     * game goes on, silent. */
    setmusicvolume(160);
    if (libmembersize("TUNE.MOD") >= 0 && !playmusic("TUNE.MOD")) fprintf(stderr, "gameloop: %s\n", loaderror());

    const int shipw = blockwidth(sprites[SHIP]), shiph = blockheight(sprites[SHIP]);
    int shipx = 40, shipy = 90, saucerx = 240, saucery = 60, hits = 0, asking = 0;
    const uint32_t firstretrace = retracecount();
    long frame = 0;
    char line[80];
    /* A tap of Esc shorter than a frame is no key down at any frame's look,
     * but it is a press since the last one. */
    while (!keypressed(SCAN_ESC) && (frames == 0 || frame < frames)) {
        /* Keys held now, not key codes: Right and Up together fly up and right. */
        const int dx = way(SCAN_LEFT, SCAN_RIGHT, PAD_LEFTX, PAD_LEFT, PAD_RIGHT);
        const int dy = way(SCAN_UP, SCAN_DOWN, PAD_LEFTY, PAD_UP, PAD_DOWN);
        shipx = clampto(shipx + SPEED * dx, 0, SCREEN_WIDTH - shipw);
        shipy = clampto(shipy + SPEED * dy, TOP, SCREEN_HEIGHT - shiph);
        if (windowcloserequested()) {
            if (asking) break;
            asking = 1; /* answers given before the question do not count */
            keypressed(SCAN_Y);
            keypressed(SCAN_N);
            gamepadpressed(0, PAD_A);
            gamepadpressed(0, PAD_B);
        }
        if (asking && (keypressed(SCAN_Y) || gamepadpressed(0, PAD_A))) break;
        if (asking && (keypressed(SCAN_N) || gamepadpressed(0, PAD_B))) asking = 0;
        /* Every press since the last frame counts, however short. */
        int16_t mx = 0, my = 0;
        if (mousepresses(MOUSE_LEFT, &mx, &my) > 0) {
            sound(BEEP_HZ); /* the speaker: on now, off some frames later */
            beeping = BEEP_FRAMES;
        } else if (beeping > 0 && --beeping == 0) {
            nosound();
        }
        if (keypressed(SCAN_SPACE)) playsample(blip, sizeof blip, BLIP_RATE);
        if (beeping == BEEP_FRAMES && inside(mx, my, saucerx, saucery, sprites[SAUCER])) {
            ++hits;
            if (hitsound.data) playsample(hitsound.data, hitsound.length, hitsound.rate);
            saucerx = (saucerx + 97) % (SCREEN_WIDTH - 32);
            saucery = TOP + (saucery + 53) % (SCREEN_HEIGHT - TOP - 16);
        }

        clearscreen((int16_t)sky);
        if (backdrop) drawblock(0, TOP, backdrop, 0);
        drawblock((int16_t)saucerx, (int16_t)saucery, sprites[SAUCER], 1);
        drawblock((int16_t)shipx, (int16_t)shipy, sprites[SHIP], 1);
        const long missed = (long)(retracecount() - firstretrace) - frame;
        if (asking) snprintf(line, sizeof line, "Quit the game? Y/N");
        else snprintf(line, sizeof line, "frame %ld  hits %d  missed %ld", frame, hits, missed > 0 ? missed : 0);
        drawtext(4, 2, line, &font);
        waitretrace(); /* the frame shows here, whole */
        ++frame;
    }
    nosound();
    stopsamples();
    stopmusic();
    printf("frames %ld hits %d ship %d,%d\n", frame, hits, shipx, shipy);
    int status = 0;
    if (save && !savescreen(save)) {
        fprintf(stderr, "gameloop: %s: %s\n", save, saveerror());
        status = 1;
    }
    textmode();
    releasesprites(sprites);
    releaseblock(backdrop);
    releasesample(&hitsound);
    heapfree(fontbytes);
    return status;
}
