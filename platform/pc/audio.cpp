// The mixer behind one device, or behind the clock when there is none.
#include "platform/pc/audio.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/monotonic.h"
#include "platform/pc/audiodevice.h"
#include "platform/pc/mixer.h"
#include "platform/pc/music.h"

namespace {

constexpr std::uint32_t SILENT_RATE = 44100;

enum class Output { unopened, device, silent };

// Decides who moves the mixer on: the device through audiofill, or the clock through catchup. It
// stays unopened until open() settles it, and audioclose sets it back.
Output output = Output::unopened;
Mixer mixer;
std::uint64_t framesdone = 0;  // by the device, or by the clock when silent
std::uint64_t silentstart = 0;  // monotonicns
// Owned here, while mixer.music is only a bare pointer to it: change the two together inside
// withmixer.
std::unique_ptr<qvg::platform::MusicTrack> track;  // the mixer's music while it plays
int musicvolume = MIXER_FULL_VOLUME;
bool musicloop = true;

bool audiowanted() {
    const char* choice = std::getenv("QVG_AUDIO");
    return !(choice && std::strcmp(choice, "none") == 0);
}

// Without a device, time alone moves the samples on.
void catchup() {
    if (output != Output::silent) return;
    // Counted from silentstart each time rather than from the last call, so rounding never adds
    // up. One second is 1,000,000 microseconds, times 44100 / 1000000 gives 44100 frames; only
    // those beyond framesdone are skipped.
    const std::uint64_t due = (monotonicns() - silentstart) / 1000 * SILENT_RATE / 1000000;
    if (due > framesdone) mixerskip(mixer, due - framesdone), framesdone = due;
}

void open() {
    if (output != Output::unopened) return;
    // The static's initialiser runs once, so closing and opening again doesn't register audioclose
    // a second time.
    static bool registered = (std::atexit(audioclose), true);
    (void)registered;
    std::uint32_t rate = 0;
    int channels = 1;
    framesdone = 0;
    if (audiowanted() && audiodeviceopen(rate, channels)) {
        mixerreset(mixer, rate, channels);
        // Set before audiodevicestart, since from then on audiofill may use the mixer from the
        // device's own thread.
        mixer.musicvolume = musicvolume;
        output = Output::device;
        audiodevicestart();
        return;
    }
    mixerreset(mixer, SILENT_RATE);
    mixer.musicvolume = musicvolume;
    silentstart = monotonicns();
    output = Output::silent;
}

// Runs f on the mixer with the device held off it.
template <typename F>
auto withmixer(F f) {
    // In silence the mixer is first brought up to the present, so that f sees voices as they stand
    // now and its change takes effect from this moment.
    catchup();
    struct Hold {
        bool held = output == Output::device;
        Hold() { if (held) audiodevicelock(); }
        ~Hold() { if (held) audiodeviceunlock(); }
    } hold;
    return f();
}

}  // namespace

// Runs on the device's thread, which audiodevicelock keeps out; framesdone is therefore read under
// withmixer in audioframes.
void audiofill(std::int16_t* out, std::uint32_t frames) {
    mixerrender(mixer, out, frames);
    framesdone += frames;
}

void audiospeaker(uint32_t divisor) {
    // Stopping a tone is no reason to open the output, so a divisor of 0 leaves it unopened.
    if (divisor) open();
    withmixer([&] { mixerspeaker(mixer, divisor); });
}

int audioplay(const uint8_t* data, uint32_t length, uint32_t rate) {
    if (!data || length == 0) return -1;
    open();
    return withmixer([&] { return mixerplay(mixer, data, length, rate); });
}

int audioplaying(void) {
    return withmixer([] { return mixerplaying(mixer); });
}

void audiostop(void) {
    withmixer([] { mixerstop(mixer); });
}

void audioclose(void) {
    // The device is closed before the mixer and the track it plays from are reset.
    if (output == Output::device) audiodeviceclose();
    output = Output::unopened;
    mixerreset(mixer, SILENT_RATE);
    track.reset();
    framesdone = 0;
}

uint32_t audiorate(void) { return output == Output::device ? mixer.rate : 0; }

uint64_t audioframes(void) {
    if (output != Output::device) return 0;
    return withmixer([] { return framesdone; });
}

int audioplayvoice(const std::uint8_t* data, std::uint32_t length, std::uint32_t rate, int volume, MixerPan pan,
                   bool loop) {
    if (!data || length == 0) return -1;
    open();
    return withmixer([&] { return mixerplay(mixer, data, length, rate, volume, pan, loop); });
}

bool audiosetvoice(int voice, int volume, int pan, int loop) {
    if (voice < 0 || voice >= MIXER_VOICES) return false;
    return withmixer([&] {
        MixerVoice& playing = mixer.voices[voice];
        if (!playing.data) return false;
        // Volumes above MIXER_FULL_VOLUME are cut to it.
        if (volume >= 0) playing.volume = std::min(volume, MIXER_FULL_VOLUME);
        if (pan >= 0) playing.pan = static_cast<MixerPan>(pan);
        if (loop >= 0) playing.loop = loop != 0;
        return true;
    });
}

void audiostopvoice(int voice) {
    if (voice < 0 || voice >= MIXER_VOICES) return;
    // A fresh MixerVoice drops the data pointer and the old settings together.
    withmixer([&] { mixer.voices[voice] = MixerVoice{}; });
}

std::uint32_t audioopenrate() {
    open();
    return mixer.rate;
}

void audiomusic(std::unique_ptr<qvg::platform::MusicTrack> next) {
    open();
    next->setloop(musicloop);
    // Declared outside the lambda so that the old track is destroyed after the device is let go,
    // not while it is held. The mixer already points at the new one by then.
    std::unique_ptr<qvg::platform::MusicTrack> last;
    withmixer([&] {
        last = std::move(track);
        track = std::move(next);
        mixer.music = track.get();
    });
}

void audiostopmusic() {
    std::unique_ptr<qvg::platform::MusicTrack> last;
    withmixer([&] {
        mixer.music = nullptr;
        last = std::move(track);
    });
}

bool audiomusicplaying() {
    return withmixer([] { return mixer.music != nullptr; });
}

void audiomusicvolume(int volume) {
    // Kept outside the mixer too, so that open() can give it to the mixer after a reset.
    musicvolume = std::clamp(volume, 0, MIXER_FULL_VOLUME);
    withmixer([] { mixer.musicvolume = musicvolume; });
}

void audiomusicloop(bool loop) {
    musicloop = loop;
    withmixer([] {
        // With no track there is nothing to tell; audiomusic passes the kept setting to the next
        // one.
        if (track) track->setloop(musicloop);
    });
}
