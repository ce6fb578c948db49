#pragma once
// The window's close button. By default a close ends the program (status
// 255, exit routines run). A program that asks sees each request instead,
// counted like a key press and as a key code in the BIOS buffer, whichever
// it looks at first; a close while one is still unseen ends the program as
// before, so that one that never looks can still be closed.
#include <cstdint>

namespace qvg::platform {

// The code the BIOS buffer gives for a close: no key has scan code FFh.
constexpr std::uint16_t CLOSE_REQUEST_KEY = 0xFF00;

void closeasks(bool asks);  // false at start
// From the host: the user closed the window.
void closerequested();
// The requests since the last call; they are seen (their key codes leave the buffer).
int closetakerequests();
// readkey gave CLOSE_REQUEST_KEY: that request is seen.
void closekeytaken();

}  // namespace qvg::platform
