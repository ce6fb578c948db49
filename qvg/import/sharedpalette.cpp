#include "qvg/import/sharedpalette.h"

#include <array>
#include <memory>

#include "platform/pc/dacpixels.h"
#include "qvg/import/colours.h"
#include "qvg/import/liq.h"
#include "qvg/import/nearestcolour.h"

namespace {

// Lloyd's iterations in the 6-bit space the picture is shown in: every colour
// to its nearest entry, every entry to the weighted mean of its colours, until
// nothing moves. libimagequant chooses in its own perceptual space; these
// steps bring the palette to the least squared error of the colours shown.
void refine(const std::vector<int>& keys, const std::vector<double>& weights, Palette& palette, int iterations) {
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
        for (int entry = 1; entry < 256; ++entry) {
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
                       Palette& palette, std::string& problem) {
    liqthreads();
    std::unique_ptr<liq_attr, LiqFree> attr(liq_attr_create());
    if (!attr || liq_set_max_colors(attr.get(), 255) != LIQ_OK || liq_set_min_posterization(attr.get(), 2) != LIQ_OK ||
        liq_set_speed(attr.get(), effort.speed) != LIQ_OK) {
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
    refine(keys, weights, palette, effort.steps);
    return true;
}

}  // namespace

bool sharedpalette(const std::vector<std::vector<std::uint8_t>>& pictures, Palette& palette, std::string& problem) {
    palette = Palette{};
    std::vector<double> weights(SIXBIT_COLOURS, 0.0);
    std::vector<int> keys;  // the colours, in the order they first appear
    for (const std::vector<std::uint8_t>& rgba : pictures) {
        std::size_t opaque = 0;
        for (std::size_t at = 0; at + 3 < rgba.size(); at += 4) opaque += rgba[at + 3] >= ALPHA_HALF;
        for (std::size_t at = 0; at + 3 < rgba.size(); at += 4) {
            if (rgba[at + 3] < ALPHA_HALF) continue;
            const int key = sixbitkey(&rgba[at]);
            if (weights[key] == 0.0) keys.push_back(key);
            weights[key] += PICTURE_WEIGHT / static_cast<double>(opaque);
        }
    }
    if (keys.empty()) {
        problem = "no picture has an opaque pixel: there is no colour to choose";
        return false;
    }
    if (keys.size() <= 255) {
        for (std::size_t i = 0; i < keys.size(); ++i) setsixbit(palette, static_cast<int>(i) + 1, keys[i]);
        return true;
    }
    return quantisehistogram(keys, weights, pictures.size() == 1 ? ONE_PICTURE : MANY_PICTURES, palette, problem);
}
