// loadblock: a block file (what TILESNAP and qvg block write) as a Block.
#include <string>

#include "toolkit/blockmemory.h"
#include "toolkit/blocks.h"
#include "toolkit/library.h"
#include "toolkit/loadfailure.h"
#include "toolkit/loadsource.h"

namespace qvg::toolkit {
namespace {

constexpr const char* KIND = "block";

Block* readblock(LoadSource& source, const std::string& name) {
    std::uint8_t head[BLOCK_HEADER_BYTES];
    if (!readloadsource(source, head, sizeof head, KIND, name.c_str())) return nullptr;
    // Sizes are little-endian, low byte first: 40 01 C8 00 reads as 320 x 200, so wanted is
    // 64,004.
    const int width = head[0] | (head[1] << 8), height = head[2] | (head[3] << 8);
    // The sizes are still unchecked here and can be 65535 each; that product overflows an int,
    // hence the 64-bit multiplication.
    const std::uint64_t wanted = BLOCK_HEADER_BYTES + static_cast<std::uint64_t>(width) * height;
    if (width < 1 || width > BLOCK_MAX_WIDTH || height < 1 || height > BLOCK_MAX_HEIGHT || source.size > wanted) {
        loadfails(LOAD_NOT_BLOCK, "Not a block file: " + name);
        return nullptr;
    }
    if (source.size < wanted) {
        loadfails(LOAD_CUT_SHORT, "The block file is cut short: " + name);
        return nullptr;
    }
    std::uint32_t size = 0;
    // Corners from 0 give exactly width x height, since the range test above keeps the clamping
    // from altering them. newblockornull has written the size header, so only pixels remain to be
    // read.
    Block* block = newblockornull(0, 0, static_cast<std::int16_t>(width - 1), static_cast<std::int16_t>(height - 1), size);
    if (!block) {
        loadfailsformemory(NEWBLOCK_NO_MEMORY, size);
        return nullptr;
    }
    if (!readloadsource(source, block + BLOCK_HEADER_BYTES, static_cast<std::uint32_t>(wanted - BLOCK_HEADER_BYTES),
                        KIND, name.c_str())) {
        // A failed read leaves the block partly filled; it is released here because the caller
        // gets only null.
        releaseblock(block);
        return nullptr;
    }
    return block;
}

}  // namespace
}  // namespace qvg::toolkit

Block* loadblock(const char* name) {
    using namespace qvg::toolkit;
    LoadSource source;
    if (openloadsource(name, KIND, source) != LOAD_OK) return nullptr;
    Block* block = readblock(source, name);
    closeloadsource(source);
    return block;
}
