// No audio device (the browser viewer): the mixer runs by the clock alone.
#include "platform/pc/audio/audiodevice.h"

namespace qvg::platform {

bool audiodeviceopen(std::uint32_t&, int&) { return false; }
void audiodevicestart() {}
void audiodeviceclose() {}
void audiodevicelock() {}
void audiodeviceunlock() {}

}  // namespace qvg::platform
