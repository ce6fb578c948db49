/*
 * Loads a sprite file from memory in the constructor, saving the toolkit's flags, sprite count and
 * DAC first, and undoes it in the destructor; two objects alive together must therefore end in
 * reverse order.
 */
#include "qvg/render/spriteload.h"

#include <algorithm>

#include "toolkit/spritesource.h"

using namespace qvg::platform;
using namespace qvg::toolkit;

SpriteLoad::SpriteLoad(const std::uint8_t* bytes, std::size_t length) : savedcount(spritecount) {
    std::copy(spriteinuse, spriteinuse + SPRITE_SLOTS, savedinuse);
    videogetdacblock(0, DAC_REGISTERS, saveddac);
    SpriteSource source = spritesourcebytes(bytes, length);
    loaded = loadspritesfrom(source, palette.data(), table.data());
}

SpriteLoad::~SpriteLoad() {
    if (loaded) releasesprites(table.data());
    std::copy(savedinuse, savedinuse + SPRITE_SLOTS, spriteinuse);
    spritecount = savedcount;
    videosetdacblock(0, DAC_REGISTERS, saveddac);
}
