// playmusic and its fellows: the piece's bytes out of the library member or
// the file, given to platform/pc/music.h's players and then to the output.
#include <string>
#include <vector>

#include "platform/pc/audio.h"
#include "platform/pc/music.h"
#include "toolkit/library.h"
#include "toolkit/loadfailure.h"
#include "toolkit/loadsource.h"
#include "toolkit/sound.h"

namespace {

// The member's or the file's bytes (toolkit/loadsource.h decides which); false
// with the failure recorded. Memory only for what is there.
bool readpiece(const char* name, std::vector<std::uint8_t>& bytes) {
    qvg::toolkit::LoadSource source;
    if (qvg::toolkit::openloadsource(name, "music", source) != LOAD_OK) return false;
    bool read = false;
    if (source.present < source.size || source.size > 0xFFFFFFFFu) {
        loadfails(LOAD_CUT_SHORT, std::string("The music file is cut short: ") + name);
    } else {
        bytes.resize(static_cast<std::size_t>(source.size));
        read = qvg::toolkit::readloadsource(source, bytes.data(), static_cast<std::uint32_t>(source.size), "music", name);
    }
    qvg::toolkit::closeloadsource(source);
    return read;
}

}  // namespace

int playmusic(const char* name) {
    loadbegins();
    if (!name) {
        loadfails(LOAD_NO_FILE, "Cannot open music file: ");
        return 0;
    }
    std::vector<std::uint8_t> bytes;
    if (!readpiece(name, bytes)) return 0;
    std::string why;
    auto track = qvg::platform::openmusic(bytes.data(), bytes.size(), name, audioopenrate(), why);
    if (!track) {
        loadfails(LOAD_NOT_MUSIC, std::string("Not a music file: ") + name + " (" + why + ")");
        return 0;
    }
    audiomusic(std::move(track));
    return 1;
}

void stopmusic(void) { audiostopmusic(); }
int musicplaying(void) { return audiomusicplaying() ? 1 : 0; }
void setmusicloop(int loop) { audiomusicloop(loop != 0); }
void setmusicvolume(int volume) { audiomusicvolume(volume); }
