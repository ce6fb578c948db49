#include "platform/pc/closerequest.h"

#include <cstdlib>

#include "platform/pc/keybuffer.h"
#include "platform/pc/window.h"

namespace qvg::platform {

namespace {

bool asking = false;
int unseen = 0;  // requests the program has not yet looked at

}  // namespace

void closeasks(bool asks) { asking = asks; }

void closerequested() {
    if (!asking || unseen > 0) std::exit(WINDOW_CLOSED_STATUS);
    ++unseen;
    keybufferstore(CLOSE_REQUEST_KEY);  // lost, as a key is, when the buffer is full
}

int closetakerequests() {
    const int requests = unseen;
    unseen = 0;
    keybufferdrop(CLOSE_REQUEST_KEY);
    return requests;
}

void closekeytaken() {
    if (unseen > 0) --unseen;
}

}  // namespace qvg::platform
