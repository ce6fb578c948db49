// The browser viewer's entry points on arbitrary bytes: byte 0 picks the
// scale, byte 1 the kind to force (or none) and whether the rest ends with a
// palette file; the rest is the file. A picture opened can always be drawn at
// scale 1, and at a larger scale or with a message why not, all of its RGBA
// bytes readable; a library lists members only
// once unlocked, and each opens or fails with a message.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "web/viewer.h"

namespace {

volatile std::uint8_t sink;

void drawall(int scale) {
    const std::uint8_t* rgba = viewerdraw(scale);
    if (!rgba && (scale == 1 || !*viewermessage())) std::abort();
    if (!rgba) return;
    std::size_t count = static_cast<std::size_t>(viewerwidth()) * viewerheight() * scale * scale * 4;
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < count; i += 61) sum = static_cast<std::uint8_t>(sum + rgba[i]);
    sink = static_cast<std::uint8_t>(sum + rgba[count - 1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static const char* const kinds[] = {"", "sprites", "font", "block", "palette", "cel", "library", "nonsense"};
    const int scale = 1 + data[0] % 3;
    const char* kind = kinds[data[1] % 8];
    const bool withpalette = (data[1] & 8) && size >= 2 + 768;
    const std::uint8_t* file = data + 2;
    std::size_t length = size - 2 - (withpalette ? 768 : 0);
    const std::uint8_t* palette = withpalette ? data + size - 768 : nullptr;

    int result = vieweropen(file, static_cast<std::uint32_t>(length), palette, withpalette ? 768 : 0, kind);
    if (result == VIEWER_FAILED && !*viewermessage()) std::abort();
    if (result == VIEWER_PICTURE) {
        if (viewerwidth() <= 0 || viewerheight() <= 0) std::abort();
        drawall(scale);
    }
    if (result == VIEWER_LIBRARY) {
        for (const char* password : {"Pixels", ""}) {
            if (!viewerunlock(password)) {
                if (!*viewermessage() || viewermembercount() != 0) std::abort();
                continue;
            }
            const int members = viewermembercount();
            for (int i = 0; i < members && i < 6; ++i) {
                if (viewermemberstatus(i) < 0 || std::strlen(viewermembername(i)) > 12) std::abort();
                if (vieweropenmember(i) == VIEWER_PICTURE) drawall(scale);
                else if (!*viewermessage()) std::abort();
            }
            if (vieweropenmember(members) != VIEWER_FAILED) std::abort();
        }
    }
    return 0;
}
