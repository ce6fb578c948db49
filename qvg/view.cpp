// qvg view: the picture of show, in the toolkit's window.
#include "qvg/subcommands.h"

namespace {

int run(const Args&) {
    return fail("view", "this build has no window to show pictures in; use qvg show FILE -o OUT.png");
}

}  // namespace

const Subcommand VIEW_COMMAND = {
    "view",
    "show the picture of any file in a window",
    "usage: qvg view FILE [--scale N] [--as KIND] [--palette FILE.PAL] [--password P]\n"
    "\n"
    "Shows the picture qvg show would write, in the toolkit's window.\n"
    "The options are those of qvg show.\n",
    run,
};
