// qvg view: the picture of show, in the toolkit's window.
#include "platform/pc/window.h"
#include "qvg/picture.h"
#include "qvg/subcommands.h"
#include "qvg/render/viewport.h"
#include "toolkit/graphics.h"
#include "toolkit/input.h"

namespace {

// pageleft and pageright have no key here. An unknown key gives none, which leaves the viewport as
// it is and only has the loop draw again.
ViewMove movefor(std::uint16_t key) {
    switch (key) {
        case KEY_LEFT: return ViewMove::left;
        case KEY_RIGHT: return ViewMove::right;
        case KEY_UP: return ViewMove::up;
        case KEY_DOWN: return ViewMove::down;
        case KEY_PGUP: return ViewMove::pageup;
        case KEY_PGDN: return ViewMove::pagedown;
        case KEY_HOME: return ViewMove::home;
        case KEY_END: return ViewMove::end;
        default: return ViewMove::none;
    }
}

bool endsview(std::uint16_t key) {
    // A key holds its character in the low byte, as in KEY_ESC, 0x011B, with 0x1B below. Comparing
    // that byte alone accepts q whatever the high byte is.
    const char ascii = static_cast<char>(key & 0xFF);
    return key == KEY_ESC || key == KEY_ENTER || ascii == 'q' || ascii == 'Q';
}

int run(const Args& arguments) {
    ParsedArgs args;
    if (!parseoptions("view", arguments, {{"--scale", "--as", "--palette", "--password"}, {}}, args)) return 1;
    if (args.operands.size() != 1) return fail("view", "give one FILE (see qvg help view)");
    Picture picture;
    Input input;
    // The picture is made before the screen mode changes, so its errors are reported in text mode.
    if (!pictureof("view", args.operands[0], args, input, picture)) return input.failure();
    graphicsmode();
    // Whether there is a window is known only after graphicsmode has run; on failure text mode
    // comes back before the message.
    if (!windowisopen()) {
        textmode();
        return failfile("view", args.operands[0], "no window to show it in (no display; qvg show writes a PNG)");
    }
    setdacrange(0, 255, picture.palette.data());
    Viewport view;
    for (;;) {
        // The picture is drawn and shown before a key is read, so the first view appears without a
        // key press.
        drawviewport(picture, view, screenbase);
        showscreen();
        const std::uint16_t key = readkey();
        if (endsview(key)) break;
        moveviewport(picture, view, movefor(key));
    }
    textmode();
    return 0;
}

}  // namespace

const Subcommand VIEW_COMMAND = {
    "view",
    "show the picture of any file in a window",
    "usage: qvg view FILE [--scale N] [--as KIND] [--palette FILE.PAL] [--password P]\n"
    "\n"
    "Shows the picture qvg show would write in the toolkit's 320 x 200 window,\n"
    "in the file's own colours. A smaller picture is centred; a larger one is\n"
    "panned with the arrow keys (16 pixels), Page Up and Page Down (a screen),\n"
    "Home and End (the corners). Esc, q or Enter ends the view; closing the\n"
    "window ends qvg with status 255, as it ends every toolkit program.\n"
    "The window opens when there is a display (QVG_DISPLAY=window forces it).\n"
    "\n"
    "Options: those of qvg show, without -o.\n",
    run,
};
