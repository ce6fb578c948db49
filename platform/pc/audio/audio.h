#pragma once
// The sound output: the speaker and the samples of platform/pc/audio/mixer.h played
// through the host's audio device, opened on first use (a tone or a sample)
// and closed at the program's end.
//   QVG_AUDIO=none   never opens one
// With no device (QVG_AUDIO=none, none there, or it fails to open) everything
// goes on in silence and without a message: samples still take their time to
// play, as samplesplaying sees.
#include "qvg/platform/capi.h"

namespace qvg::platform {

void audiospeaker(uint32_t divisor);  // 0 stops the tone
int audioplay(const uint8_t* data, uint32_t length, uint32_t rate);
int audioplaying(void);
void audiostop(void);
// Closes the output; the next tone or sample opens it again.
void audioclose(void);

// The output's frames per second, 0 while no device is open.
uint32_t audiorate(void);
// Frames the device has taken since it opened (0 with none).
uint64_t audioframes(void);

}  // namespace qvg::platform
