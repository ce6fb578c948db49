/*
 * Sorts the palette's entries once, when built, and then answers each search with two walks
 * outward from the key's red. Both walks share one running best, so the second often stops early.
 */
#include "qvg/import/nearestcolour.h"

#include <algorithm>

namespace qvg::cli {

NearestColour::NearestColour(const Palette& palette) {
    for (int entry = 1; entry < 256; ++entry)
        byred_[entry - 1] = {palette[3 * entry], palette[3 * entry + 1], palette[3 * entry + 2], entry};
    std::stable_sort(byred_.begin(), byred_.end(), [](const Entry& a, const Entry& b) { return a.red < b.red; });
    int at = 0;
    // Entry reds 5, 5, 9 give slot 5 the value 0 and slots 6 to 9 the value 2. A red above all
    // entries gets 255, where the upward walk ends at once.
    for (int red = 0; red <= 256; ++red) {
        while (at < 255 && byred_[at].red < red) ++at;
        firstwithred_[red] = at;
    }
}

int NearestColour::find(int key) const {
    const int r = key >> 12, g = (key >> 6) & 63, b = key & 63;
    int best = 1 << 30, index = 256;
    auto consider = [&](const Entry& e) {
        const int dr = r - e.red, dg = g - e.green, db = b - e.blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best || (distance == best && e.index < index)) {
            best = distance;
            index = e.index;
        }
    };
    // Upwards from the first entry of this red, then downwards from the one before.
    for (int i = firstwithred_[r]; i < 255; ++i) {
        const int dr = byred_[i].red - r;
        // Strictly greater: an entry whose red difference alone equals best can still tie and win
        // by its lower index.
        if (dr * dr > best) break;
        consider(byred_[i]);
    }
    for (int i = firstwithred_[r] - 1; i >= 0; --i) {
        const int dr = r - byred_[i].red;
        if (dr * dr > best) break;
        consider(byred_[i]);
    }
    return index;
}

}  // namespace qvg::cli
