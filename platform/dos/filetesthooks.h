#pragma once
// Hooks of the file layer for the crash tests; not part of the toolkit.

namespace qvg::platform {

// The program kills itself (SIGKILL) right after its steps-th write,
// truncation, flush or rename; 0 never.
void filestopafter(int steps);

}  // namespace qvg::platform
