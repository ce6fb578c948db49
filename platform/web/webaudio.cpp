// The audio device in a web page: the page's Web Audio output (runtime.js)
// asks for frames whenever it needs them and gets them from the mixer here,
// 16-bit stereo at the page's rate. The page starts the sound at the user's
// first key, click or Start (the browser's rule); until then the output waits
// and the mixer with it. One thread: the page asks only while the program
// waits, so the lock is nothing.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "platform/pc/audiodevice.h"

namespace {

EM_JS(int, pageaudioopen, (), { return Module.qvgpage.audioopen(); });
EM_JS(void, pageaudiostart, (), { Module.qvgpage.audiostart(); });
EM_JS(void, pageaudioclose, (), { Module.qvgpage.audioclose(); });

std::vector<std::int16_t> frames;

}  // namespace

// The next frames for the page: a pointer to them, interleaved left and right.
extern "C" EMSCRIPTEN_KEEPALIVE std::int16_t* qvgaudiofill(std::uint32_t count) {
    frames.resize(static_cast<std::size_t>(count) * 2);
    audiofill(frames.data(), count);
    return frames.data();
}

bool audiodeviceopen(std::uint32_t& rate, int& channels) {
    const int given = pageaudioopen();
    if (given <= 0) return false;
    rate = static_cast<std::uint32_t>(given);
    channels = 2;
    return true;
}

void audiodevicestart() { pageaudiostart(); }
void audiodeviceclose() { pageaudioclose(); }
void audiodevicelock() {}
void audiodeviceunlock() {}
