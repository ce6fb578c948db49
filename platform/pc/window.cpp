// The window: SDL2 video, opened and closed with mode 13h, its settings from
// the program and the environment. Presenting, events, keys and the mouse are
// in the windowpresent, windowevents, windowkeys and windowmouse files.
#include "platform/pc/window.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/pc/windowsdl.h"

namespace windowsdl {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;

}  // namespace windowsdl

using namespace windowsdl;

namespace {

constexpr int CRT_HEIGHT = 240;  // 320 x 200 stretched to 4:3
constexpr int MAX_SCALE = 16;

bool opendefault = true;
bool failed = false;  // a window could not be opened: no further tries
bool pointervisible = true;
bool crtshape = false;

// What the program asked for.
std::string askedtitle;
int askedscale = 0;  // 0: the largest that fits
bool askedfullscreen = false;
bool askedresizable = true;

#ifdef _WIN32
// The program's file name without its folder and .exe, as Linux's short name.
const char* programname() {
    static const std::string name = [] {
        std::string path = __argv && __argv[0] ? __argv[0] : "program";
        path = path.substr(path.find_last_of("/\\") + 1);
        if (path.size() > 4 && (path.ends_with(".exe") || path.ends_with(".EXE"))) path.resize(path.size() - 4);
        return path;
    }();
    return name.c_str();
}
#else
const char* programname() { return program_invocation_short_name; }
#endif

void complain(const char* reason) {
    std::fprintf(stderr, "%s: no window (%s); going on without one\n", programname(), reason);
}

bool isset(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

#ifdef _WIN32
bool hasdisplay() { return true; }  // a Windows session has its desktop
#else
bool hasdisplay() { return isset("DISPLAY") || isset("WAYLAND_DISPLAY") || isset("SDL_VIDEODRIVER"); }
#endif

// SDL's video on X11 or Wayland, whichever the environment points at (or the
// driver SDL_VIDEODRIVER names); never a fallback that shows nothing.
bool startvideo() {
#ifdef _WIN32
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
#endif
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

// A whole number from a variable within 0..most; -1 when unset or not one.
int wholevariable(const char* name, int most) {
    const char* text = std::getenv(name);
    if (!text || !*text) return -1;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < 0 || value > most) return -1;
    return static_cast<int>(value);
}

int scalewanted() {
    const int user = wholevariable("QVG_SCALE", MAX_SCALE);
    return user >= 1 ? user : askedscale;
}

bool fullscreenwanted() {
    const int user = wholevariable("QVG_FULLSCREEN", 1);
    return user >= 0 ? user == 1 : askedfullscreen;
}

// The largest whole scale whose window fits in the usable desktop.
int fittingscale() {
    SDL_Rect desk;
    if (SDL_GetDisplayUsableBounds(0, &desk) != 0) return 2;
    return std::clamp(std::min(desk.w / WIDTH, desk.h / pictureheight()), 1, MAX_SCALE);
}

int windowscale() {
    const int scale = scalewanted();
    return scale >= 1 ? scale : fittingscale();
}

const char* titlewanted() { return askedtitle.empty() ? programname() : askedtitle.c_str(); }

void closewindow() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    forgetframe();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The pixel order the renderer keeps its textures in, so that unlocking the
// texture is a copy: OpenGL's are R, G, B, A in memory (the other order is
// swizzled pixel by pixel, a tenth of a frame's time on a software OpenGL);
// the software renderer's window surface is 0xAARRGGBB.
Uint32 textureformat() {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED))
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            if (info.texture_formats[i] == SDL_PIXELFORMAT_ABGR8888) return SDL_PIXELFORMAT_ABGR8888;
    return SDL_PIXELFORMAT_ARGB8888;
}

void openwindow() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl-C stays the program's
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");  // one close is one request, not two
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // the simulated retrace paces frames
    if (!startvideo()) {
        complain(SDL_GetError());
        failed = true;
        return;
    }
    const char* aspect = std::getenv("QVG_ASPECT");
    crtshape = aspect && std::strcmp(aspect, "4:3") == 0;
    const int scale = windowscale();
    // Hidden until its renderer is made: SDL may make the window again for
    // one, and a window that appears twice would flash (and confuse anyone
    // who found the first).
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (askedresizable) flags |= SDL_WINDOW_RESIZABLE;
    if (fullscreenwanted()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow(titlewanted(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH * scale,
                              pictureheight() * scale, flags);
    if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer) texture = SDL_CreateTexture(renderer, textureformat(), SDL_TEXTUREACCESS_STREAMING, WIDTH, HEIGHT);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);  // opaque: nothing behind it to mix in
    if (!texture) {
        complain(SDL_GetError());
        closewindow();
        failed = true;
        return;
    }
    SDL_SetWindowMinimumSize(window, WIDTH / 4, pictureheight() / 4);
    SDL_ShowWindow(window);
    SDL_StopTextInput();  // keys come from key events; no input method in the way
    SDL_ShowCursor(pointervisible ? SDL_ENABLE : SDL_DISABLE);
    static bool registered = (std::atexit(windowend), true);
    (void)registered;
}

void setfullscreen(bool on) { SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

}  // namespace

namespace windowsdl {

int pictureheight() { return crtshape ? CRT_HEIGHT : HEIGHT; }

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

void togglefullscreen() { setfullscreen((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0); }

}  // namespace windowsdl

void windowsetdefault(int open) { opendefault = open != 0; }

void windowbegin(void) {
    if (window || failed || !wanted()) return;
    openwindow();
}

void windowend(void) {
    if (!window) return;
    windowpresent();
    closewindow();
}

int windowisopen(void) { return window != nullptr; }

void windowsettitle(const char* title) {
    askedtitle = title ? title : "";
    if (window) SDL_SetWindowTitle(window, titlewanted());
}

void windowsetscale(int scale) {
    askedscale = std::clamp(scale, 0, MAX_SCALE);
    if (!window || scalewanted() != askedscale) return;  // the user's QVG_SCALE holds
    const int s = windowscale();
    SDL_SetWindowSize(window, WIDTH * s, pictureheight() * s);
}

void windowsetfullscreen(int on) {
    askedfullscreen = on != 0;
    if (window) setfullscreen(fullscreenwanted());
}

void windowsetresizable(int on) {
    askedresizable = on != 0;
    if (window) SDL_SetWindowResizable(window, askedresizable ? SDL_TRUE : SDL_FALSE);
}

void windowpointer(int visible) {
    pointervisible = visible != 0;
    if (window) SDL_ShowCursor(pointervisible ? SDL_ENABLE : SDL_DISABLE);
}

void windowsaved(const char*) {}
