// Which player takes the bytes: libxmp when it knows the module's format, else
// AdPlug (which also tries the name's extension).
#include "platform/pc/music.h"

namespace qvg::platform {

std::unique_ptr<MusicTrack> openmusic(const std::uint8_t* bytes, std::size_t size, const std::string& name,
                                      std::uint32_t rate, std::string& why) {
    why.clear();
    if (!bytes || size == 0) {
        why = "empty file";
        return nullptr;
    }
    std::string modulewhy;
    if (auto module = openmodule(bytes, size, rate, modulewhy)) return module;
    if (auto song = openadlibsong(bytes, size, name, rate, why)) return song;
    why = modulewhy.empty() ? "not a music file" : modulewhy;
    return nullptr;
}

}  // namespace qvg::platform
