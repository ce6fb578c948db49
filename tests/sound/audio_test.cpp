// What reaches the device, through SDL's disk driver (which writes every frame
// it is given to a file): the speaker's wave, samples mixed and clipped, sample
// files played bit-exact. Each case waits for frames to be taken, never for a
// time, and reads the sound from where it starts in the file.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "platform/dos/heap.h"
#include "platform/pc/audio.h"
#include "platform/pc/mixer.h"
#include "tests/sound/diskaudio.h"
#include "tests/sound/soundbytes.h"
#include "tests/support/cli.h"
#include "toolkit/library.h"
#include "tests/libmgr/hoardtest.h"
#include "toolkit/sound.h"

namespace {

std::size_t firstsound(const Frames& frames) {
    return static_cast<std::size_t>(std::find_if(frames.begin(), frames.end(), [](std::int16_t v) { return v != 0; }) -
                                    frames.begin());
}

std::size_t lastsound(const Frames& frames) {
    std::size_t last = frames.size();
    while (last > 0 && frames[last - 1] == 0) --last;
    return last;  // one past
}

// Frames where the wave goes from low to high.
std::vector<std::size_t> risingedges(const Frames& frames, std::size_t from, std::size_t to) {
    std::vector<std::size_t> edges;
    for (std::size_t i = from + 1; i < to; ++i)
        if (frames[i - 1] < 0 && frames[i] > 0) edges.push_back(i);
    return edges;
}

// Frames per cycle for the timer's divisor, taken from the numbers, not the code.
double periodframes(unsigned divisor) { return divisor * 44100.0 / 1193182; }

// Every edge within one frame of where the divisor's period puts it.
void expectperiod(const std::vector<std::size_t>& edges, double period) {
    ASSERT_GE(edges.size(), 20u);
    for (std::size_t k = 0; k < edges.size(); ++k)
        ASSERT_LE(std::abs(static_cast<double>(edges[k] - edges[0]) - k * period), 1.0) << "edge " << k;
}

// The sample as the device plays it: each value held for its time.
Frames heldat(const Bytes& samples, std::uint32_t rate, std::uint32_t devicerate) {
    const std::uint64_t count = (static_cast<std::uint64_t>(samples.size()) * devicerate + rate - 1) / rate;
    Frames out(count);
    for (std::uint64_t n = 0; n < count; ++n) out[n] = static_cast<std::int16_t>((samples[n * rate / devicerate] - 128) * 256);
    return out;
}

// The frames hold expected exactly, followed by silence alone.
void expectplayed(const Frames& frames, const Frames& expected) {
    const std::size_t start = firstsound(frames), lead = firstsound(expected);
    ASSERT_LT(start, frames.size()) << "nothing was heard";
    ASSERT_GE(start, lead);
    ASSERT_GE(frames.size(), start - lead + expected.size());
    const Frames got(frames.begin() + (start - lead), frames.begin() + (start - lead + expected.size()));
    EXPECT_TRUE(got == expected) << "first difference at frame "
                                 << (std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin());
    EXPECT_LE(lastsound(frames), start - lead + expected.size());
}

TEST_F(DiskAudio, SpeakerGivesTheTimersSquareWaveThenSilence) {
    sound(440);
    ASSERT_EQ(audiorate(), 44100u);
    play(22050);
    nosound();
    play(4410);
    const Frames frames = heard();
    const std::size_t first = firstsound(frames), last = lastsound(frames);
    ASSERT_LT(first, last);
    EXPECT_TRUE(std::all_of(frames.begin() + first, frames.begin() + last,
                            [](std::int16_t v) { return v == SPEAKER_LEVEL || v == -SPEAKER_LEVEL; }));
    EXPECT_EQ(frames[first], SPEAKER_LEVEL);  // starts at its high half
    // 1193182 / 440 = 2711 ticks: 100.2 frames, where 2712 would drift a frame in 30 cycles.
    expectperiod(risingedges(frames, first, last), periodframes(2711));
    EXPECT_GE(frames.size() - last, 2048u);  // nosound: silence to the end
}

TEST_F(DiskAudio, PitchChangesAtOnceWithoutAGap) {
    sound(440);
    play(11025);
    sound(880);
    play(11025);
    nosound();
    play(2048);
    const Frames frames = heard();
    const std::size_t first = firstsound(frames), last = lastsound(frames);
    ASSERT_TRUE(std::none_of(frames.begin() + first, frames.begin() + last, [](std::int16_t v) { return v == 0; }));
    const std::vector<std::size_t> edges = risingedges(frames, first, last);
    // The gaps are 440 Hz periods, then 880 Hz ones, with one cycle between.
    std::size_t change = 1;
    while (change < edges.size() && edges[change] - edges[change - 1] > 75) ++change;
    expectperiod(std::vector<std::size_t>(edges.begin(), edges.begin() + (change - 1)), periodframes(2711));
    expectperiod(std::vector<std::size_t>(edges.begin() + change, edges.end()), periodframes(1355));
}

TEST_F(DiskAudio, TwoSamplesMixToTheirClippedSum) {
    std::mt19937 random(27);
    Bytes a(6000), b(6000);
    for (auto& v : a) v = static_cast<std::uint8_t>(random() % 256);
    for (auto& v : b) v = static_cast<std::uint8_t>(random() % 256);
    a[0] = 200;
    ASSERT_EQ(playsample(a.data(), static_cast<std::uint32_t>(a.size()), 44100), 0);
    ASSERT_EQ(playsample(b.data(), static_cast<std::uint32_t>(b.size()), 44100), 1);
    EXPECT_EQ(samplesplaying(), 2);
    playout();
    const Frames frames = heard();
    // b may start some frames after a, if the device took a block between the calls.
    const std::size_t start = firstsound(frames);
    bool matched = false;
    for (std::size_t late = 0; start + late < frames.size() && !matched; ++late) {
        matched = start + late + b.size() <= frames.size();
        for (std::size_t n = 0; matched && n < late + b.size(); ++n) {
            int sum = (n < a.size() ? (a[n] - 128) * 256 : 0) + (n >= late ? (b[n - late] - 128) * 256 : 0);
            matched = frames[start + n] == std::clamp(sum, -32768, 32767);
        }
    }
    EXPECT_TRUE(matched) << "no start of the second sample gives the clipped sum";
}

TEST_F(DiskAudio, SampleFilesPlayBitExactHeldAtTheDeviceRate) {
    Bytes samples(3000);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint8_t>(129 + (i * 37) % 120);
    std::vector<std::int16_t> stereo;
    Bytes mono;
    for (int i = 0; i < 2000; ++i) {
        const int l = (i * 977) % 65536 - 32768, r = (i * 131) % 30000;
        stereo.push_back(static_cast<std::int16_t>(l));
        stereo.push_back(static_cast<std::int16_t>(r));
        mono.push_back(static_cast<std::uint8_t>((((l + r) >> 1) >> 8) + 128));
    }
    mono[0] = 0;  // the first frame, -32768, starts loud
    stereo[0] = stereo[1] = -32768;
    struct Case {
        const char* what;
        Bytes file;
        Bytes samples;
        std::uint32_t rate;
    };
    Bytes half(samples.begin(), samples.begin() + 1000), rest(samples.begin() + 1000, samples.end());
    const Case cases[] = {
        {"VOC, blocks 1 and 2", voc({vocsound(165, half), vocblock(2, rest)}), samples, 1000000 / 91},
        {"WAV, 16-bit stereo", wave({wavefmt(2, 22050, 16), wavechunk("data", pcm16(stereo))}), mono, 22050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sample sample;
        ASSERT_TRUE(readsample(c.file.data(), static_cast<std::uint32_t>(c.file.size()), &sample)) << sampleerror();
        ASSERT_EQ(sample.rate, c.rate);
        ASSERT_GE(playsample(sample.data, sample.length, sample.rate), 0);
        playout();
        expectplayed(heard(), heldat(c.samples, c.rate, 44100));
        releasesample(&sample);
    }
}

// A WAV that Debian ships (16-bit mono, 16,000 Hz), loaded from its file.
TEST_F(DiskAudio, RealWaveFilePlaysBitExact) {
    const std::string path = SOUND_ICONS_DIR "/cembalo-10.wav";
    const Bytes file = readbytes(path);
    ASSERT_GT(file.size(), 44u);
    ASSERT_EQ(std::memcmp(file.data() + 36, "data", 4), 0);  // the plain 44-byte header
    Bytes expected;
    for (std::size_t at = 44; at + 2 <= file.size(); at += 2)
        expected.push_back(static_cast<std::uint8_t>((static_cast<std::int16_t>(file[at] | file[at + 1] << 8) >> 8) + 128));
    Sample sample;
    ASSERT_TRUE(loadsample(path.c_str(), &sample)) << sampleerror();
    ASSERT_EQ(sample.rate, 16000u);
    ASSERT_EQ(sample.length, expected.size());
    ASSERT_GE(playsample(sample.data, sample.length, sample.rate), 0);
    playout();
    expectplayed(heard(), heldat(expected, 16000, 44100));
    releasesample(&sample);
}

// A sample in a library member: lib2buf's buffer is what plays.
TEST_F(DiskAudio, LibraryMemberPlaysWithoutACopy) {
    Bytes samples(2000);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint8_t>(i % 250 + 3);
    const Bytes file = wave({wavefmt(1, 11025, 8), wavechunk("data", samples)});
    writebytes(dir.file("GAME.LIB"), librarybytes(5, "", {{"BEEP.WAV", std::string(file.begin(), file.end())}}));
    setlibfile(dir.file("GAME.LIB").c_str());
    std::uint32_t size = 0;
    std::uint8_t* member = lib2buf("BEEP.WAV", &size);
    ASSERT_NE(member, nullptr);
    Sample sample;
    ASSERT_TRUE(readsample(member, size, &sample)) << sampleerror();
    EXPECT_EQ(sample.buffer, nullptr);
    EXPECT_EQ(sample.data, member + 44);
    ASSERT_GE(playsample(sample.data, sample.length, sample.rate), 0);
    playout();
    expectplayed(heard(), heldat(samples, 11025, 44100));
    heapfree(member);
    releaselibfile();
}

TEST_F(DiskAudio, StopSamplesSilencesThemAndKeepsTheSpeaker) {
    Bytes loud(441000, 250);
    ASSERT_GE(playsample(loud.data(), static_cast<std::uint32_t>(loud.size()), 44100), 0);
    play(4410);
    stopsamples();
    EXPECT_EQ(samplesplaying(), 0);
    sound(1000);
    play(4410);
    nosound();
    play(1024);
    const Frames frames = heard();
    const std::size_t first = firstsound(frames), last = lastsound(frames);
    const std::size_t tone = static_cast<std::size_t>(
        std::find_if(frames.begin() + first, frames.end(), [](std::int16_t v) { return v != (250 - 128) * 256; }) -
        frames.begin());
    ASSERT_LT(tone, last);
    // The tone alone: the sample's value is in none of its frames.
    EXPECT_TRUE(std::all_of(frames.begin() + tone, frames.begin() + last,
                            [](std::int16_t v) { return v == 0 || std::abs(v) == SPEAKER_LEVEL; }));
}

// No device, asked for or not there: every call works, in silence, quietly.
TEST(NoAudio, SilentAndQuiet) {
    TempDir dir;
    const std::string file = dir.file("out.raw");
    const std::string noalsacard = dir.file("alsa.conf");  // as on a host without a sound card
    writetext(noalsacard, "");
    struct Case {
        const char* what;
        const char* qvgaudio;
        const char* driver;
        const char* alsaconfig;
    };
    const Case cases[] = {{"QVG_AUDIO=none", "none", "disk", nullptr},
                          {"no such device", nullptr, "nosuchdriver", nullptr},
                          {"ALSA without a card", nullptr, "alsa", noalsacard.c_str()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.qvgaudio) setenv("QVG_AUDIO", c.qvgaudio, 1);
        else unsetenv("QVG_AUDIO");
        if (c.alsaconfig) setenv("ALSA_CONFIG_PATH", c.alsaconfig, 1);
        else unsetenv("ALSA_CONFIG_PATH");
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        sound(440);
        const Bytes tenth(400, 200);  // 0.1 s
        EXPECT_EQ(playsample(tenth.data(), 400, 4000), 0);
        EXPECT_EQ(samplesplaying(), 1);
        EXPECT_EQ(audiorate(), 0u);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (samplesplaying() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(samplesplaying(), 0);  // it took its time, and ended
        EXPECT_EQ(playsample(tenth.data(), 400, 4000), 0);
        stopsamples();
        EXPECT_EQ(samplesplaying(), 0);
        nosound();
        audioclose();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(fileexists(file));
    }
}

TEST(NoAudio, EightVoicesAndRatesInRange) {
    setenv("QVG_AUDIO", "none", 1);
    const Bytes endless(4000000, 100);  // 1000 s at 4000 Hz: none ends during the test
    const std::uint32_t length = static_cast<std::uint32_t>(endless.size());
    EXPECT_EQ(playsample(endless.data(), length, 3999), -1);
    EXPECT_EQ(playsample(endless.data(), length, 44101), -1);
    EXPECT_EQ(playsample(endless.data(), 0, 8000), -1);
    for (int voice = 0; voice < SAMPLE_VOICES; ++voice) EXPECT_EQ(playsample(endless.data(), length, 4000), voice);
    EXPECT_EQ(playsample(endless.data(), length, 4000), -1);  // all busy: nothing played
    EXPECT_EQ(samplesplaying(), SAMPLE_VOICES);
    stopsamples();
    EXPECT_EQ(playsample(endless.data(), length, 4000), 0);
    audioclose();
}

TEST(SpeakerDivisor, AsTheTimerTakesIt) {
    EXPECT_EQ(speakerdivisor(440), 2711u);
    EXPECT_EQ(speakerdivisor(1000), 1193u);
    EXPECT_EQ(speakerdivisor(19), 62799u);
    // The top of the range truncates too: 59.66 and 1.70 ticks.
    EXPECT_EQ(speakerdivisor(20000), 59u);
    EXPECT_EQ(speakerdivisor(700000), 1u);
    EXPECT_EQ(speakerdivisor(PIT_HZ), 1u);
    EXPECT_EQ(speakerdivisor(18), 66287u & 0xFFFF);  // past 16 bits: the counter wraps
    EXPECT_EQ(speakerdivisor(PIT_HZ + 1), 65536u);     // 0 counts 65536
    EXPECT_EQ(speakerdivisor(0), 0u);
}

}  // namespace
