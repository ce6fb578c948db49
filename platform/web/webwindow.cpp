// The window in a web page: the surface through the DAC onto the page's
// <canvas>, the page's key and mouse events, and the program's loop run
// unchanged through Asyncify: whenever it waits (a retrace, a key) or a frame
// period passes, it gives the browser its turn to paint and to deliver events.
// The page side is platform/web/runtime.js.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>

#include "platform/pc/dacpixels.h"
#include "platform/pc/hostkeys.h"
#include "platform/pc/keybuffer.h"
#include "platform/pc/keystate.h"
#include "platform/pc/mousebuttons.h"
#include "platform/pc/shownframe.h"
#include "platform/pc/video.h"
#include "platform/pc/window.h"

namespace {

constexpr std::uint64_t NO_PERIOD = ~0ull;

bool graphics = false;  // the canvas shows the surface (mode 13h was set)
bool programframes = false;  // the program marks its frames: polls show none
std::uint64_t lastperiod = NO_PERIOD;   // of the last frame shown
std::uint64_t yieldperiod = NO_PERIOD;  // of the last turn given to the browser
std::uint32_t colours[DAC_REGISTERS];  // of the frame shown

// The page's events, one at a time: kind, then three numbers.
enum { EVENT_NONE, EVENT_KEYDOWN, EVENT_KEYUP, EVENT_PRESS, EVENT_RELEASE, EVENT_WHEEL, EVENT_BLUR };

EM_JS(int, pagenextevent, (int* fields), { return Module.qvgpage.nextevent(HEAP32, fields); });
EM_JS(int, pagehasevent, (), { return Module.qvgpage.events.length > 0 ? 1 : 0; });
EM_JS(void, pagebegin, (), { Module.qvgpage.begin(); });
EM_JS(void, pagepresent, (const std::uint8_t* pixels, const std::uint32_t* colours, int changed, double convertms),
      { Module.qvgpage.present(HEAPU8, pixels, colours, changed, convertms); });
EM_JS(int, pagemouse, (), { return Module.qvgpage.mouse(); });
EM_JS(void, pagepointer, (int visible), { Module.qvgpage.pointer(visible); });
EM_JS(void, pageoffer, (const char* name), { Module.qvgpage.offer(UTF8ToString(name)); });
EM_JS(void, pagesettitle, (const char* title), { Module.qvgpage.settitle(title ? UTF8ToString(title) : ""); });
EM_JS(void, pagesetscale, (int scale), { Module.qvgpage.setscale(scale); });
EM_JS(void, pagesetfullscreen, (int on), { Module.qvgpage.setfullscreen(on); });

// The DAC's colours in the canvas's byte order (red first).
void colourtable() {
    std::uint8_t dac[DAC_REGISTERS * 3];
    shownframekeep(dac);
    dactoxrgb(dac, colours);
    xrgbtoxbgr(colours);
}

// The page converts the surface through the table straight into the image it
// keeps (a script's table lookup is as fast as the module's, and saves a copy
// of the result); it keeps the time of each frame for measuring.
// changed: the caller has just compared the surface with the frame shown.
void present(bool changed = false) {
    if (!graphics) return;
    const double started = emscripten_get_now();
    changed = changed || !shownframeunchanged();
    if (changed) colourtable();
    pagepresent(videomemory(), colours, changed, emscripten_get_now() - started);
}

// The page's events into the key state, the BIOS buffer and the mouse counts.
void take() {
    int fields[3];
    for (int kind; (kind = pagenextevent(fields)) != EVENT_NONE;) {
        switch (kind) {
            case EVENT_KEYDOWN: {  // a press or one of the browser's repeats
                keystatepress(usbkeyscan(fields[0]) & 0xFF);
                if (const std::uint16_t code = hostkeycode(fields[0], fields[1], fields[2])) keybufferstore(code);
                break;
            }
            case EVENT_KEYUP:
                keystaterelease(usbkeyscan(fields[0]) & 0xFF);
                break;
            case EVENT_PRESS:
            case EVENT_RELEASE:
                mousebuttonevent(fields[0], kind == EVENT_PRESS, static_cast<std::int16_t>(fields[1]),
                                 static_cast<std::int16_t>(fields[2]));
                break;
            case EVENT_WHEEL:
                mousewheelevent(fields[0]);
                break;
            case EVENT_BLUR:  // the page lost the keyboard: its releases go elsewhere
                keystatereleaseall();
                break;
            default:
                break;
        }
    }
}

}  // namespace

void windowsetdefault(int) {}

void windowbegin(void) {
    if (!graphics) {
        static bool registered = (std::atexit(windowend), true);
        (void)registered;
    }
    graphics = true;
    shownframeforget();
    programframes = false;
    lastperiod = NO_PERIOD;
    pagebegin();
}

// The page keeps the last frame in view once graphics end.
void windowend(void) {
    present();
    graphics = false;
}

// The page is the window, in text mode too: keys come from it alone.
int windowisopen(void) { return 1; }

void windowshow(int when) {
    windowpoll();
    if (!graphics || (when == SHOW_AT_POLL && programframes)) return;
    std::uint64_t period = monotonicns() / RETRACE_PERIOD_NS;
    if (period == lastperiod && when != SHOW_NEXT_FRAME) return;
    if (shownframeunchanged()) {
        lastperiod = period;  // this period's frame is the one shown
        return;
    }
    if (period == lastperiod) {
        sleepuntilns((period + 1) * RETRACE_PERIOD_NS);
        period = monotonicns() / RETRACE_PERIOD_NS;
    }
    present(true);
    lastperiod = period;
}

void windowframes(void) { programframes = true; }

// The page's title, its scale (unless the address gives one) and full screen
// (which the browser may refuse outside a click or key).
void windowsettitle(const char* title) { pagesettitle(title && *title ? title : nullptr); }
void windowsetscale(int scale) { pagesetscale(scale >= 1 && scale <= 16 ? scale : 0); }
void windowsetfullscreen(int on) { pagesetfullscreen(on != 0); }
void windowsetresizable(int) {}

void windowpresent(void) { present(); }

// Once a frame period the browser gets a turn, so that a loop that only polls
// still lets the page paint and deliver events.
void windowpoll(void) {
    const std::uint64_t period = monotonicns() / RETRACE_PERIOD_NS;
    if (period != yieldperiod) {
        yieldperiod = period;
        emscripten_sleep(0);
    }
    take();
}

void windowwait(void) {
    while (!pagehasevent()) emscripten_sleep(static_cast<unsigned>(RETRACE_PERIOD_NS / 1'000'000));
    take();
}

void windowmouse(int16_t* x, int16_t* y, int16_t* buttons) {
    windowpoll();
    const int packed = pagemouse();  // y, x, buttons: 8, 9 and 3 bits
    *x = static_cast<int16_t>(packed >> 3 & 0x1FF);
    *y = static_cast<int16_t>(packed >> 12 & 0xFF);
    *buttons = static_cast<int16_t>(packed & 7);
}

void windowpointer(int visible) { pagepointer(visible); }

void windowsaved(const char* filename) { pageoffer(filename); }
