// Tracker modules through libxmp: 16-bit stereo at the mixer's rate, with
// libxmp's own mixing (interpolation, stereo separation) left as it is.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>  // before xmp.h, which includes it inside extern "C"
#endif
#include <xmp.h>

#include "platform/pc/music.h"

namespace qvg::platform {

namespace {

// Owns a libxmp context that already has a module loaded and its player started; the destructor
// undoes those steps in reverse, so nothing else may free the context.
class XmpTrack final : public MusicTrack {
public:
    explicit XmpTrack(xmp_context context) : context(context) {}
    ~XmpTrack() override {
        xmp_end_player(context);
        xmp_release_module(context);
        xmp_free_context(context);
    }
    // A frame is two 16-bit samples, hence 4 bytes: 512 frames ask for 2048 bytes. Once the end is
    // reached, ended stays set, and later calls return false without touching the buffer, even if
    // looping is turned on again.
    bool render(std::int16_t* stereo, std::uint32_t frames) override {
        if (ended) return false;
        // libxmp counts the passes: a song told to stop looping ends after the one it is in.
        ended = xmp_play_buffer(context, stereo, static_cast<int>(frames * 4), loop ? 0 : lastpass) != 0;
        return !ended;
    }
    void setloop(bool on) override {
        loop = on;
        xmp_frame_info info;
        xmp_get_frame_info(context, &info);
        // loop_count is the number of passes completed: in the third pass it is 2, so playing
        // stops when the count reaches 3.
        lastpass = info.loop_count + 1;
    }
    MusicFacts facts() override {
        xmp_module_info info;
        xmp_get_module_info(context, &info);
        MusicFacts facts;
        facts.format = info.mod->type;
        facts.title = info.mod->name;
        // The length is that of the first sequence only, or 0 when the module has none.
        facts.milliseconds = info.num_sequences > 0 ? static_cast<std::uint32_t>(info.seq_data[0].duration) : 0;
        facts.channels = info.mod->chn;
        facts.patterns = info.mod->pat;
        facts.instruments = info.mod->ins;
        return facts;
    }

private:
    xmp_context context;
    bool loop = true;
    bool ended = false;
    int lastpass = 1;
};

const char* xmperror(int code) {
    // libxmp returns its errors negated, so the sign is turned back to match the constants.
    switch (-code) {
    case XMP_ERROR_FORMAT: return "not a module libxmp knows";
    case XMP_ERROR_DEPACK: return "damaged: the packed module cannot be unpacked";
    case XMP_ERROR_SYSTEM: return "not enough memory for the module";
    default: return "damaged: the module cannot be read";
    }
}

}  // namespace

// Null with why empty means the bytes were not recognised as a module; null with why set means a
// later step failed.
std::unique_ptr<MusicTrack> openmodule(const std::uint8_t* bytes, std::size_t size, std::uint32_t rate,
                                       std::string& why) {
    why.clear();
    xmp_test_info test;
    if (xmp_test_module_from_memory(bytes, static_cast<long>(size), &test) != 0) return nullptr;
    xmp_context context = xmp_create_context();
    if (!context) {
        why = "not enough memory for the module";
        return nullptr;
    }
    const int loaded = xmp_load_module_from_memory(context, bytes, static_cast<long>(size));
    if (loaded != 0) {
        xmp_free_context(context);
        why = xmperror(loaded);
        return nullptr;
    }
    // Format 0 is signed 16-bit stereo, which the 4 bytes a frame in render rely on.
    if (xmp_start_player(context, static_cast<int>(rate), 0) != 0) {
        xmp_release_module(context);
        xmp_free_context(context);
        why = "the module cannot be played at " + std::to_string(rate) + " Hz";
        return nullptr;
    }
    return std::make_unique<XmpTrack>(context);
}

}  // namespace qvg::platform
