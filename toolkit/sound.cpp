// The toolkit's sound calls: the speaker's divisor, the samples' rates and
// sample files, on the audio output of platform/pc/audio.h.
#include "toolkit/sound.h"

#include <cstring>
#include <string>

#include "formats/soundfile.h"
#include "platform/dos/dosfile.h"
#include "platform/dos/heap.h"
#include "platform/pc/audio.h"
#include "platform/pc/mixer.h"
#include "toolkit/library.h"
#include "toolkit/loadfailure.h"
#include "toolkit/loadsource.h"

using qvg::toolkit::LoadSource;
using qvg::toolkit::closeloadsource;
using qvg::toolkit::openloadsource;
using qvg::toolkit::readloadsource;

// The public limits and the mixer's must agree, since voice numbers and rates pass between the two
// unconverted.
static_assert(SAMPLE_VOICES == MIXER_VOICES);
static_assert(SAMPLE_MIN_RATE == SOUND_MIN_RATE && SAMPLE_MAX_RATE == SOUND_MAX_RATE);

namespace {

std::string lasterror;

// What samples started from now on get.
int nextvolume = MIXER_FULL_VOLUME;
MixerPan nextpan = MixerPan::centre;
bool nextloop = false;

// Empties the sample, so that a later releasesample finds no stale buffer to free. The result is
// always false, which lets callers return the call itself; a null sample still gets its reason
// recorded.
bool fail(Sample* sample, std::string why) {
    if (sample) *sample = Sample{};
    lasterror = std::move(why);
    return false;
}

// The clip as a sample: in place, or in a heap buffer of its own.
bool keep(const SoundClip& clip, Sample* sample) {
    // The sample only borrows these bytes. Its null buffer says so, and loadsample relies on that
    // to decide who keeps the file's memory.
    if (clip.inplace) {
        *sample = Sample{clip.inplace, clip.length, clip.rate, nullptr};
        return true;
    }
    auto* buffer = static_cast<std::uint8_t*>(heapalloc(clip.length));
    if (!buffer) return fail(sample, "not enough memory for " + std::to_string(clip.length) + " samples");
    std::memcpy(buffer, clip.converted.data(), clip.length);
    *sample = Sample{buffer, clip.length, clip.rate, buffer};
    return true;
}

}  // namespace

void sound(unsigned frequency) { audiospeaker(speakerdivisor(frequency)); }

void nosound(void) { audiospeaker(0); }

int playsample(const uint8_t* data, uint32_t length, uint32_t rate) {
    // Refused before the mixer is asked, with the same -1 that callers get when no voice plays.
    if (rate < SAMPLE_MIN_RATE || rate > SAMPLE_MAX_RATE) return -1;
    return audioplayvoice(data, length, rate, nextvolume, nextpan, nextloop);
}

void stopvoice(int voice) { audiostopvoice(voice); }

int setvoicevolume(int voice, int volume) {
    // The range check also keeps a caller's -1 from reaching audiosetvoice, where -1 stands for a
    // setting to leave as it is.
    if (volume < 0 || volume > MIXER_FULL_VOLUME) return 0;
    if (voice == SAMPLE_NEXT) return nextvolume = volume, 1;
    return audiosetvoice(voice, volume, -1, -1);
}

int setvoicepan(int voice, int pan) {
    if (pan != PAN_LEFT && pan != PAN_CENTRE && pan != PAN_RIGHT) return 0;
    static_assert(PAN_LEFT == int(MixerPan::left) && PAN_CENTRE == int(MixerPan::centre) &&
                  PAN_RIGHT == int(MixerPan::right));
    // Stored for later samples only; voices already playing keep their pan.
    if (voice == SAMPLE_NEXT) return nextpan = static_cast<MixerPan>(pan), 1;
    return audiosetvoice(voice, -1, pan, -1);
}

int setvoiceloop(int voice, int loop) {
    if (voice == SAMPLE_NEXT) return nextloop = loop != 0, 1;
    // The flag is reduced to 0 or 1 first, so a loop of -1 turns looping on instead of reading as
    // no change.
    return audiosetvoice(voice, -1, -1, loop != 0);
}

int samplesplaying(void) { return audioplaying(); }

void stopsamples(void) { audiostop(); }

bool readsample(const uint8_t* bytes, uint32_t size, Sample* sample) {
    if (!sample) return fail(sample, "no sample to read into");
    SoundClip clip;
    std::string problem;
    if (!readsoundfile(bytes, size, clip, problem)) return fail(sample, problem);
    // Cleared before keep, not after, because keep can still fail for lack of memory and must
    // leave its own reason standing.
    lasterror.clear();
    return keep(clip, sample);
}

bool loadsample(const char* filename, Sample* sample) {
    if (!sample) return fail(sample, "no sample to read into");
    if (!filename) return fail(sample, "no file named");
    const std::string name = filename;
    // Out of the library when one is set, as loadspritefile reads it: a member
    // that cannot be had ends the program, unless loads return.
    LoadSource source;
    // A missing file gets a short message with its name; other failures pass on the loader's own
    // text.
    if (openloadsource(filename, "sound", source) != LOAD_OK)
        return fail(sample, loaderrorcode() == LOAD_NO_FILE ? name + ": cannot be opened" : std::string(loaderror()));
    std::uint8_t* bytes = nullptr;
    bool read = false;
    // The refusals come before any read and leave bytes null. loadfails may return, so all of them
    // run on to the shared close and failure path below.
    if (source.size == 0) {
        loadfails(LOAD_NOT_SOUND, name + ": empty file");
    } else if (source.present < source.size) {
        // Memory only for what is there: a member cut short is refused before it.
        loadfails(LOAD_CUT_SHORT, "The sound file is cut short: " + name);
    } else if (source.size > 0xFFFFFFFFu || !(bytes = static_cast<std::uint8_t*>(heapalloc(static_cast<std::uint32_t>(source.size))))) {
        // Also reached for a size beyond 32 bits, which is tested before the cast: 4294967297
        // would otherwise be cut to 1 and a tiny buffer allocated.
        loadfails(LOAD_NO_MEMORY, name + ": not enough memory for " + std::to_string(source.size) + " bytes");
    } else {
        read = readloadsource(source, bytes, static_cast<std::uint32_t>(source.size), "sound", filename);
    }
    closeloadsource(source);
    if (!read) {
        heapfree(bytes);
        return fail(sample, loaderrorcode() == LOAD_CUT_SHORT ? name + ": cannot be read whole" : std::string(loaderror()));
    }
    // From here bytes is still owned by this function; a failed readsample leaves the sample
    // empty, so nothing else points into it.
    if (!readsample(bytes, static_cast<std::uint32_t>(source.size), sample)) {
        heapfree(bytes);
        // lasterror still holds readsample's reason here. Both messages are built from it before
        // fail replaces it with the longer one.
        loadfails(LOAD_NOT_SOUND, name + ": " + lasterror);
        return fail(sample, name + ": " + lasterror);
    }
    // A buffer already set means keep made a converted copy. Otherwise data points into bytes,
    // perhaps past its start, so the sample takes over the whole block and is later freed by
    // buffer, never by data.
    if (sample->buffer) heapfree(bytes);  // converted: the file's bytes are done with
    else sample->buffer = bytes;
    return true;
}

const char* sampleerror(void) { return lasterror.c_str(); }

// Emptying the sample after the free means a second release does not free the same block again. A
// borrowed sample has a null buffer, so the caller's bytes stay untouched.
void releasesample(Sample* sample) {
    if (!sample) return;
    heapfree(sample->buffer);
    *sample = Sample{};
}
