// No audio device (the browser viewer): the mixer runs by the clock alone.
#include "platform/pc/audiodevice.h"

bool audiodeviceopen(std::uint32_t&, int&) { return false; }
void audiodevicestart() {}
void audiodeviceclose() {}
void audiodevicelock() {}
void audiodeviceunlock() {}
