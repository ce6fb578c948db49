// The window: SDL2 video, the surface converted through the DAC into a
// streaming texture, scaled by whole numbers and letterboxed in black.
#include "platform/pc/window.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/pc/dacpixels.h"
#include "platform/pc/hostkeys.h"
#include "platform/pc/keybuffer.h"
#include "platform/pc/pckeys.h"
#include "platform/pc/video.h"

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;
constexpr int PIXELS = WIDTH * HEIGHT;
constexpr int CRT_HEIGHT = 240;  // 320 x 200 stretched to 4:3
constexpr std::uint64_t NO_PERIOD = ~0ull;

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
bool opendefault = true;
bool failed = false;  // a window could not be opened: no further tries
bool pointervisible = true;
bool crtshape = false;
bool uploaded = false;  // the texture holds shownpixels through showndac
std::uint64_t lastperiod = NO_PERIOD;
std::uint8_t shownpixels[PIXELS];
std::uint8_t showndac[DAC_REGISTERS * 3];
std::int16_t mousex = WIDTH / 2;  // where a mouse driver's reset puts it
std::int16_t mousey = HEIGHT / 2;

const char* programname() { return program_invocation_short_name; }

void complain(const char* reason) {
    std::fprintf(stderr, "%s: no window (%s); going on without one\n", programname(), reason);
}

bool isset(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool hasdisplay() { return isset("DISPLAY") || isset("WAYLAND_DISPLAY") || isset("SDL_VIDEODRIVER"); }

// SDL's video on X11 or Wayland, whichever the environment points at (or the
// driver SDL_VIDEODRIVER names); never a fallback that shows nothing.
bool startvideo() {
    if (isset("SDL_VIDEODRIVER")) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!isset("DISPLAY") && !isset("WAYLAND_DISPLAY")) {
        SDL_SetError("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
        return false;
    }
    std::string errors;
    for (const char* driver : {"x11", "wayland"}) {
        if (!isset(std::strcmp(driver, "x11") == 0 ? "DISPLAY" : "WAYLAND_DISPLAY")) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        if (!errors.empty()) errors += "; ";
        errors += SDL_GetError();
    }
    SDL_SetError("%s", errors.c_str());
    return false;
}

// Whether to try for a window; an unknown QVG_DISPLAY value is said once.
bool wanted() {
    const char* choice = std::getenv("QVG_DISPLAY");
    if (choice && std::strcmp(choice, "window") == 0) return true;
    if (choice && std::strcmp(choice, "none") == 0) return false;
    if (choice && *choice) {
        static bool said = false;
        if (!said) std::fprintf(stderr, "%s: QVG_DISPLAY=%s is neither window nor none; ignored\n", programname(), choice);
        said = true;
    }
    return opendefault && hasdisplay();
}

int pictureheight() { return crtshape ? CRT_HEIGHT : HEIGHT; }

// The first window size: QVG_SCALE times the picture, else the largest whole
// multiple that leaves a tenth of the desktop free around it.
int firstscale() {
    if (const char* asked = std::getenv("QVG_SCALE")) {
        char* end = nullptr;
        errno = 0;
        const long scale = std::strtol(asked, &end, 10);
        if (errno == 0 && end != asked && *end == '\0' && scale >= 1 && scale <= 16) return static_cast<int>(scale);
    }
    SDL_Rect desk;
    if (SDL_GetDisplayUsableBounds(0, &desk) != 0) return 2;
    return std::max(1, std::min(desk.w * 9 / 10 / WIDTH, desk.h * 9 / 10 / pictureheight()));
}

// Where the picture goes in the window: the largest whole scale that fits,
// centred; a window smaller than the picture gets it shrunk to fit.
SDL_Rect picturerect() {
    int w = WIDTH, h = HEIGHT;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const int ph = pictureheight();
    const int scale = std::min(w / WIDTH, h / ph);
    SDL_Rect r;
    if (scale >= 1) {
        r.w = WIDTH * scale;
        r.h = ph * scale;
    } else {
        const double fit = std::min(static_cast<double>(w) / WIDTH, static_cast<double>(h) / ph);
        r.w = std::max(1, static_cast<int>(WIDTH * fit));
        r.h = std::max(1, static_cast<int>(ph * fit));
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

void closewindow() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    uploaded = false;
    lastperiod = NO_PERIOD;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// True when neither the surface nor the DAC changed since the last upload.
bool unchanged() {
    if (!uploaded) return false;
    std::uint8_t dac[DAC_REGISTERS * 3];
    videogetdacblock(0, DAC_REGISTERS, dac);
    return std::memcmp(videomemory(), shownpixels, PIXELS) == 0 && std::memcmp(dac, showndac, sizeof dac) == 0;
}

// The surface through the DAC into the texture.
void convert() {
    std::uint8_t dac[DAC_REGISTERS * 3];
    videogetdacblock(0, DAC_REGISTERS, dac);
    const std::uint8_t* pixels = videomemory();
    std::uint32_t colours[DAC_REGISTERS];
    dactoxrgb(dac, colours);
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &target, &pitch) != 0) return;
    if (pitch == WIDTH * 4) {
        indexedtoxrgb(pixels, PIXELS, colours, static_cast<std::uint32_t*>(target));
    } else {
        for (int y = 0; y < HEIGHT; ++y)
            indexedtoxrgb(pixels + y * WIDTH, WIDTH, colours,
                          reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target) + y * pitch));
    }
    SDL_UnlockTexture(texture);
    std::memcpy(shownpixels, pixels, PIXELS);
    std::memcpy(showndac, dac, sizeof dac);
    uploaded = true;
}

void upload() {
    if (!unchanged()) convert();
}

void render() {
    const SDL_Rect r = picturerect();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    if (r.x > 0 || r.y > 0 || r.w < w || r.h < h) {  // black borders around the picture
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    SDL_RenderCopy(renderer, texture, nullptr, &r);
    SDL_RenderPresent(renderer);
}

void openwindow() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl-C stays the program's
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // the simulated retrace paces frames
    if (!startvideo()) {
        complain(SDL_GetError());
        failed = true;
        return;
    }
    const char* aspect = std::getenv("QVG_ASPECT");
    crtshape = aspect && std::strcmp(aspect, "4:3") == 0;
    const int scale = firstscale();
    window = SDL_CreateWindow(programname(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH * scale,
                              pictureheight() * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer)
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, WIDTH, HEIGHT);
    if (!texture) {
        complain(SDL_GetError());
        closewindow();
        failed = true;
        return;
    }
    SDL_SetWindowMinimumSize(window, WIDTH / 4, pictureheight() / 4);
    SDL_StopTextInput();  // keys come from key events; no input method in the way
    SDL_ShowCursor(pointervisible ? SDL_ENABLE : SDL_DISABLE);
    static bool registered = (std::atexit(windowend), true);
    (void)registered;
}

int shiftstate(Uint16 mod) {
    return (mod & KMOD_SHIFT ? PCKEY_SHIFT : 0) | (mod & KMOD_CTRL ? PCKEY_CTRL : 0) |
           (mod & KMOD_ALT ? PCKEY_ALT : 0) | (mod & KMOD_NUM ? PCKEY_NUMLOCK : 0) |
           (mod & KMOD_CAPS ? PCKEY_CAPSLOCK : 0);
}

void togglefullscreen() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void keydown(const SDL_Keysym& key) {
    if ((key.mod & KMOD_ALT) && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)) {
        togglefullscreen();
        return;
    }
    // SDL's scan codes are USB usages.
    const int letter = key.sym >= SDLK_a && key.sym <= SDLK_z ? static_cast<int>(key.sym) : 0;
    const std::uint16_t code = hostkeycode(static_cast<int>(key.scancode), letter, shiftstate(key.mod));
    if (code != 0) keybufferstore(code);
}

void handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            std::exit(WINDOW_CLOSED_STATUS);
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) std::exit(WINDOW_CLOSED_STATUS);
            if (uploaded && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                             event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
                render();
            break;
        case SDL_KEYDOWN:
            keydown(event.key.keysym);
            break;
        default:
            break;
    }
}

}  // namespace

void windowsetdefault(int open) { opendefault = open != 0; }

void windowbegin(void) {
    if (window || failed || !wanted()) return;
    openwindow();
}

void windowend(void) {
    if (!window) return;
    upload();
    render();
    closewindow();
}

int windowisopen(void) { return window != nullptr; }

void windowshow(int when) {
    windowpoll();
    if (!window) return;
    std::uint64_t period = monotonicns() / RETRACE_PERIOD_NS;
    if (period == lastperiod && when == SHOW_IF_DUE) return;  // the cheap test first: polls come often
    if (unchanged()) return;
    if (period == lastperiod) {
        sleepuntilns((period + 1) * RETRACE_PERIOD_NS);
        period = monotonicns() / RETRACE_PERIOD_NS;
    }
    convert();
    render();
    lastperiod = period;
}

void windowpresent(void) {
    if (!window) return;
    upload();
    render();
}

void windowpoll(void) {
    if (!window) return;
    SDL_Event event;
    while (window && SDL_PollEvent(&event)) handle(event);
}

void windowwait(void) {
    if (!window) return;
    SDL_Event event;
    if (SDL_WaitEvent(&event)) handle(event);
    windowpoll();
}

void windowmouse(int16_t* x, int16_t* y, int16_t* buttons) {
    *buttons = 0;
    if (window) {
        windowpoll();
        int mx = 0, my = 0;
        const Uint32 state = SDL_GetMouseState(&mx, &my);
        int ww = 1, wh = 1, ow = 1, oh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        const SDL_Rect r = picturerect();
        const long px = static_cast<long>(mx) * ow / std::max(ww, 1) - r.x;
        const long py = static_cast<long>(my) * oh / std::max(wh, 1) - r.y;
        mousex = static_cast<std::int16_t>(std::clamp(px * WIDTH / r.w, 0L, static_cast<long>(WIDTH - 1)));
        mousey = static_cast<std::int16_t>(std::clamp(py * HEIGHT / r.h, 0L, static_cast<long>(HEIGHT - 1)));
        *buttons = static_cast<std::int16_t>((state & SDL_BUTTON_LMASK ? 1 : 0) | (state & SDL_BUTTON_RMASK ? 2 : 0) |
                                             (state & SDL_BUTTON_MMASK ? 4 : 0));
    }
    *x = mousex;
    *y = mousey;
}

void windowpointer(int visible) {
    pointervisible = visible != 0;
    if (window) SDL_ShowCursor(pointervisible ? SDL_ENABLE : SDL_DISABLE);
}

void windowsaved(const char*) {}
