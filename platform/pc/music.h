#pragma once
// Music for the mixer: a tracker module through libxmp (MOD, S3M, XM, IT and
// the other formats it knows) or an AdLib song through AdPlug and its OPL
// emulation (IMF, RAD, DRO, ROL, ...), read from bytes in memory. The name is
// the file's or the library member's: AdPlug picks some formats, and the IMF
// tempo, by its extension.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/pc/mixer.h"

namespace qvg::platform {

struct MusicFacts {
    std::string format;  // as the player names it, e.g. "Protracker M.K."
    std::string title;   // "" when it has none
    std::uint32_t milliseconds = 0;  // one pass through the song
    int channels = 0;
    int patterns = 0;    // 0 for a song without them
    int instruments = 0;
};

// A piece of music ready to play from its start, at the rate it was opened for.
class MusicTrack : public MixerMusic {
public:
    // Whether it starts again at its end (the default) or ends there; may be
    // changed while it plays.
    virtual void setloop(bool loop) = 0;
    virtual MusicFacts facts() = 0;
};

// Null, with why saying so ("not a music file", "damaged: ..."), when neither
// player takes the bytes. The bytes may be freed once it returns.
std::unique_ptr<MusicTrack> openmusic(const std::uint8_t* bytes, std::size_t size, const std::string& name,
                                      std::uint32_t rate, std::string& why);

// The players behind openmusic, each null when the bytes are not its own.
std::unique_ptr<MusicTrack> openmodule(const std::uint8_t* bytes, std::size_t size, std::uint32_t rate,
                                       std::string& why);
std::unique_ptr<MusicTrack> openadlibsong(const std::uint8_t* bytes, std::size_t size, const std::string& name,
                                          std::uint32_t rate, std::string& why);

}  // namespace qvg::platform
