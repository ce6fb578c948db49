#include "qvg/import/sharedpalette.h"

#include <algorithm>
#include <array>
#include <memory>

#include "platform/pc/dacpixels.h"
#include "platform/pc/video.h"
#include "qvg/import/colours.h"
#include "qvg/import/liq.h"
#include "qvg/import/nearestcolour.h"

namespace {

// Lloyd's iterations in the 6-bit space the picture is shown in: every colour
// to its nearest entry, every entry to the weighted mean of its colours, until
// nothing moves. libimagequant chooses in its own perceptual space; these
// steps bring the palette to the least squared error of the colours shown.
// Entries below first are reserved: colours map to them, they stay as they are.
void refine(const std::vector<int>& keys, const std::vector<double>& weights, int first, Palette& palette,
            int iterations) {
    for (int step = 0; step < iterations; ++step) {
        std::array<double, 256 * 4> sums{};
        const qvg::cli::NearestColour nearest(palette);
        for (int key : keys) {
            const int entry = nearest.find(key);
            const double w = weights[key];
            sums[4 * entry] += w * (key >> 12);
            sums[4 * entry + 1] += w * ((key >> 6) & 63);
            sums[4 * entry + 2] += w * (key & 63);
            sums[4 * entry + 3] += w;
        }
        bool moved = false;
        for (int entry = first; entry < 256; ++entry) {
            const double total = sums[4 * entry + 3];
            if (total <= 0) continue;
            for (int c = 0; c < 3; ++c) {
                const auto mean = static_cast<std::uint8_t>(sums[4 * entry + c] / total + 0.5);
                moved = moved || palette[3 * entry + c] != mean;
                palette[3 * entry + c] = mean;
            }
        }
        if (!moved) break;
    }
}

// Each picture's pixels add up to this weight in the histogram.
constexpr double PICTURE_WEIGHT = 1 << 24;

// The colours of a palette's entries from..to-1, as 6-bit keys.
std::vector<int> keysof(const Palette& palette, int from, int to) {
    std::vector<int> keys;
    for (int entry = from; entry < to; ++entry) keys.push_back(sixbitkey6(&palette[3 * entry]));
    return keys;
}

// The chosen colours after the reserved entries, each reserved colour the
// quantiser kept fixed taken out once.
void placechosen(const Palette& chosen, std::size_t count, std::vector<int> reserved, int first, Palette& palette) {
    int entry = first;
    for (std::size_t i = 1; i <= count && entry < 256; ++i) {
        const int key = sixbitkey6(&chosen[3 * i]);
        auto fixed = std::find(reserved.begin(), reserved.end(), key);
        if (fixed != reserved.end()) {
            reserved.erase(fixed);
            continue;
        }
        setsixbit(palette, entry++, key);
    }
}

// libimagequant's speed (1 slowest, 10 fastest) and the refining steps after
// it, chosen by measurement (bench/run-quantise.sh): the fastest pair whose
// colour error was no worse than speed 1 alone for one picture, and than
// speed 1 over many pictures, whose histogram is larger.
struct Effort {
    int speed, steps;
};
constexpr Effort ONE_PICTURE = {6, 3};
constexpr Effort MANY_PICTURES = {2, 3};

bool quantisehistogram(const std::vector<int>& keys, const std::vector<double>& weights, Effort effort,
                       const std::vector<int>& reserved, int first, Palette& palette, std::string& problem) {
    liqthreads();
    std::unique_ptr<liq_attr, LiqFree> attr(liq_attr_create());
    if (!attr || liq_set_max_colors(attr.get(), 255) != LIQ_OK || liq_set_min_posterization(attr.get(), 2) != LIQ_OK ||
        liq_set_speed(attr.get(), effort.speed) != LIQ_OK) {
        problem = "the colour quantiser cannot start";
        return false;
    }
    std::unique_ptr<liq_histogram, LiqFree> histogram(liq_histogram_create(attr.get()));
    auto colourof = [](int key) {
        return liq_color{dac6to8(static_cast<std::uint8_t>(key >> 12)), dac6to8(static_cast<std::uint8_t>((key >> 6) & 63)),
                         dac6to8(static_cast<std::uint8_t>(key & 63)), 255};
    };
    std::vector<liq_histogram_entry> entries;
    for (int key : keys) entries.push_back({colourof(key), static_cast<unsigned>(weights[key] + 1)});
    // The reserved colours are there already: the quantiser counts them among its 255.
    for (int key : reserved)
        if (histogram && liq_histogram_add_fixed_color(histogram.get(), colourof(key), 0) != LIQ_OK) histogram.reset();
    liq_result* raw = nullptr;
    if (!histogram ||
        liq_histogram_add_colors(histogram.get(), attr.get(), entries.data(), static_cast<int>(entries.size()), 0) !=
            LIQ_OK ||
        liq_histogram_quantize(histogram.get(), attr.get(), &raw) != LIQ_OK || !raw) {
        problem = "the colour quantiser failed";
        return false;
    }
    std::unique_ptr<liq_result, LiqFree> result(raw);
    Palette chosen{};
    const liq_palette* colours = liq_get_palette(result.get());
    liqcolours(colours, chosen);
    placechosen(chosen, std::min(colours->count, 255u), reserved, first, palette);
    refine(keys, weights, first, palette, effort.steps);
    return true;
}

}  // namespace

void addpicture(ColourHistogram& histogram, const std::vector<std::uint8_t>& rgba) {
    if (histogram.weights.empty()) histogram.weights.assign(SIXBIT_COLOURS, 0.0);
    ++histogram.pictures;
    std::size_t opaque = 0;
    for (std::size_t at = 0; at + 3 < rgba.size(); at += 4) opaque += rgba[at + 3] >= ALPHA_HALF;
    for (std::size_t at = 0; at + 3 < rgba.size(); at += 4) {
        if (rgba[at + 3] < ALPHA_HALF) continue;
        const int key = sixbitkey(&rgba[at]);
        if (histogram.weights[key] == 0.0) histogram.keys.push_back(key);
        histogram.weights[key] += PICTURE_WEIGHT / static_cast<double>(opaque);
    }
}

bool histogrampalette(const ColourHistogram& histogram, Palette& palette, std::string& problem, int reserve) {
    palette = Palette{};
    reserve = std::clamp(reserve, 0, 255);
    if (reserve > 0) {
        videodefaultdac(palette.data());
        std::fill(palette.begin() + 3 * reserve, palette.end(), 0);
    }
    const int first = std::max(reserve, 1);  // the first entry to choose
    const std::vector<int> reserved = keysof(palette, 1, first);
    if (histogram.keys.empty()) {
        problem = "no picture has an opaque pixel: there is no colour to choose";
        return false;
    }
    // Colours a reserved entry holds already need no entry of their own.
    std::vector<int> keys;
    for (int key : histogram.keys)
        if (std::find(reserved.begin(), reserved.end(), key) == reserved.end()) keys.push_back(key);
    if (keys.size() <= static_cast<std::size_t>(256 - first)) {
        for (std::size_t i = 0; i < keys.size(); ++i) setsixbit(palette, first + static_cast<int>(i), keys[i]);
        return true;
    }
    const Effort effort = histogram.pictures == 1 ? ONE_PICTURE : MANY_PICTURES;
    return quantisehistogram(keys, histogram.weights, effort, reserved, first, palette, problem);
}

bool sharedpalette(const std::vector<std::vector<std::uint8_t>>& pictures, Palette& palette, std::string& problem,
                   int reserve) {
    ColourHistogram histogram;
    for (const std::vector<std::uint8_t>& rgba : pictures) addpicture(histogram, rgba);
    return histogrampalette(histogram, palette, problem, reserve);
}
