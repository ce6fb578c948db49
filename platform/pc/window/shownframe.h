#pragma once
// The frame a host last showed: the surface and the DAC it was converted
// from, so that a frame nothing changed in is not converted again.
#include "qvg/platform/capi.h"

namespace qvg::platform {

int shownframeunchanged(void);  // 1 when neither changed since shownframekeep
// The DAC's 256 registers into dac (768 bytes), and the surface and they
// kept as the frame now shown.
void shownframekeep(uint8_t* dac);
int shownframehas(void);  // 1 when a frame was kept since shownframeforget
void shownframeforget(void);

}  // namespace qvg::platform
