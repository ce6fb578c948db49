// AdLib songs through AdPlug: the song's player writes the OPL2 registers a
// tick at a time, AdPlug's OPL emulation turns them into 16-bit mono, given to
// the mixer on both channels. The bytes reach AdPlug through a file provider
// of its own that serves them under the song's name alone.
#include <adplug/adplug.h>
#include <adplug/emuopl.h>
#include <binstr.h>

#include <algorithm>
#include <vector>

#include "platform/pc/audio/music.h"

namespace qvg::platform {

namespace {

// The extensions whose players may read a song: AdPlug 2.3.3's HSC player
// reads outside its song on a damaged file (found by tests/fuzz/music_fuzz),
// so .hsc is left out.
bool playable(const std::string& name) { return !CFileProvider::extension(name, ".hsc"); }

class MemoryProvider final : public CFileProvider {
public:
    MemoryProvider(const std::uint8_t* bytes, std::size_t size, std::string name)
        : bytes(bytes), size(size), name(std::move(name)) {}
    binistream* open(std::string filename) const override {
        // A player asking for a second file (an instrument bank) finds none.
        if (filename != name) return nullptr;
        auto* stream = new binisstream(const_cast<std::uint8_t*>(bytes), size);
        stream->setFlag(binio::BigEndian, false);
        stream->setFlag(binio::FloatIEEE);
        return stream;
    }
    void close(binistream* stream) const override { delete stream; }

private:
    const std::uint8_t* bytes;
    std::size_t size;
    std::string name;
};

class AdlibTrack final : public MusicTrack {
public:
    AdlibTrack(std::uint32_t rate) : rate(rate), opl(static_cast<int>(rate), true, false) {}
    // Only the players of the name's extension try the bytes: each checks
    // them as its format allows (an IMF song has no signature at all).
    bool load(const std::uint8_t* bytes, std::size_t size, const std::string& name) {
        if (!playable(name)) return false;
        const MemoryProvider provider(bytes, size, name);
        for (const CPlayerDesc* desc : CAdPlug::players) {
            for (unsigned n = 0; desc->get_extension(n); ++n) {
                if (!CFileProvider::extension(name, desc->get_extension(n))) continue;
                player.reset(desc->factory(&opl));
                if (player && player->load(name, provider)) return true;
                player.reset();
                opl.init();
                break;
            }
        }
        return false;
    }
    bool render(std::int16_t* stereo, std::uint32_t frames) override {
        if (mono.size() < frames) mono.resize(frames);
        std::uint32_t done = 0;
        while (done < frames) {
            if (tickframes == 0 && !nexttick()) return false;
            const std::uint32_t count = std::min(frames - done, tickframes);
            opl.update(mono.data() + done, static_cast<int>(count));
            done += count;
            tickframes -= count;
        }
        for (std::uint32_t n = 0; n < frames; ++n) stereo[2 * n] = stereo[2 * n + 1] = mono[n];
        return true;
    }
    void setloop(bool on) override { loop = on; }
    MusicFacts facts() override {
        MusicFacts facts;
        facts.format = player->gettype();
        facts.title = player->gettitle();
        facts.channels = 9;
        facts.patterns = static_cast<int>(player->getpatterns());
        facts.instruments = static_cast<int>(player->getinstruments());
        // songlength plays the song through on a silent chip, then starts it again.
        facts.milliseconds = static_cast<std::uint32_t>(player->songlength());
        player->rewind();
        tickframes = 0;
        carried = 0;
        return facts;
    }

private:
    // The player's next tick; false when the song has ended and does not loop.
    // The tick's length in frames carries its fraction on to the next.
    bool nexttick() {
        const bool going = player->update();
        if (!going && !loop) return false;
        const double refresh = std::clamp(static_cast<double>(player->getrefresh()), 1.0, 100000.0);
        carried += rate / refresh;
        tickframes = static_cast<std::uint32_t>(carried);
        carried -= tickframes;
        return true;
    }

    std::uint32_t rate;
    CEmuopl opl;
    std::unique_ptr<CPlayer> player;
    std::vector<short> mono;
    std::uint32_t tickframes = 0;
    double carried = 0;
    bool loop = true;
};

}  // namespace

std::unique_ptr<MusicTrack> openadlibsong(const std::uint8_t* bytes, std::size_t size, const std::string& name,
                                          std::uint32_t rate, std::string& why) {
    why.clear();
    auto track = std::make_unique<AdlibTrack>(rate);
    // AdPlug 2.3.3 refuses an IMF song whose length word covers the whole
    // file (the common form, with no footer after its data); an empty footer
    // byte makes it one it takes, with the same notes.
    const bool imf = CFileProvider::extension(name, ".imf") || CFileProvider::extension(name, ".wlf");
    if (imf && size >= 6 && static_cast<std::size_t>(bytes[0] | bytes[1] << 8) == size - 2) {
        std::vector<std::uint8_t> footed(bytes, bytes + size);
        footed.push_back(0);
        if (!track->load(footed.data(), footed.size(), name)) return nullptr;
        return track;
    }
    if (!track->load(bytes, size, name)) return nullptr;
    return track;
}

}  // namespace qvg::platform
