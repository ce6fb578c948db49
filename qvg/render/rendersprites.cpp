// A sprite file as a sheet: every slot in use, in slot order, in a grid of
// equal cells, each labelled with its slot number, on the file's palette.
#include <algorithm>
#include <string>

#include "formats/block.h"
#include "qvg/render/labels.h"
#include "qvg/render/renderkinds.h"
#include "qvg/render/spriteload.h"

using namespace qvg::formats;
using namespace qvg::platform;

namespace {

constexpr int PAD = 2;
constexpr int LABEL_HEIGHT = 9;   // the ROM set's 8 rows and a blank one
constexpr int LABEL_WIDTH = 24;   // "199"
constexpr int SHEET_WIDTH = 640;  // the grid takes as many cells as fit in this

}  // namespace

bool rendersprites(const RenderRequest& request, Picture& picture, std::string& error) {
    const SpriteLoad loaded(request.bytes, request.length);
    if (!loaded.loaded) {
        error = "no sprite file magic";
        return false;
    }
    picture.palette = loaded.palette;
    std::vector<int> slots;
    int widest = 1, tallest = 1;
    for (int slot = 1; slot < SPRITE_SLOTS; ++slot) {
        if (!loaded.inuse(slot)) continue;
        slots.push_back(slot);
        widest = std::max<int>(widest, blockwidth(loaded.table[slot]));
        tallest = std::max<int>(tallest, blockheight(loaded.table[slot]));
    }
    const std::uint8_t ink = brightestcolour(picture.palette);
    if (slots.empty()) {
        const std::string none = "no sprites";
        if (!newpicture(picture, stampwidth(none, nullptr) + 2 * PAD, 8 + 2 * PAD, error)) return false;
        stamptext(picture, PAD, PAD, none, nullptr, ink);
        return true;
    }
    const int cellwidth = std::max(widest, LABEL_WIDTH) + 2 * PAD;
    const int cellheight = LABEL_HEIGHT + tallest + 2 * PAD;
    const int columns = std::clamp(SHEET_WIDTH / cellwidth, 1, static_cast<int>(slots.size()));
    const int rows = (static_cast<int>(slots.size()) + columns - 1) / columns;
    if (!newpicture(picture, columns * cellwidth, rows * cellheight, error)) return false;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const int x = static_cast<int>(i % columns) * cellwidth + PAD;
        const int y = static_cast<int>(i / columns) * cellheight + PAD;
        stamptext(picture, x, y, std::to_string(slots[i]), nullptr, ink);
        const Block* block = loaded.table[slots[i]];
        const int width = blockwidth(block), height = blockheight(block);
        for (int row = 0; row < height; ++row)
            std::copy_n(blockpixels(block) + static_cast<std::size_t>(row) * width, width,
                        picture.pixels.begin() + static_cast<std::size_t>(y + LABEL_HEIGHT + row) * picture.width + x);
    }
    return true;
}
