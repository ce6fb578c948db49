#pragma once
// The sound output: the speaker, the samples and the music of
// platform/pc/mixer.h played through the host's audio device, opened on first use (a tone or a sample)
// and closed at the program's end.
//   QVG_AUDIO=none   never opens one
// With no device (QVG_AUDIO=none, none there, or it fails to open) everything
// goes on in silence and without a message: samples still take their time to
// play, as samplesplaying sees.
#include "platform/capi.h"

QVG_BEGIN_C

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

QVG_END_C

#include <memory>

#include "platform/pc/mixer.h"

namespace qvg::platform {
class MusicTrack;
}

// A sample with its voice's volume (0..255), pan and loop.
int audioplayvoice(const std::uint8_t* data, std::uint32_t length, std::uint32_t rate, int volume, MixerPan pan,
                   bool loop);
// Changes what a playing voice has; a negative value keeps it. False when the
// voice plays nothing.
bool audiosetvoice(int voice, int volume, int pan, int loop);
void audiostopvoice(int voice);

// Opens the output (device or none) and gives its rate, for music to be made at.
std::uint32_t audioopenrate();
// Plays the track in place of any other, at the music's volume and loop.
void audiomusic(std::unique_ptr<qvg::platform::MusicTrack> track);
void audiostopmusic();
bool audiomusicplaying();
// Kept for every track from now on, the playing one included.
void audiomusicvolume(int volume);
void audiomusicloop(bool loop);
