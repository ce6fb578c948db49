/*
 * Runs an X server and a window manager as child processes and looks at the display through
 * xdotool, xwd and Xlib. startxserver has to come first: it sets DISPLAY, which the Xlib
 * connections opened here and the tools run as children depend on. Most Xlib helpers open a
 * connection of their own and close it before returning, while WindowWatch keeps one open to
 * collect events. Failures to start or connect are thrown as runtime_error, but a window that is
 * not found comes back as 0.
 */
#include "tests/support/xserver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "tests/support/cli.h"

namespace {

// The process id of the running Xvfb, or 0 when there is none to stop.
pid_t server = 0;

// Reads four bytes, highest first, so 00 00 01 02 gives 258. The caller makes sure that at + 4
// stays within bytes.
std::uint32_t bigendian(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return v;
}

// The number of zero bits below the mask's lowest set bit: 0xFF00 gives 8. The test for a zero
// mask keeps the loop from running for ever.
int shiftof(std::uint32_t mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

Display* opendisplay() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) throw std::runtime_error("cannot open the test X display");
    return display;
}

}  // namespace

// Xvfb chooses the display number itself and writes it, with a newline, to the pipe once it is
// ready, so reading that line is also the wait for the server.
void startxserver() {
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe");
    server = fork();
    if (server == 0) {
        close(ready[0]);
        const int quiet = open("/dev/null", O_WRONLY);  // its notes on displays already taken
        dup2(quiet, 2);
        const std::string fd = std::to_string(ready[1]);
        execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
              "-noreset", static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit leaves without running the exit handlers or
        // flushing the stdio buffers copied from the parent.
        _exit(127);
    }
    // With the parent's write end closed, a child that dies early ends the read loop with end of
    // file; otherwise the read would block for ever.
    close(ready[1]);
    std::string number;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    setenv("DISPLAY", (":" + number).c_str(), 1);
}

void stopxserver() {
    if (server <= 0) return;
    kill(server, SIGTERM);
    // Reaps the child, so that no zombie is left and the server is gone on return.
    waitpid(server, nullptr, 0);
    server = 0;
}

std::string xdotool(const std::vector<std::string>& args) {
    RunResult r = runprogram("/usr/bin/xdotool", args);
    if (r.status != 0) throw std::runtime_error("xdotool failed: " + r.err);
    return r.out;
}

unsigned long findwindow(const std::string& title) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);  // a loaded machine maps late
    while (std::chrono::steady_clock::now() < deadline) {
        // The anchors keep a longer title that merely contains this one from matching.
        RunResult r = runprogram("/usr/bin/xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"});
        // xdotool prints one id to a line and stoul stops at the first newline, so the first match
        // is taken.
        if (r.status == 0 && !r.out.empty()) return std::stoul(r.out);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

Screenshot screenshot(unsigned long window) {
    RunResult r = runprogram("/usr/bin/xwd", {"-id", std::to_string(window), "-silent"});
    const std::string& d = r.out;
    if (r.status != 0 || d.size() < 100) throw std::runtime_error("xwd failed: " + r.err);
    // The xwd header is a row of 32-bit big-endian words, and i counts words: field 19 starts at
    // byte 76, within the 100 bytes checked above.
    auto field = [&](int i) { return bigendian(d, static_cast<std::size_t>(i) * 4); };
    const std::uint32_t headersize = field(0), width = field(4), height = field(5), byteorder = field(7);
    const std::uint32_t bpp = field(11), bytesperline = field(12), ncolours = field(19);
    const std::uint32_t masks[3] = {field(14), field(15), field(16)};
    // The pixels follow the header and a colour table of 12 bytes an entry.
    const std::size_t start = headersize + ncolours * 12;
    if (bpp != 32 || d.size() < start + static_cast<std::size_t>(bytesperline) * height)
        throw std::runtime_error("unexpected xwd image");
    Screenshot shot;
    shot.width = static_cast<int>(width);
    shot.height = static_cast<int>(height);
    shot.pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            // Rows are stepped by bytesperline, not width * 4, since a row may be padded.
            const std::size_t at = start + y * bytesperline + x * 4;
            std::uint32_t v = 0;
            for (int i = 0; i < 4; ++i) {
                const std::uint32_t b = static_cast<std::uint8_t>(d[at + i]);
                // Byte order 0 means lowest byte first: 11 22 33 44 becomes 0x44332211, and
                // otherwise 0x11223344.
                v |= byteorder == 0 ? b << (8 * i) : b << (8 * (3 - i));
            }
            std::uint32_t rgb = 0;
            // Moves each channel down to its low bits and appends it, red first, so the result is
            // 0xRRGGBB wherever the masks place the channels.
            for (int c = 0; c < 3; ++c) rgb = rgb << 8 | ((v & masks[c]) >> shiftof(masks[c]) & 0xFF);
            shot.pixels[y * width + x] = rgb;
        }
    return shot;
}

namespace {

// A window that has gone in the meantime is no failure of the test.
int ignoreerror(Display*, XErrorEvent*) { return 0; }

}  // namespace

void askclose(unsigned long window) {
    Display* display = opendisplay();
    // Xlib's default handler ends the process on an error such as BadWindow.
    XErrorHandler previous = XSetErrorHandler(ignoreerror);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // Errors arrive asynchronously, so the round trip must come before the old handler is put
    // back; it also makes sure the event has reached the server.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
}

bool pointershows() {
    Display* display = opendisplay();
    XFixesCursorImage* cursor = XFixesGetCursorImage(display);
    bool shows = false;
    // The top byte of a cursor pixel is its alpha, so one that is not zero shows. Without a cursor
    // image the loop is skipped and the answer is false.
    for (int i = 0; cursor && i < cursor->width * cursor->height; ++i)
        if (cursor->pixels[i] >> 24 != 0) shows = true;
    if (cursor) XFree(cursor);
    XCloseDisplay(display);
    return shows;
}

namespace {

// Whether a window manager says it runs, as EWMH asks it to.
bool managerruns() {
    Display* display = opendisplay();
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // A missing property still returns Success, with type None and no items, hence the check on
    // items.
    const bool runs = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                                         &type, &format, &items, &after, &data) == Success &&
                      items == 1;
    if (data) XFree(data);
    XCloseDisplay(display);
    return runs;
}

}  // namespace

WindowManager::WindowManager() {
    pid_ = fork();
    if (pid_ == 0) {
        const int quiet = open("/dev/null", O_WRONLY);  // its notes on a missing configuration
        dup2(quiet, 1);
        dup2(quiet, 2);
        execl("/usr/bin/openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Up to 500 looks with 10 ms between them, so at least five seconds pass before giving up.
    for (int i = 0; i < 500 && !managerruns(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!managerruns()) throw std::runtime_error("the window manager did not start");
}

WindowManager::~WindowManager() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

WindowWatch::WindowWatch() : display_(opendisplay()) {
    Display* display = static_cast<Display*>(display_);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    // Waits until the server has handled the selection, so that windows created after the
    // constructor returns are reported.
    XSync(display, False);
}

WindowWatch::~WindowWatch() { XCloseDisplay(static_cast<Display*>(display_)); }

int WindowWatch::created() {
    Display* display = static_cast<Display*>(display_);
    // The round trip brings in the events the server has already sent. The loop then takes them
    // off the queue, so a second call counts only windows created since this one.
    XSync(display, False);
    int count = 0;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify) ++count;
    }
    return count;
}

namespace {

// A 32-bit property's first value, or -1 when the window has none.
long cardinal(Display* display, Window window, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long value = -1;
    // Xlib hands back format 32 data as an array of longs, even where a long has 64 bits, hence
    // the cast to unsigned long.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32 && count == 1)
        value = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return value;
}

bool titled(Display* display, Window window, const std::string& title) {
    XTextProperty name{};
    if (!XGetWMName(display, window, &name) || !name.value) return false;
    const bool same = std::string(reinterpret_cast<char*>(name.value), name.nitems) == title;
    XFree(name.value);
    return same;
}

Window viewablewindow(Display* display, long pid, const std::string& title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    // XQueryTree lists the root's children from bottom to top, so counting down meets the topmost
    // first.
    for (unsigned int i = count; i-- > 0 && !found;) {  // topmost first
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            cardinal(display, children[i], "_NET_WM_PID") == pid && titled(display, children[i], title))
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

unsigned long programwindow(long pid, const std::string& title, double seconds) {
    Display* display = opendisplay();
    // A window may be destroyed between the listing and the questions about it; the resulting
    // error then only makes that window fail to match.
    XErrorHandler previous = XSetErrorHandler(ignoreerror);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    Window found = 0;
    // The search comes before the clock, so even a wait of 0 seconds looks once.
    while (!(found = viewablewindow(display, pid, title)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return found;
}
