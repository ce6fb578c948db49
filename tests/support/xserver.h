#pragma once
// A private X server (Xvfb) for the tests that need a real display, and the
// outside tools that look at it and drive it: xwd for screenshots, xdotool for
// keys, the mouse and window sizes.
#include <cstdint>
#include <string>
#include <vector>

// Starts Xvfb on a free display with one 1280 x 1024 24-bit screen and points
// DISPLAY at it; stops it again. One per test process.
void startxserver();
void stopxserver();

// Runs xdotool with the arguments; its standard output.
std::string xdotool(const std::vector<std::string>& args);

// The visible window with exactly this title, waiting up to 30 seconds; 0 if none.
unsigned long findwindow(const std::string& title);

// The viewable top-level window with this title of the process pid (by its
// _NET_WM_PID), waiting up to seconds; 0 if none. SDL may map a first window
// and destroy it again before it maps the one that stays: a caller whose
// window has gone looks again.
unsigned long programwindow(long pid, const std::string& title, double seconds = 10);

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
// The window's contents as xwd takes them.
Screenshot screenshot(unsigned long window);

// Asks the window to close as a window manager does when its close button is
// clicked (WM_DELETE_WINDOW). xdotool's windowclose destroys the window instead.
// A window that no longer exists is passed over.
void askclose(unsigned long window);

// Whether the pointer's cursor, where it is now, has any pixel that shows.
bool pointershows();

// A window manager (openbox) on the test server for the length of a scope,
// for what only a window manager does (full screen); running once made.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

private:
    int pid_ = 0;
};

// Watches the server for windows being created, from now on.
class WindowWatch {
public:
    WindowWatch();
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;
    int created();  // windows created since the watch began

private:
    void* display_;
};
