#include "qvg/import/sharedpalette.h"

#include <algorithm>
#include <memory>

#include "platform/pc/dacpixels.h"
#include "platform/pc/video.h"
#include "qvg/import/colours.h"
#include "qvg/import/liq.h"

namespace {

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

bool quantisehistogram(const std::vector<int>& keys, const std::vector<double>& weights,
                       const std::vector<int>& reserved, int first, Palette& palette, std::string& problem) {
    std::unique_ptr<liq_attr, LiqFree> attr(liq_attr_create());
    if (!attr || liq_set_max_colors(attr.get(), 255) != LIQ_OK || liq_set_min_posterization(attr.get(), 2) != LIQ_OK ||
        liq_set_speed(attr.get(), 1) != LIQ_OK) {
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
    return true;
}

}  // namespace

bool sharedpalette(const std::vector<std::vector<std::uint8_t>>& pictures, Palette& palette, std::string& problem,
                   int reserve) {
    palette = Palette{};
    reserve = std::clamp(reserve, 0, 255);
    if (reserve > 0) {
        videodefaultdac(palette.data());
        std::fill(palette.begin() + 3 * reserve, palette.end(), 0);
    }
    const int first = std::max(reserve, 1);  // the first entry to choose
    const std::vector<int> reserved = keysof(palette, 1, first);
    std::vector<double> weights(SIXBIT_COLOURS, 0.0);
    std::vector<int> keys;  // the colours, in the order they first appear
    for (const std::vector<std::uint8_t>& rgba : pictures) {
        std::size_t opaque = 0;
        for (std::size_t at = 0; at + 3 < rgba.size(); at += 4) opaque += rgba[at + 3] >= ALPHA_HALF;
        for (std::size_t at = 0; at + 3 < rgba.size(); at += 4) {
            if (rgba[at + 3] < ALPHA_HALF) continue;
            const int key = sixbitkey(&rgba[at]);
            if (weights[key] == 0.0 && std::find(reserved.begin(), reserved.end(), key) == reserved.end())
                keys.push_back(key);
            weights[key] += PICTURE_WEIGHT / static_cast<double>(opaque);
        }
    }
    if (std::all_of(weights.begin(), weights.end(), [](double w) { return w == 0.0; })) {
        problem = "no picture has an opaque pixel: there is no colour to choose";
        return false;
    }
    // Colours a reserved entry holds already need no entry of their own.
    if (keys.size() <= static_cast<std::size_t>(256 - first)) {
        for (std::size_t i = 0; i < keys.size(); ++i) setsixbit(palette, first + static_cast<int>(i), keys[i]);
        return true;
    }
    return quantisehistogram(keys, weights, reserved, first, palette, problem);
}
