// playmusic and its fellows: the piece's bytes out of the library member or
// the file, given to platform/pc/music.h's players and then to the output.
#include <string>
#include <vector>

#include "platform/dos/dosfile.h"
#include "platform/pc/audio.h"
#include "platform/pc/music.h"
#include "toolkit/library.h"
#include "toolkit/loadfailure.h"
#include "toolkit/sound.h"

namespace {

constexpr std::uint32_t READ_PIECE = 65536;

// Reads on until the source ends: the memory taken is what was there, never
// what a damaged header claims.
template <typename Read>
std::vector<std::uint8_t> readall(Read read) {
    std::vector<std::uint8_t> bytes;
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(had + READ_PIECE);
        const std::uint32_t got = read(bytes.data() + had, READ_PIECE);
        bytes.resize(had + got);
        if (got < READ_PIECE) return bytes;
    }
}

// The member's or the file's bytes; false with the failure recorded.
bool readpiece(const char* name, std::vector<std::uint8_t>& bytes) {
    if (getlibfile()) {
        if (openlibmember(name) != LOAD_OK) return false;
        bytes = readall([](std::uint8_t* to, std::uint32_t count) { return readlibmember(to, count); });
        closelibstream();
        return loaderrorcode() == LOAD_OK;
    }
    FileHandle handle = NOFILE;
    if (fileopen(name, OpenMode::read, handle) != DOS_OK) {
        loadfails(LOAD_NO_FILE, std::string("Cannot open music file: ") + name);
        return false;
    }
    bool failed = false;
    bytes = readall([&](std::uint8_t* to, std::uint32_t count) {
        std::uint32_t got = 0;
        if (fileread(handle, to, count, got) != DOS_OK) failed = true, got = 0;
        return got;
    });
    fileclose(handle);
    if (failed) loadfails(LOAD_READ_ERROR, std::string("Cannot read music file: ") + name);
    return !failed;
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
