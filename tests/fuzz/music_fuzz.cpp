// The music front on arbitrary bytes: the first byte picks the name's
// extension (which decides the AdLib players tried, and the IMF footer mend),
// the rest is the piece. A piece taken plays through the mixer on both
// channel counts without running past the bytes it was given.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/pc/mixer.h"
#include "platform/pc/music.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const NAMES[] = {"a.mod", "a.s3m", "a.xm", "a.it", "a.imf", "a.wlf", "a.rad", "a.dro",
                                        "a.hsc", "a.raw", "a.sat", "a.a2m", "a.cmf", "a.d00", "a.rol", "a"};
    if (size == 0) return 0;
    const std::string name = NAMES[data[0] % (sizeof NAMES / sizeof *NAMES)];
    // Its own copy, exactly as long: a read past it is seen.
    const std::vector<std::uint8_t> piece(data + 1, data + size);
    std::string why;
    auto track = qvg::platform::openmusic(piece.data(), piece.size(), name, 22050, why);
    if (!track) {
        if (why.empty()) std::abort();
        return 0;
    }
    track->setloop(false);
    for (int channels : {2, 1}) {
        Mixer mixer;
        mixerreset(mixer, 22050, channels);
        mixer.music = track.get();
        std::vector<std::int16_t> out(2048 * channels);
        for (int block = 0; block < 2 && mixer.music; ++block) mixerrender(mixer, out.data(), 2048);
    }
    return 0;
}
