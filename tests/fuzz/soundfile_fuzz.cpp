// The VOC and WAV readers on arbitrary bytes: a file they accept gives samples
// of a playable rate, no more of them than the bytes hold, and the mixer plays
// them to the end without reading past them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/soundfile.h"
#include "platform/pc/audio/mixer.h"

using namespace qvg::formats;
using namespace qvg::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SoundClip clip;
    std::string problem;
    if (!readsoundfile(data, size, clip, problem)) {
        if (problem.empty() || clip.length != 0) std::abort();
        return 0;
    }
    if (clip.length == 0 || clip.length > size || clip.rate < SOUND_MIN_RATE || clip.rate > SOUND_MAX_RATE)
        std::abort();
    if (clip.inplace ? (clip.inplace < data || clip.inplace + clip.length > data + size)
                     : clip.converted.size() != clip.length)
        std::abort();
    // Played at a rate that stretches it, and one that squeezes it.
    for (std::uint32_t rate : {44100u, 8000u}) {
        Mixer mixer;
        mixerreset(mixer, rate);
        if (mixerplay(mixer, clip.samples(), clip.length, clip.rate) != 0) std::abort();
        std::vector<std::int16_t> out(4096);
        const std::uint64_t frames = (static_cast<std::uint64_t>(clip.length) * rate + clip.rate - 1) / clip.rate;
        for (std::uint64_t done = 0; done < frames; done += out.size())
            mixerrender(mixer, out.data(), static_cast<std::uint32_t>(out.size()));
        if (mixerplaying(mixer) != 0) std::abort();
    }
    return 0;
}
