// A sound file as qvg shows it: its samples as a waveform, and its facts.
#include <algorithm>
#include <cstdio>

#include "formats/soundfile.h"
#include "platform/pc/video/video.h"
#include "qvg/render/renderkinds.h"

using namespace qvg::formats;
using namespace qvg::platform;

namespace {

constexpr int WAVE_WIDTH = 640;   // columns at most; fewer for fewer samples
constexpr int WAVE_HEIGHT = 128;  // a sample v at row (255 - v) / 2
constexpr std::uint8_t WAVE_COLOUR = 10;    // light green in the mode 13h colours
constexpr std::uint8_t SILENCE_COLOUR = 8;  // dark grey: the line of 128

int rowof(std::uint8_t value) { return (255 - value) / 2; }

const char* formatname(SoundFormat format) { return format == SoundFormat::voc ? "Creative Voice" : "RIFF WAVE"; }

}  // namespace

// Each column spans its share of the samples, drawn from their lowest to their highest.
bool rendersound(const RenderRequest& request, Picture& picture, std::string& error) {
    SoundClip clip;
    if (!readsoundfile(request.bytes, request.length, clip, error)) return false;
    videodefaultdac(picture.palette.data());
    const int width = static_cast<int>(std::min<std::uint32_t>(clip.length, WAVE_WIDTH));
    if (!newpicture(picture, width, WAVE_HEIGHT, error)) return false;
    const std::uint8_t* samples = clip.samples();
    std::fill_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(rowof(128)) * width, width, SILENCE_COLOUR);
    for (int x = 0; x < width; ++x) {
        const std::uint64_t from = static_cast<std::uint64_t>(x) * clip.length / width;
        const std::uint64_t to = static_cast<std::uint64_t>(x + 1) * clip.length / width;
        const auto [low, high] = std::minmax_element(samples + from, samples + to);
        for (int y = rowof(*high); y <= rowof(*low); ++y) picture.pixels[static_cast<std::size_t>(y) * width + x] = WAVE_COLOUR;
    }
    return true;
}

void soundfacts(std::vector<std::string>& lines, const std::uint8_t* bytes, std::size_t length) {
    SoundFormat format = SoundFormat::voc;
    soundformat(bytes, length, format);
    SoundClip clip;
    std::string problem;
    if (!readsoundfile(bytes, length, clip, problem)) {
        lines.push_back(std::string("sound: ") + formatname(format) + ", " + std::to_string(length) + " bytes");
        lines.push_back("cannot be played: " + problem);
        return;
    }
    lines.push_back(std::string("sound: ") + formatname(format) + ", " + std::to_string(clip.filebits) + "-bit " +
                    (clip.filechannels == 1 ? "mono" : "stereo") + ", " + std::to_string(clip.rate) + " Hz");
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(clip.length) / clip.rate);
    lines.push_back("duration: " + std::string(seconds) + " s (" + std::to_string(clip.length) + " samples)");
    if (clip.filebits != 8 || clip.filechannels != 1) lines.push_back("played as 8-bit mono");
}
