// The audio device through SDL2: signed 16-bit stereo (or mono, where the
// device has one channel) at 44,100 Hz or the rate the device prefers, in periods of 512 frames (11.6 ms at 44,100 Hz) so that
// a tone or sample is heard within about two periods of the call.
#include <SDL.h>
#ifdef __linux__
#include <dlfcn.h>
#endif

#include "platform/pc/audiodevice.h"

namespace {

constexpr int WANTED_RATE = 44100;
constexpr int PERIOD_FRAMES = 512;

SDL_AudioDeviceID device = 0;
int devicechannels = 2;

void SDLCALL fill(void*, Uint8* stream, int bytes) {
    audiofill(reinterpret_cast<std::int16_t*>(stream), static_cast<std::uint32_t>(bytes) / 2 / devicechannels);
}

// ALSA prints each failure on standard error itself, several lines when a
// host has no sound card (any server); SDL reports the failure anyway. SDL
// loads libasound at run time, so the library is reached the same way and its
// printer replaced before SDL looks for a device; it stays loaded, and so set.
#ifdef __linux__
void quietalsa(const char*, int, const char*, int, const char*, ...) {}
#endif

void silencealsa() {
    static const bool done = [] {
#ifdef __linux__
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        using Printer = void (*)(const char*, int, const char*, int, const char*, ...);
        auto sethandler = alsa ? reinterpret_cast<int (*)(Printer)>(dlsym(alsa, "snd_lib_error_set_handler")) : nullptr;
        if (sethandler) sethandler(quietalsa);
#endif
        return true;
    }();
    (void)done;
}

}  // namespace

bool audiodeviceopen(std::uint32_t& rate, int& channels) {
    silencealsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{}, got{};
    wanted.freq = WANTED_RATE;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = PERIOD_FRAMES;
    wanted.callback = fill;
    // A mono device is taken as it is; one of more channels than two gets
    // stereo, spread by SDL.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device != 0 && got.channels > 2) {
        SDL_CloseAudioDevice(device);
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    }
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    rate = static_cast<std::uint32_t>(got.freq);
    channels = devicechannels = got.channels == 1 ? 1 : 2;
    return true;
}

void audiodevicestart() { SDL_PauseAudioDevice(device, 0); }

void audiodeviceclose() {
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void audiodevicelock() { SDL_LockAudioDevice(device); }
void audiodeviceunlock() { SDL_UnlockAudioDevice(device); }
