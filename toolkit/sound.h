#pragma once
// Sound: the PC speaker, sampled sound and music, through the host's audio
// device, in stereo where it has two channels (opened by the first tone,
// sample or music; QVG_AUDIO=none, or no device, plays in silence with every
// call still working and no message).
//
// The speaker: sound(frequency) starts a square wave at the pitch the timer
// gives for it (divisor 1193182 / frequency, truncated, 16 bits), nosound()
// stops it. A new frequency changes the pitch at once, keeping the wave's
// place in its cycle; sound(0) is nosound().
//
// Samples: unsigned 8-bit mono (128 is silence) at SAMPLE_MIN_RATE to
// SAMPLE_MAX_RATE Hz, up to SAMPLE_VOICES at once, added together with the
// speaker and clipped. playsample returns at once and reads the data where it
// lies (a lib2buf buffer plays without a copy): keep it until the sample ends
// or stopsamples. At the device's rate R a sample of rate r holds each value
// for its time: output frame n is sample floor(n * r / R).
//
// Voices: each sample plays on a voice with a volume (0..255: v / 255 of the
// sample's amplitude, 128 about half), a pan (PAN_LEFT, PAN_CENTRE, PAN_RIGHT:
// one channel alone, or both; on a mono device every voice is heard whole)
// and a loop flag (a looping sample starts again at its end until stopped).
// setvoicevolume, setvoicepan and setvoiceloop change a playing voice, or,
// given SAMPLE_NEXT, the samples started from then on (255, PAN_CENTRE, no
// loop at first), so that a sample is never heard before its settings.
//
// Music: playmusic plays a tracker module (MOD, S3M, XM, IT and the other
// formats libxmp knows) or an AdLib song (IMF, RAD, DRO, ROL, ... as
// AdPlug plays them, but not HSC, whose player reads past a damaged song;
// known by the name's extension, which also sets the IMF tempo: .IMF 560 Hz,
// .WLF 700 Hz), from the member of the library set by
// setlibfile or, with none set, from the file. One piece plays at a time,
// mixed with the speaker and the samples and clipped with them; it starts
// again at its end unless setmusicloop(0). Its volume (setmusicvolume, 0..255,
// 255 at first) is linear: v / 255 of the amplitude the player gives.
#include "platform/capi.h"

QVG_CONSTANT(int, SAMPLE_VOICES, 8);
QVG_CONSTANT(uint32_t, SAMPLE_MIN_RATE, 4000);
QVG_CONSTANT(uint32_t, SAMPLE_MAX_RATE, 44100);
QVG_CONSTANT(int, SAMPLE_NEXT, -1);
enum { PAN_LEFT = 0, PAN_CENTRE = 1, PAN_RIGHT = 2 };

QVG_BEGIN_C

void sound(unsigned frequency);
void nosound(void);

// The voice it plays on (0..SAMPLE_VOICES-1), or -1 with nothing played: no
// data, length 0, a rate out of range, or all voices busy.
int playsample(const uint8_t* data, uint32_t length, uint32_t rate);
int samplesplaying(void);  // how many play now
void stopsamples(void);    // all of them; the speaker and the music go on
void stopvoice(int voice);

// 1 when done; 0 for a voice that plays nothing (it may have ended) or a
// value out of range, with nothing changed.
int setvoicevolume(int voice, int volume);
int setvoicepan(int voice, int pan);
int setvoiceloop(int voice, int loop);

// 1 when the music plays (in place of any before it); 0 when it cannot be
// had, with loaderrorcode and loaderror telling why (LOAD_NO_FILE,
// LOAD_NOT_MUSIC, or the library's codes) and the music before it going on.
// Out of a library it fails as the other loads do: fatally unless
// setloadfailure(LOAD_RETURNS). The file's bytes are not needed once it plays.
int playmusic(const char* name);
void stopmusic(void);
int musicplaying(void);  // 1 until stopmusic, or the end of one that does not loop
void setmusicloop(int loop);       // kept for the music playing and after
void setmusicvolume(int volume);   // 0..255, kept likewise; out of range clamps

// A sample file (.VOC: Creative Voice, blocks 1, 2, 8, 9 of 8-bit PCM; .WAV:
// RIFF WAVE of 8 or 16-bit PCM, mono or stereo) as the mixer's samples.
// Stereo becomes the mean of its channels, 16-bit values their high byte.
typedef struct Sample {
    const uint8_t* data;  // length samples at rate Hz, ready for playsample
    uint32_t length;
    uint32_t rate;
    uint8_t* buffer;      // what the sample holds of its own (null for none)
} Sample;

// Reads the file's bytes in memory (from lib2buf, say). Where they already
// are the mixer's samples (8-bit mono in one piece), data points into bytes,
// which must then stay; otherwise data is in the sample's own buffer. False,
// with the sample empty and sampleerror saying why, for anything else.
bool readsample(const uint8_t* bytes, uint32_t size, Sample* sample);
// Reads the named file whole and then as readsample; its bytes are the
// sample's buffer. With a library set (toolkit/library.h) the file is its
// member of that name, of any size, read as loadspritefile reads its member:
// a member that cannot be had ends the program, or in LOAD_RETURNS mode gives
// false; loaderrorcode says why (LOAD_NOT_SOUND for data that is no sound).
bool loadsample(const char* filename, Sample* sample);
// Why the last readsample or loadsample failed ("" after one succeeded).
const char* sampleerror(void);
// Frees the sample's buffer and empties it; stop it first if it plays.
void releasesample(Sample* sample);

QVG_END_C
