#pragma once
// A sprite file held in memory, loaded by the toolkit's own sprite loader.
// The loader keeps its in-use flags in the toolkit's globals and sets the DAC;
// both are put back when the SpriteLoad ends, so that drawing a picture
// leaves the toolkit's state as it was.
#include <cstddef>
#include <cstdint>

#include "qvg/formats/image.h"
#include "platform/pc/video/video.h"
#include "qvg/toolkit/blocks.h"

struct SpriteLoad {
    SpriteTable table{};
    Palette palette{};
    bool loaded = false;  // the magic matched
    SpriteLoad(const std::uint8_t* bytes, std::size_t length);
    ~SpriteLoad();
    SpriteLoad(const SpriteLoad&) = delete;
    SpriteLoad& operator=(const SpriteLoad&) = delete;
    bool inuse(int slot) const { return loaded && spriteinuse[slot] == 1; }

private:
    std::uint16_t savedinuse[SPRITE_SLOTS];
    std::int16_t savedcount;
    std::uint8_t saveddac[qvg::platform::DAC_REGISTERS * 3];
};
