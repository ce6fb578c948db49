#include "qvg/import/sharedpalette.h"

#include <memory>

#include "platform/pc/dacpixels.h"
#include "qvg/import/colours.h"
#include "qvg/import/liq.h"

namespace {

// Each picture's pixels add up to this weight in the histogram.
constexpr double PICTURE_WEIGHT = 1 << 24;

bool quantisehistogram(const std::vector<int>& keys, const std::vector<double>& weights, Palette& palette,
                       std::string& problem) {
    std::unique_ptr<liq_attr, LiqFree> attr(liq_attr_create());
    if (!attr || liq_set_max_colors(attr.get(), 255) != LIQ_OK || liq_set_min_posterization(attr.get(), 2) != LIQ_OK ||
        liq_set_speed(attr.get(), 1) != LIQ_OK) {
        problem = "the colour quantiser cannot start";
        return false;
    }
    std::unique_ptr<liq_histogram, LiqFree> histogram(liq_histogram_create(attr.get()));
    std::vector<liq_histogram_entry> entries;
    for (int key : keys) {
        const liq_color colour = {dac6to8(static_cast<std::uint8_t>(key >> 12)),
                                  dac6to8(static_cast<std::uint8_t>((key >> 6) & 63)),
                                  dac6to8(static_cast<std::uint8_t>(key & 63)), 255};
        entries.push_back({colour, static_cast<unsigned>(weights[key] + 1)});
    }
    liq_result* raw = nullptr;
    if (!histogram ||
        liq_histogram_add_colors(histogram.get(), attr.get(), entries.data(), static_cast<int>(entries.size()), 0) !=
            LIQ_OK ||
        liq_histogram_quantize(histogram.get(), attr.get(), &raw) != LIQ_OK || !raw) {
        problem = "the colour quantiser failed";
        return false;
    }
    std::unique_ptr<liq_result, LiqFree> result(raw);
    liqcolours(liq_get_palette(result.get()), palette);
    return true;
}

}  // namespace

void addpicture(ColourHistogram& histogram, const std::vector<std::uint8_t>& rgba) {
    if (histogram.weights.empty()) histogram.weights.assign(SIXBIT_COLOURS, 0.0);
    std::size_t opaque = 0;
    for (std::size_t at = 0; at + 3 < rgba.size(); at += 4) opaque += rgba[at + 3] >= ALPHA_HALF;
    for (std::size_t at = 0; at + 3 < rgba.size(); at += 4) {
        if (rgba[at + 3] < ALPHA_HALF) continue;
        const int key = sixbitkey(&rgba[at]);
        if (histogram.weights[key] == 0.0) histogram.keys.push_back(key);
        histogram.weights[key] += PICTURE_WEIGHT / static_cast<double>(opaque);
    }
}

bool histogrampalette(const ColourHistogram& histogram, Palette& palette, std::string& problem) {
    palette = Palette{};
    const std::vector<int>& keys = histogram.keys;
    if (keys.empty()) {
        problem = "no picture has an opaque pixel: there is no colour to choose";
        return false;
    }
    if (keys.size() <= 255) {
        for (std::size_t i = 0; i < keys.size(); ++i) setsixbit(palette, static_cast<int>(i) + 1, keys[i]);
        return true;
    }
    return quantisehistogram(keys, histogram.weights, palette, problem);
}

bool sharedpalette(const std::vector<std::vector<std::uint8_t>>& pictures, Palette& palette, std::string& problem) {
    ColourHistogram histogram;
    for (const std::vector<std::uint8_t>& rgba : pictures) addpicture(histogram, rgba);
    return histogrampalette(histogram, palette, problem);
}
