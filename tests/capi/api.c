/* The toolkit as a C99 program sees it: every public function and variable
 * reached by its C name, so the link fails if one lost its C linkage. */
#include "toolkit/qvg.h"

#include <stdio.h>

/* C lets a pointer to a function be cast to another function pointer type, so one array can hold
   functions of different signatures. The entries serve as link references and are not to be called
   through this type. */
typedef void (*anyfunction)(void);

/* At file scope the arrays are always emitted with their references, so a
 * name that lost its C linkage fails the link whatever the optimiser does. */
const anyfunction functions[] = {
    (anyfunction)graphicsmode, (anyfunction)textmode, (anyfunction)clearscreen,
    (anyfunction)setdrawcolor, (anyfunction)setclip, (anyfunction)plot,
    (anyfunction)plotfast, (anyfunction)readpixel, (anyfunction)drawline,
    (anyfunction)drawrect, (anyfunction)fillrect, (anyfunction)drawbutton,
    (anyfunction)putrgb, (anyfunction)setdacrange, (anyfunction)getdacrange,
    (anyfunction)waitretrace, (anyfunction)savescreen, (anyfunction)showscreen,
    (anyfunction)setdisplaydefault,
    (anyfunction)newblock, (anyfunction)drawblock, (anyfunction)releaseblock,
    (anyfunction)blockwidth, (anyfunction)blockheight, (anyfunction)loadspritefile,
    (anyfunction)releasesprites, (anyfunction)savespritefile, (anyfunction)loadblock,
    (anyfunction)loadpalette, (anyfunction)nearestcolour,
    (anyfunction)drawtext, (anyfunction)drawchar, (anyfunction)textwidth,
    (anyfunction)textforecolor, (anyfunction)textbackcolor, (anyfunction)texttransparency,
    (anyfunction)textgridmode, (anyfunction)cursorrows, (anyfunction)setcursorpolls,
    (anyfunction)blinkcursor,
    (anyfunction)setlibfile, (anyfunction)getlibfile, (anyfunction)setlibpassword,
    (anyfunction)lib2buf, (anyfunction)openlibmember, (anyfunction)readlibheader,
    (anyfunction)findlibmember, (anyfunction)checklibpassword, (anyfunction)readlibmember,
    (anyfunction)closelibstream, (anyfunction)releaselibfile, (anyfunction)libmembersize,
    (anyfunction)setloadfailure, (anyfunction)getloadfailure, (anyfunction)loaderrorcode,
    (anyfunction)loaderror, (anyfunction)saveerrorcode, (anyfunction)saveerror,
    (anyfunction)heapalloc, (anyfunction)heapfree, (anyfunction)heapleft,
    (anyfunction)heapinuse, (anyfunction)heapsetlimit, (anyfunction)heapclearlimit,
    (anyfunction)keywaiting, (anyfunction)readkey, (anyfunction)pushkey,
    (anyfunction)mousestate, (anyfunction)mousepointer,
    (anyfunction)setwindowclose, (anyfunction)windowcloserequested,
    (anyfunction)gamepadcount, (anyfunction)gamepadconnected, (anyfunction)gamepaddown,
    (anyfunction)gamepadpressed, (anyfunction)gamepadaxis, (anyfunction)joystickbuttons,
    (anyfunction)joystickposition,
    (anyfunction)sound, (anyfunction)nosound, (anyfunction)playsample, (anyfunction)samplesplaying,
    (anyfunction)stopsamples, (anyfunction)readsample, (anyfunction)loadsample, (anyfunction)sampleerror,
    (anyfunction)releasesample, (anyfunction)stopvoice, (anyfunction)setvoicevolume, (anyfunction)setvoicepan,
    (anyfunction)setvoiceloop, (anyfunction)playmusic, (anyfunction)stopmusic, (anyfunction)musicplaying,
    (anyfunction)setmusicloop, (anyfunction)setmusicvolume,
};
/* Function pointers do not convert portably to void pointers, so the variables have an array of
   their own. Names without & are arrays, which give the address of their first element. */
const void* const variables[] = {
    &screenbase, &drawcolor, &clipleft, &cliptop, &clipright, &clipbottom,
    spriteinuse, &spritecount,
    &textfore, &textback, &texttrans, &textgrid, &textx, &texty,
    &cursortop, &cursorbottom, &cursorpolls,
    &libfilename, libpassword, &libstream, &libseed, libstoredpassword,
    &libmemberstatus, &libmemberposition, &libmemberlength,
};

/* Each check prints the group that failed and returns 1; 0 means that all held. */
int main(void) {
    /* The types and constants C programs declare their data with. */
    Palette palette = {0};
    SpriteTable sprites = {0};
    FontImage font = {0, 0};
    static uint8_t screen[SCREEN_BYTES];
    char password[PASSWORD_LENGTH + 1] = "";
    /* sizeof sees the whole array for palette, sprites, screen and password, for example 320 x 200
       = 64000 bytes for screen. password takes 16 bytes: PASSWORD_LENGTH, 15, and the closing
       zero. The constants are compared with plain numbers so that a changed value in the header is
       noticed here. */
    if (sizeof palette != PALETTE_BYTES || sizeof sprites != SPRITE_SLOTS * sizeof(Block*) ||
        sizeof screen != (size_t)SCREEN_WIDTH * SCREEN_HEIGHT || sizeof password != 16 ||
        font.data != NULL || NOFILE != -1 || LIB2BUF_MAX_BYTES != 65532 || BLOCK_MAX_BYTES != 64004 ||
        KEY_ESC != 0x011B || KEY_F10 != 0x4400 || LOAD_EXITS != 0 || LOAD_NOT_SPRITES != 9 || LOAD_NOT_SOUND != 12 ||
        SAMPLE_VOICES != 8 || SAMPLE_MIN_RATE != 4000 || SAMPLE_MAX_RATE != 44100 || SAVE_OK != 0 ||
        SAVE_NOT_CONFIRMED != 2 || KEY_WINDOWCLOSE != 0xFF00 || PAD_RIGHT != 14 || PAD_RIGHTTRIGGER != 5 ||
        JOYSTICK_RANGE != 416 || SAMPLE_NEXT != -1 || PAN_LEFT != 0 || PAN_RIGHT != 2 || LOAD_NOT_MUSIC != 13) {
        puts("wrong sizes");
        return 1;
    }
    /* Calls with C's arguments: a palette and a table decay to their pointers. */
    putrgb(1, 63, 0, 0, palette);
    releasesprites(sprites);
    /* Sound from C, in silence: QVG_AUDIO=none is set by the test. */
    static const uint8_t wave[] = {'R', 'I', 'F', 'F', 37, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                   1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0,
                                   'd', 'a', 't', 'a', 1, 0, 0, 0, 200, 0};
    Sample sample;
    sound(440);
    nosound();
    /* The wave is 45 bytes long, and its RIFF size of 37 is that less the first 8. The rate bytes
       0x40, 0x1F are 0x1F40 = 8000, and the data chunk holds one sample, 200. The first sound must
       get voice 0. The 12 bytes read last end before the fmt chunk, so they must fail and leave a
       message. */
    if (!readsample(wave, sizeof wave, &sample) || sample.rate != 8000 || sample.length != 1 ||
        playsample(sample.data, sample.length, sample.rate) != 0 || readsample(wave, 12, &sample) ||
        sampleerror()[0] == 0) {
        puts("wrong sound");
        return 1;
    }
    stopsamples();
    /* The missing music file below has to come back as an error code that can be checked, rather
       than end the program. */
    setloadfailure(LOAD_RETURNS);
    if (setvoicepan(SAMPLE_NEXT, PAN_LEFT) != 1 || setvoicevolume(SAMPLE_NEXT, 300) != 0 || playmusic("NOSUCH.MOD") ||
        loaderrorcode() != LOAD_NO_FILE || musicplaying()) {
        puts("wrong music");
        return 1;
    }
    setloadfailure(LOAD_EXITS);
    /* Takes back the left pan set above for SAMPLE_NEXT. */
    setvoicepan(SAMPLE_NEXT, PAN_CENTRE);
    if (samplesplaying() != 0) {
        puts("wrong sound");
        return 1;
    }
    releasesample(&sample);
    /* The starting values differ from the expected 160, 100 and 0, so the check shows that
       mousestate wrote all three. */
    int16_t x = 0, y = 0, buttons = 1;
    mousestate(&x, &y, &buttons); /* no window: the centre, no buttons */
    /* The order counts, as || runs from left to right: pushkey supplies the key readkey takes, and
       lib2buf and savescreen must fail before their error codes are read. palette[3] is the red of
       colour 1, set by putrgb above; three characters at 8 pixels make 24. */
    if (palette[3] != 63 || textwidth("abc", NULL) != 24 || libmembersize("X") != -1 || !pushkey(KEY_ENTER) ||
        readkey() != KEY_ENTER || x != 160 || y != 100 || buttons != 0 || lib2buf("X", NULL) != NULL ||
        loaderrorcode() != LOAD_NO_LIBRARY || loaderror()[0] == '\0' || savescreen("x.png") ||
        saveerrorcode() != SAVE_NOT_WRITTEN || saveerror()[0] == '\0') {
        puts("wrong results");
        return 1;
    }
    return 0;
}
