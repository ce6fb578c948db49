#pragma once
// What audio.cpp needs of a device: SDL's (sdlaudio.cpp) or none (noaudio.cpp).
#include <cstdint>

// Opens the device, paused, at a rate and with 1 or 2 channels (left, right)
// as it chooses. False, silently, when there is none.
bool audiodeviceopen(std::uint32_t& rate, int& channels);
// From now on the device calls audiofill from a thread of its own.
void audiodevicestart();
void audiodeviceclose();
// Keeps audiofill from running meanwhile.
void audiodevicelock();
void audiodeviceunlock();

// The next frames, signed 16-bit at the opened rate, channels interleaved.
void audiofill(std::int16_t* out, std::uint32_t frames);
