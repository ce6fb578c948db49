/*
 * Gives the sprite loader one buffered reader over an open file or bytes in memory. Requests use
 * up the buffer first, then refill it or, when large, read straight into the caller's memory. The
 * field left counts what may still be fetched beyond the buffer, so it drops on each fetch, not as
 * buffered bytes are handed out.
 */
#include "toolkit/spritesource.h"

#include <algorithm>
#include <cstring>

namespace {

// Up to want bytes (at most what is left) from the file or the memory.
int pull(SpriteSource& source, std::uint8_t* out, std::uint32_t want, std::uint32_t& got) {
    got = 0;
    if (source.memory == nullptr) {
        const int code = fileread(source.handle, out, want, got);
        if (code != DOS_OK) source.failed = true;
        return code;
    }
    // Memory has no end of its own to report, so left alone keeps the copy inside it.
    got = static_cast<std::uint32_t>(std::min<std::uint64_t>(want, source.left));
    std::memcpy(out, source.memory, got);
    source.memory += got;
    return DOS_OK;
}

// Fills the empty buffer; false at the end of the source.
bool refill(SpriteSource& source) {
    source.at = 0;
    source.filled = 0;
    auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(sizeof source.buffer, source.left));
    if (want == 0) return false;
    std::uint32_t got = 0;
    // A failed read counts as no bytes, even if some arrived.
    if (pull(source, source.buffer, want, got) != DOS_OK) got = 0;
    source.filled = got;
    source.left -= got;
    return got > 0;
}

}  // namespace

SpriteSource spritesource(FileHandle handle, std::uint64_t limit) {
    SpriteSource source;
    source.handle = handle;
    source.left = limit;
    return source;
}

SpriteSource spritesourcebytes(const std::uint8_t* bytes, std::uint64_t length) {
    SpriteSource source;
    source.memory = bytes;
    // With memory null, pull would turn to the handle; left at 0 stops every read before that.
    source.left = bytes ? length : 0;
    return source;
}

std::uint32_t sourceread(SpriteSource& source, void* out, std::uint32_t count) {
    auto* dst = static_cast<std::uint8_t*>(out);
    std::uint32_t done = 0;
    while (done < count) {
        if (source.at == source.filled) {
            // Large remainders go straight from the file into place.
            std::uint32_t rest = count - done;
            if (rest >= sizeof source.buffer) {
                auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(rest, source.left));
                std::uint32_t got = 0;
                // An unbounded file still has left above 0 at its end, so a read of 0 bytes must
                // end the loop.
                if (want == 0 || pull(source, dst + done, want, got) != DOS_OK || got == 0) break;
                source.left -= got;
                done += got;
                continue;
            }
            if (!refill(source)) break;
        }
        std::uint32_t n = std::min(count - done, source.filled - source.at);
        std::memcpy(dst + done, source.buffer + source.at, n);
        source.at += n;
        done += n;
    }
    return done;
}

std::uint16_t sourceword(SpriteSource& source) {
    std::uint8_t bytes[2];
    if (sourceread(source, bytes, 2) < 2) return 0xFFFF;
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

void sourceskip(SpriteSource& source, std::uint64_t count) {
    std::uint32_t buffered = source.filled - source.at;
    if (count <= buffered) {
        source.at += static_cast<std::uint32_t>(count);
        return;
    }
    // The file already stands past the buffered bytes, so only the rest is sought: with 96
    // buffered, a skip of 1000 moves it by 904.
    count -= buffered;
    source.at = source.filled = 0;
    count = std::min(count, source.left);
    if (source.memory != nullptr) {
        source.memory += count;
        source.left -= count;
        return;
    }
    std::uint64_t position = 0;
    // If either call fails the position is unknown, so left becomes 0 and later reads get nothing.
    if (filetell(source.handle, position) == DOS_OK && fileseek(source.handle, position + count) == DOS_OK)
        source.left -= count;
    else
        source.left = 0;
}
