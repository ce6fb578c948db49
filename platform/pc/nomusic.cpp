// No music players in this build (a page without the libraries built for
// WebAssembly, and the Windows build): every piece is refused with the reason.
#include "platform/pc/music.h"

namespace qvg::platform {

std::unique_ptr<MusicTrack> openmodule(const std::uint8_t*, std::size_t, std::uint32_t, std::string& why) {
    why = "no music player in this build";
    return nullptr;
}

std::unique_ptr<MusicTrack> openadlibsong(const std::uint8_t*, std::size_t, const std::string&, std::uint32_t,
                                          std::string& why) {
    why = "no music player in this build";
    return nullptr;
}

}  // namespace qvg::platform
