// Music through the device: notes of a module and of an AdLib song made here
// at their pitch and time, a module Debian ships as libxmp renders it, the
// music's volume and loop, the voices' volume, pan and loop, and damaged
// pieces refused. The disk driver runs without its real-time delay here.
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/pc/mixer.h"
#include "platform/pc/music.h"
#include "tests/libmgr/hoardtest.h"
#include "tests/sound/diskaudio.h"
#include "tests/sound/musicbytes.h"
#include "toolkit/library.h"

namespace {

// The macro has to be a string literal, since it is joined to the rest of the path by literal
// concatenation.
const std::string REAL_MODULE = TECNOBALLZ_DIR "/musics/area1-game.mod";

// Loop, volume and load-failure mode are set here for each case because cases change them and the
// loop and volume are not put back afterwards.
class DiskMusic : public DiskAudio {
protected:
    void SetUp() override {
        // The base comes first: it picks the disk driver and the output file, and this fixture
        // only adds to that.
        DiskAudio::SetUp();
        // SDL reads this when it opens the device, so it must be set before the first piece plays;
        // the base's TearDown unsets it.
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        // A load that fails has to come back as a return value here, or the refusal cases could
        // not look at loaderror() and go on.
        setloadfailure(LOAD_RETURNS);
        setmusicloop(1);
        setmusicvolume(255);
    }
    void TearDown() override {
        stopmusic();
        releaselibfile();
        setloadfailure(LOAD_EXITS);
        DiskAudio::TearDown();
    }
    // Only ends if the music does, so callers turn the loop off first. The last 2048 frames give
    // the final sound time to reach the file before heardstereo() closes the device.
    void playmusicout() {
        while (musicplaying()) play(1024);
        play(2048);
    }
    // The name matters as well as the bytes: the AdLib tempo follows the extension. A second call
    // with the same name replaces the file.
    std::string file(const std::string& name, const Bytes& bytes) {
        writebytes(dir.file(name), bytes);
        return dir.file(name);
    }
};

// Left plus right, frame by frame.
std::vector<int> both(const Frames& stereo) {
    // Summed as int because two 16-bit samples can pass the 16-bit range: 30000 + 30000 is 60000.
    // The sum also finds a note whichever side it is panned to.
    std::vector<int> out(stereo.size() / 2);
    for (std::size_t n = 0; n < out.size(); ++n) out[n] = stereo[2 * n] + stereo[2 * n + 1];
    return out;
}

// Frame numbers, not sample indexes; end is one past the last loud frame.
struct Burst {
    std::size_t start, end;
};

// The stretches of sound, told apart by at least gap quiet frames.
std::vector<Burst> bursts(const std::vector<int>& wave, int threshold = 300, std::size_t gap = 2000) {
    std::vector<Burst> found;
    // Starting at gap makes the first loud frame open a burst, so found.back() below never meets
    // an empty vector.
    std::size_t quiet = gap;
    for (std::size_t n = 0; n < wave.size(); ++n) {
        if (std::abs(wave[n]) <= threshold) {
            ++quiet;
            continue;
        }
        // With a gap of 2000, sound at frames 100 to 199 and again at 1500 is one burst, {100,
        // 1501}, as only 1300 quiet frames lie between; sound again at 2200 would open a second.
        if (quiet >= gap) found.push_back({n, n + 1});
        found.back().end = n + 1;
        quiet = 0;
    }
    return found;
}

// The mean frequency of rising zero crossings over the middle of the burst.
double frequency(const std::vector<int>& wave, Burst burst, std::uint32_t rate = 44100) {
    // An eighth is cut from each end to keep the attack and release out of the count: a burst of 0
    // to 800 is measured from 100 to 700.
    const std::size_t from = burst.start + (burst.end - burst.start) / 8, to = burst.end - (burst.end - burst.start) / 8;
    std::size_t first = 0, last = 0, count = 0;
    for (std::size_t n = from + 1; n < to; ++n) {
        if (wave[n - 1] < 0 && wave[n] >= 0) {
            if (count == 0) first = n;
            last = n;
            ++count;
        }
    }
    // count crossings enclose count - 1 whole cycles: 5 crossings with 400 frames from first to
    // last give 44100 * 4 / 400 = 441 Hz. Fewer than two give 0, which also avoids dividing by
    // zero.
    return count < 2 ? 0 : rate * static_cast<double>(count - 1) / static_cast<double>(last - first);
}

// libxmp alone, from the module's start.
Frames xmprendering(const std::string& path, std::size_t frames) {
    xmp_context context = xmp_create_context();
    EXPECT_EQ(xmp_load_module(context, path.c_str()), 0);
    EXPECT_EQ(xmp_start_player(context, 44100, 0), 0);
    Frames out(frames * 2);
    for (std::size_t at = 0; at < frames; at += 1024) {
        const std::size_t count = std::min<std::size_t>(1024, frames - at);
        // The size is in bytes, 4 to a stereo frame, while the offset is in samples, 2 to a frame.
        // The final 0 turns off libxmp's loop check, so a short module would go on from its start
        // instead of ending.
        xmp_play_buffer(context, out.data() + at * 2, static_cast<int>(count * 4), 0);
    }
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
    return out;
}

// Rounded down to an even index so that it always names a left sample: a first sound at index 7,
// on the right, gives 6. Sound on the right alone therefore stays aligned. All silence gives the
// size.
std::size_t firstsound(const Frames& frames) {
    return static_cast<std::size_t>(std::find_if(frames.begin(), frames.end(), [](std::int16_t v) { return v != 0; }) -
                                    frames.begin()) / 2 * 2;
}

TEST_F(DiskMusic, ModuleNotesAtTheirPitchAndTime) {
    // One note on each channel every 8 rows (0.96 s at speed 6, 125 BPM),
    // silenced 4 rows later; the song ends after row 31.
    const int periods[4] = {428, 214, 285, 170};
    std::vector<ModuleNote> notes;
    for (int c = 0; c < 4; ++c) {
        notes.push_back({8 * c, c, periods[c]});
        // Effect C with 0 sets the volume to nothing; a period of 0 starts no new note.
        notes.push_back({8 * c + 4, c, 0, 0xC, 0});
    }
    notes.push_back({31, 0, 0, 0xD, 0});
    // The fixture turned the loop on, and playmusicout() would never return with it.
    setmusicloop(0);
    ASSERT_EQ(playmusic(file("notes.mod", squaremodule(notes)).c_str()), 1) << loaderror();
    EXPECT_EQ(musicplaying(), 1);
    playmusicout();
    EXPECT_EQ(musicplaying(), 0);
    const std::vector<int> wave = both(heardstereo());
    const std::vector<Burst> heard = bursts(wave);
    ASSERT_EQ(heard.size(), 4u);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        // Period 428 gives 3546895 / 428 / 32, about 259 Hz, allowed 1% either way.
        EXPECT_NEAR(frequency(wave, heard[c]), 3546895.0 / periods[c] / 32, 3546895.0 / periods[c] / 32 * 0.01);
        // Measured from the first note, so silence before the music does not count. Each channel
        // starts 42336 frames after the one before, give or take 132.
        EXPECT_NEAR(static_cast<double>(heard[c].start - heard[0].start), c * 0.96 * 44100, 0.003 * 44100);
        EXPECT_NEAR(static_cast<double>(heard[c].end - heard[c].start), 0.48 * 44100, 0.005 * 44100);
    }
}

// A module Debian ships, at full volume and below: libxmp's own frames,
// scaled, from where the sound starts.
TEST_F(DiskMusic, RealModuleIsLibxmpsRenderingAtTheVolume) {
    const std::size_t length = 2 * 44100;
    // The spare 4096 frames keep expected[lead + n] in range as long as the module's own leading
    // silence is no longer than that.
    const Frames expected = xmprendering(REAL_MODULE, length + 4096);
    const std::size_t lead = firstsound(expected);
    for (int volume : {255, 128}) {
        SCOPED_TRACE("volume " + std::to_string(volume));
        setmusicvolume(volume);
        ASSERT_EQ(playmusic(REAL_MODULE.c_str()), 1) << loaderror();
        play(length + 8192);
        const Frames got = heardstereo();
        const std::size_t start = firstsound(got);
        ASSERT_GE(got.size(), start + length * 2);
        std::size_t off = 0;
        for (std::size_t n = 0; n < length * 2; ++n) {
            // At volume 128 a sample of 1000 is wanted as 1000 * 128 / 255, rounded to 502; a
            // difference of one is let pass for rounding.
            const int want = static_cast<int>(std::lround(expected[lead + n] * volume / 255.0));
            off += std::abs(got[start + n] - want) > 1;
        }
        EXPECT_EQ(off, 0u) << "frames off by more than one step";
        stopmusic();
    }
}

// The IMF tempo comes from the member's name: 560 ticks a second for .IMF,
// 700 for .WLF. Notes of A (440 Hz) and E (660 Hz), 280 ticks each.
TEST_F(DiskMusic, AdlibSongNotesAtTheirPitchAndTheNamesTempo) {
    // The OPL2 sounds fnum * 49716 / 2^(20 - block) Hz: 580 in block 4 gives 440, and 870 gives
    // 660.
    std::vector<AdlibWrite> writes = adlibnote(4, 580, 280, 56);
    const std::vector<AdlibWrite> second = adlibnote(4, 870, 280, 56);
    writes.insert(writes.end(), second.begin(), second.end());
    const Bytes song = imfsong(writes);
    // The same bytes under both names, so a difference in tempo can only come from the name.
    writebytes(dir.file("SONGS.LIB"), librarybytes(5, "", {{"TUNE.IMF", std::string(song.begin(), song.end())},
                                                            {"TUNE.WLF", std::string(song.begin(), song.end())}}));
    for (const auto& [member, ticks] : {std::pair{"TUNE.IMF", 560.0}, std::pair{"TUNE.WLF", 700.0}}) {
        SCOPED_TRACE(member);
        setlibfile(dir.file("SONGS.LIB").c_str());
        setmusicloop(0);
        ASSERT_EQ(playmusic(member), 1) << loaderror();
        playmusicout();
        const std::vector<int> wave = both(heardstereo());
        const std::vector<Burst> heard = bursts(wave, 300, 500);
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_NEAR(frequency(wave, heard[0]), 440.0, 4.4);
        EXPECT_NEAR(frequency(wave, heard[1]), 660.0, 6.6);
        // A note and its rest are 280 + 56 = 336 ticks: 0.6 s or 26460 frames at 560 ticks a
        // second, 0.48 s or 21168 frames at 700.
        EXPECT_NEAR(static_cast<double>(heard[1].start - heard[0].start), 336 / ticks * 44100, 0.005 * 44100);
        EXPECT_NEAR(static_cast<double>(heard[0].end - heard[0].start), 280 / ticks * 44100, 0.01 * 44100);
    }
}

TEST_F(DiskMusic, LoopingMusicStartsAgainUntilToldNotTo) {
    // One note, then the song ends after row 7: 0.96 s a pass.
    const std::string path = file("short.mod", squaremodule({{0, 0, 428}, {2, 0, 0, 0xC, 0}, {7, 0, 0, 0xD, 0}}));
    ASSERT_EQ(playmusic(path.c_str()), 1) << loaderror();
    // Three seconds are 3.125 passes, so the fourth has begun when the loop is turned off; it
    // still plays to its end, which gives the four bursts asked for below.
    play(3 * 44100);
    EXPECT_EQ(musicplaying(), 1);
    setmusicloop(0);
    playmusicout();
    const std::vector<Burst> heard = bursts(both(heardstereo()));
    ASSERT_GE(heard.size(), 4u);
    for (std::size_t k = 1; k < heard.size(); ++k)
        EXPECT_NEAR(static_cast<double>(heard[k].start - heard[k - 1].start), 0.96 * 44100, 0.003 * 44100);
}

// A voice's pan, volume and loop, set for the next sample before it plays.
TEST_F(DiskAudio, VoicesPanScaleAndLoop) {
    Bytes wave(100);
    // Unsigned bytes around 128: 228 is +100 and 28 is -100, or 25600 either way in 16 bits. At
    // 44100 Hz one byte is one frame, so the wave repeats every 100 frames.
    for (std::size_t i = 0; i < wave.size(); ++i) wave[i] = static_cast<std::uint8_t>(i < 50 ? 228 : 28);
    struct Case {
        int pan, volume;
        bool leftheard, rightheard;
    };
    for (const Case& c : {Case{PAN_LEFT, 255, true, false}, Case{PAN_RIGHT, 128, false, true},
                          Case{PAN_CENTRE, 64, true, true}}) {
        SCOPED_TRACE("pan " + std::to_string(c.pan) + ", volume " + std::to_string(c.volume));
        ASSERT_EQ(setvoicepan(SAMPLE_NEXT, c.pan), 1);
        ASSERT_EQ(setvoicevolume(SAMPLE_NEXT, c.volume), 1);
        ASSERT_EQ(setvoiceloop(SAMPLE_NEXT, 1), 1);
        const int voice = playsample(wave.data(), static_cast<std::uint32_t>(wave.size()), 44100);
        ASSERT_GE(voice, 0);
        // Unlooped, the sample would be over after 100 frames.
        play(20000);
        EXPECT_EQ(samplesplaying(), 1);  // still looping
        stopvoice(voice);
        EXPECT_EQ(samplesplaying(), 0);
        const Frames stereo = heardstereo();
        const std::size_t start = firstsound(stereo);
        ASSERT_GE(stereo.size(), start + 2 * 10000);
        // 25600 scaled by the volume: 12850 at 128, 6425 at 64.
        const int high = static_cast<int>(std::lround(100 * 256 * (c.volume / 255.0)));
        for (std::size_t n = 0; n < 10000; ++n) {
            const int want = n % 100 < 50 ? high : -high;
            ASSERT_NEAR(stereo[start + 2 * n], c.leftheard ? want : 0, 1) << "left, frame " << n;
            ASSERT_NEAR(stereo[start + 2 * n + 1], c.rightheard ? want : 0, 1) << "right, frame " << n;
        }
    }
    // TearDown does not reset what is set for the next sample, so it is put back here for later
    // cases.
    setvoicepan(SAMPLE_NEXT, PAN_CENTRE);
    setvoicevolume(SAMPLE_NEXT, 255);
    setvoiceloop(SAMPLE_NEXT, 0);
}

TEST(VoiceSettings, RefusedOutOfRangeOrOnAFreeVoice) {
    // Runs without a device; DiskAudio's SetUp clears this again for its own cases.
    setenv("QVG_AUDIO", "none", 1);
    EXPECT_EQ(setvoicevolume(SAMPLE_NEXT, 256), 0);
    EXPECT_EQ(setvoicevolume(SAMPLE_NEXT, -1), 0);
    EXPECT_EQ(setvoicepan(SAMPLE_NEXT, 3), 0);
    EXPECT_EQ(setvoicevolume(0, 10), 0);  // nothing plays on it
    EXPECT_EQ(setvoicevolume(SAMPLE_VOICES, 10), 0);
    // 400000 bytes at 4000 Hz last 100 seconds, so the voice is still busy during the calls below.
    const Bytes endless(400000, 200);
    const int voice = playsample(endless.data(), 400000, 4000);
    ASSERT_EQ(voice, 0);
    EXPECT_EQ(setvoicevolume(voice, 10), 1);
    EXPECT_EQ(setvoicepan(voice, PAN_RIGHT), 1);
    EXPECT_EQ(setvoiceloop(voice, 1), 1);
    stopvoice(voice);
    EXPECT_EQ(setvoiceloop(voice, 1), 0);
    audioclose();
}

// Music given as the mixer takes it: loud enough that the sum clips.
struct LoudMusic final : MixerMusic {
    bool render(std::int16_t* stereo, std::uint32_t frames) override {
        // The sides differ so that a swap would show, and their mean, 5000, is what one channel
        // should get.
        for (std::uint32_t n = 0; n < frames; ++n) stereo[2 * n] = 30000, stereo[2 * n + 1] = -20000;
        return true;
    }
};

TEST(MixerMusic, SummedWithSamplesAndSpeakerAndClipped) {
    for (int channels : {2, 1}) {
        SCOPED_TRACE(std::to_string(channels) + " channels");
        Mixer mixer;
        mixerreset(mixer, 44100, channels);
        LoudMusic music;
        // The mixer holds only a pointer, so the music has to outlive every render.
        mixer.music = &music;
        mixer.musicvolume = 255;
        const Bytes sample(1000, 228);  // +25600
        // The sample is as long as one render, 1000 frames, so it is used up before the clipping
        // part.
        ASSERT_EQ(mixerplay(mixer, sample.data(), 1000, 44100, 255, MixerPan::right), 0);
        std::vector<std::int16_t> out(1000 * channels);
        mixerrender(mixer, out.data(), 1000);
        if (channels == 2) {
            EXPECT_EQ(out[0], 30000);              // left: the music alone
            EXPECT_EQ(out[1], -20000 + 25600);     // right: their sum
        } else {
            EXPECT_EQ(out[0], 5000 + 25600);       // the music's mean, and the sample
        }
        // Two samples are needed: in mono one makes only 5000 + 25600 = 30600, which still fits,
        // while two make 56200.
        mixerplay(mixer, sample.data(), 1000, 44100);
        mixerplay(mixer, sample.data(), 1000, 44100);
        mixerrender(mixer, out.data(), 1000);
        EXPECT_EQ(out[0], 32767);  // clipped
    }
}

// Damaged and foreign pieces: an error each, nothing played, no crash, and
// the music before them going on.
TEST_F(DiskMusic, DamagedPiecesAreRefused) {
    const Bytes good = squaremodule({{0, 0, 428}});
    // A fixed seed gives the same noise on every run.
    std::mt19937 random(35);
    Bytes noise(5000);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    Bytes xm;
    text(xm, "Extended Module: broken");
    xm.resize(80, 0xFF);
    Bytes rad;
    text(rad, "RAD by REALiTY!!");
    rad.push_back(0x10);
    rad.push_back(0xFF);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The whole module is 2140 bytes: 1084 of header, 1024 of pattern, 32 of sample. Cut at 1100
    // it ends 16 bytes into the pattern, at 600 among the instrument headers, before the M.K.
    // mark.
    const Case cases[] = {
        {"empty.mod", {}},
        {"noise.mod", noise},
        {"noise.s3m", noise},
        {"cut.mod", Bytes(good.begin(), good.begin() + 1100)},
        {"header.mod", Bytes(good.begin(), good.begin() + 600)},
        {"broken.xm", xm},
        {"broken.rad", rad},
        {"short.imf", {7}},
        {"tune.hsc", Bytes(1587 + 1152, 0x80)},  // refused whatever it holds
        {"notes.txt", Bytes{'h', 'e', 'l', 'l', 'o'}},
    };
    // Started first, and looping by the fixture's setting, so that each refusal can be seen to
    // leave it playing.
    ASSERT_EQ(playmusic(REAL_MODULE.c_str()), 1) << loaderror();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(playmusic(file(c.name, c.bytes).c_str()), 0);
        EXPECT_EQ(loaderrorcode(), LOAD_NOT_MUSIC);
        // rfind from position 0 matches only at the start, so the message may go on with a reason
        // after the path.
        EXPECT_EQ(std::string(loaderror()).rfind(std::string("Not a music file: ") + dir.file(c.name), 0), 0u)
            << loaderror();
        EXPECT_EQ(musicplaying(), 1);
    }
    EXPECT_EQ(playmusic(dir.file("missing.mod").c_str()), 0);
    EXPECT_EQ(loaderrorcode(), LOAD_NO_FILE);
    writebytes(dir.file("GAME.LIB"), librarybytes(5, "", {{"OTHER.MOD", std::string(good.begin(), good.end())}}));
    setlibfile(dir.file("GAME.LIB").c_str());
    // With a library set, a name it lacks is reported as a missing member, not a missing file.
    EXPECT_EQ(playmusic("TUNE.MOD"), 0);
    EXPECT_EQ(loaderrorcode(), LOAD_NO_MEMBER);
    EXPECT_EQ(playmusic("OTHER.MOD"), 1) << loaderror();
    stopmusic();
    EXPECT_EQ(musicplaying(), 0);
}

TEST(MusicFacts, OfAModuleAndASong) {
    const Bytes module = squaremodule({{0, 0, 428}, {31, 0, 0, 0xD, 0}}, "four voices");
    std::string why;
    auto track = qvg::platform::openmusic(module.data(), module.size(), "a.mod", 44100, why);
    ASSERT_TRUE(track) << why;
    const qvg::platform::MusicFacts facts = track->facts();
    EXPECT_EQ(facts.title, "four voices");
    EXPECT_EQ(facts.channels, 4);
    EXPECT_EQ(facts.patterns, 1);
    // Rows 0 to 31 at 0.12 s each make 3.84 s; the break on row 31 ends the song there, not at row
    // 64.
    EXPECT_NEAR(facts.milliseconds, 3840, 40);
    EXPECT_NE(facts.format.find("M.K."), std::string::npos) << facts.format;
    const Bytes song = imfsong(adlibnote(4, 580, 560, 0), "one A");
    track = qvg::platform::openmusic(song.data(), song.size(), "a.imf", 44100, why);
    ASSERT_TRUE(track) << why;
    const qvg::platform::MusicFacts songfacts = track->facts();
    EXPECT_EQ(songfacts.format, "IMF File Format");
    EXPECT_EQ(songfacts.title, "one A");
    // 560 ticks at the .imf rate of 560 a second.
    EXPECT_NEAR(songfacts.milliseconds, 1000, 20);
}

}  // namespace
