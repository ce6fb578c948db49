// A tracker module or AdLib song as qvg shows it: the waveform of its first
// seconds as the player renders them, and its facts.
#include <algorithm>
#include <cstdio>

#include "platform/pc/music.h"
#include "platform/pc/video.h"
#include "qvg/render/renderkinds.h"

namespace {

constexpr std::uint32_t RATE = 22050;
constexpr int WAVE_WIDTH = 640;
constexpr int WAVE_HEIGHT = 128;
// Whole division gives 88200 / 640 = 137 frames, so a full picture covers 87680 frames, slightly
// under four seconds.
constexpr std::uint32_t FRAMES_PER_COLUMN = RATE * 4 / WAVE_WIDTH;  // four seconds across
constexpr std::uint8_t WAVE_COLOUR = 10;
constexpr std::uint8_t SILENCE_COLOUR = 8;

// Loud positive values go to the top: 32767 gives row 0, 0 gives row 63 and -32768 gives row 127.
int rowof(int value) { return std::clamp((32767 - value) * WAVE_HEIGHT / 65536, 0, WAVE_HEIGHT - 1); }

std::unique_ptr<qvg::platform::MusicTrack> open(const std::uint8_t* bytes, std::size_t length, std::string_view name,
                                                std::string& why) {
    return qvg::platform::openmusic(bytes, length, std::string(name), RATE, why);
}

// 83045 milliseconds become "1:23.045": 1 whole minute, 83 % 60 = 23 seconds and 45 left over,
// padded to three digits.
std::string minutes(std::uint32_t milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%u:%02u.%03u", milliseconds / 60000, milliseconds / 1000 % 60, milliseconds % 1000);
    return text;
}

}  // namespace

bool musicknown(const std::uint8_t* bytes, std::size_t length, std::string_view name) {
    std::string why;
    // The track is opened only to see whether it can be; it is closed again at once and the reason
    // for a refusal is dropped.
    return open(bytes, length, name, why) != nullptr;
}

// Each column spans its share of the frames (left and right's mean), drawn
// from their lowest to their highest; the picture ends where the music does.
bool rendermusic(const RenderRequest& request, Picture& picture, std::string& error) {
    auto track = open(request.bytes, request.length, request.name, error);
    if (!track) return false;
    // Looping must be off for a short piece to end, as the loop below stops early only when render
    // returns false.
    track->setloop(false);
    std::vector<std::int16_t> frames(FRAMES_PER_COLUMN * 2);
    std::vector<std::pair<int, int>> columns;
    bool going = true;
    while (going && columns.size() < WAVE_WIDTH) {
        // Cleared each time, so a last stretch that render fills only in part ends in silence and
        // not in the samples of the column before.
        std::fill(frames.begin(), frames.end(), 0);
        // The column is kept even when this returns false, so there is always at least one and the
        // width is never 0.
        going = track->render(frames.data(), FRAMES_PER_COLUMN);
        int low = 32767, high = -32768;
        for (std::uint32_t n = 0; n < FRAMES_PER_COLUMN; ++n) {
            // The sum is made in int, where two 16-bit samples cannot overflow.
            const int value = (frames[2 * n] + frames[2 * n + 1]) / 2;
            low = std::min(low, value), high = std::max(high, value);
        }
        columns.emplace_back(low, high);
    }
    videodefaultdac(picture.palette.data());
    const int width = static_cast<int>(columns.size());
    if (!newpicture(picture, width, WAVE_HEIGHT, error)) return false;
    // The line of silence is laid first, so the wave paints over it.
    std::fill_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(rowof(0)) * width, width, SILENCE_COLOUR);
    // The highest value has the smaller row number, so y runs down from it to the lowest. A column
    // from -16384 to 16383 fills rows 32 to 95, and one of equal values still gets one pixel.
    for (int x = 0; x < width; ++x)
        for (int y = rowof(columns[x].second); y <= rowof(columns[x].first); ++y)
            picture.pixels[static_cast<std::size_t>(y) * width + x] = WAVE_COLOUR;
    return true;
}

void musicfacts(std::vector<std::string>& lines, const std::uint8_t* bytes, std::size_t length, std::string_view name) {
    std::string why;
    auto track = open(bytes, length, name, why);
    // A refusal is reported as facts too: the size and the player's reason take the place of the
    // usual lines.
    if (!track) {
        lines.push_back("music: " + std::to_string(length) + " bytes");
        lines.push_back("cannot be played: " + why);
        return;
    }
    const qvg::platform::MusicFacts facts = track->facts();
    lines.push_back("music: " + facts.format);
    if (!facts.title.empty()) lines.push_back("title: " + facts.title);
    lines.push_back("length: " + minutes(facts.milliseconds));
    lines.push_back("channels: " + std::to_string(facts.channels));
    // A count of 0 is left out rather than printed, here and for the instruments.
    if (facts.patterns) lines.push_back("patterns: " + std::to_string(facts.patterns));
    if (facts.instruments) lines.push_back("instruments: " + std::to_string(facts.instruments));
}
