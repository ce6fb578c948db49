#pragma once
// Sound: the PC speaker and sampled sound, through the host's audio device
// (opened by the first tone or sample; QVG_AUDIO=none, or no device, plays in
// silence with every call still working and no message).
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
#include "platform/capi.h"

QVG_CONSTANT(int, SAMPLE_VOICES, 8);
QVG_CONSTANT(uint32_t, SAMPLE_MIN_RATE, 4000);
QVG_CONSTANT(uint32_t, SAMPLE_MAX_RATE, 44100);

QVG_BEGIN_C

void sound(unsigned frequency);
void nosound(void);

// The voice it plays on (0..SAMPLE_VOICES-1), or -1 with nothing played: no
// data, length 0, a rate out of range, or all voices busy.
int playsample(const uint8_t* data, uint32_t length, uint32_t rate);
int samplesplaying(void);  // how many play now
void stopsamples(void);    // all of them; the speaker goes on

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
