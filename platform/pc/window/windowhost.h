#pragma once
// What each host of the window (the SDL window, the web page, no window at
// all) gives the frame pacing, which all of them share (framepacing.cpp).
namespace qvg::platform {

// Frames go somewhere now: an open window, or the page in graphics mode.
bool windowhostshows();
// Presents the surface through the DAC now, converting it again when changed
// (shownframekeep keeps what was converted).
void windowhostpresent(bool changed);

// From the pacing, for the hosts: a window (or graphics) begins or ends, and
// nothing of it was shown.
void windowforgetframes();

}  // namespace qvg::platform
