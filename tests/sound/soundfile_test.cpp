// The VOC and WAV readers: what they give, where they read in place, and a
// table of damaged files each refused with a reason.
#include <gtest/gtest.h>

#include <algorithm>

#include "formats/soundfile.h"
#include "tests/sound/soundbytes.h"
#include "tests/support/cli.h"
#include "toolkit/sound.h"

namespace {

// Steps of 7 modulo 256 visit each byte value once before repeating, so a shifted, lost or doubled
// sample shows up in a comparison. From 1 it runs 1, 8, 15 and so on to 253 at index 36, then
// wraps to 4.
Bytes ramp(std::size_t count, int start = 1) {
    Bytes out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(start + i * 7);
    return out;
}

// Goes through samples(), so one comparison serves both a clip read in place and one that was
// joined or converted.
Bytes samplesof(const SoundClip& clip) { return Bytes(clip.samples(), clip.samples() + clip.length); }

TEST(SoundFile, OneVocBlockIsReadInPlace) {
    const Bytes samples = ramp(300);
    const Bytes file = voc({vocblock(5, {'h', 'i', 0}), vocsound(165, samples)});
    SoundClip clip;
    std::string problem;
    ASSERT_TRUE(readsoundfile(file.data(), file.size(), clip, problem)) << problem;
    EXPECT_EQ(clip.format, SoundFormat::voc);
    // The time constant gives the rate as 1000000 / (256 - 165), which is 10989 in whole numbers.
    EXPECT_EQ(clip.rate, 1000000u / 91);
    // The samples start at offset 39: the 26-byte header, the text block (4 bytes of type and
    // length, 3 of data), then the sound block's own 4 bytes with its time constant and codec.
    EXPECT_EQ(clip.inplace, file.data() + 26 + 7 + 6);
    EXPECT_EQ(samplesof(clip), samples);
}

TEST(SoundFile, VocBlocksJoinedAndStereoMerged) {
    // 1 followed by 2, and a 9 in one piece, without a terminator.
    const Bytes a = ramp(10), b = ramp(5, 100);
    SoundClip clip;
    std::string problem;
    Bytes file = voc({vocsound(156, a), vocblock(2, b), vocblock(4, {1, 0})}, false);
    ASSERT_TRUE(readvoc(file.data(), file.size(), clip, problem)) << problem;
    Bytes joined = a;
    append(joined, b);
    // 1000000 / (256 - 156) is 10000. The type 2 block carries no rate of its own and takes that
    // of the block it continues.
    EXPECT_EQ(clip.rate, 10000u);
    // Block headers lie between the two runs of samples in the file, so no single pointer into it
    // can cover all 15.
    EXPECT_EQ(clip.inplace, nullptr);
    EXPECT_EQ(samplesof(clip), joined);

    // A type 8 block makes the next type 1 stereo at 22050 Hz a channel.
    const std::uint16_t constant = 65536 - 256000000 / (2 * 22050);
    Bytes format;
    le(format, constant, 2);
    format.push_back(0);
    format.push_back(1);
    // The time constant 0 here would alone mean 3906 Hz, a rate refused as too low in the damaged
    // table. The read succeeds only because the type 8 values replace it.
    file = voc({vocblock(8, format), vocsound(0, {10, 21, 255, 254, 0, 1})});
    ASSERT_TRUE(readvoc(file.data(), file.size(), clip, problem)) << problem;
    // The constant is rounded, so the rate does not come back as exactly 22050: 256000000 / 44100
    // gives 5804, and 256000000 / 5804 / 2 gives 22053.
    EXPECT_EQ(clip.rate, 256000000u / (65536 - constant) / 2);
    EXPECT_EQ(clip.filechannels, 2);
    // Each pair becomes the floor of its mean: 10 and 21 give 15, 255 and 254 give 254, 0 and 1
    // give 0.
    EXPECT_EQ(samplesof(clip), (Bytes{15, 254, 0}));

    file = voc({vocsound9(8000, 8, 1, 0, {1, 2, 3})});
    ASSERT_TRUE(readvoc(file.data(), file.size(), clip, problem)) << problem;
    EXPECT_EQ(clip.rate, 8000u);
    // The same clip was filled by the reads above, so each read has to set this pointer afresh and
    // not keep what the last one left.
    EXPECT_NE(clip.inplace, nullptr);
    EXPECT_EQ(samplesof(clip), (Bytes{1, 2, 3}));
}

TEST(SoundFile, WaveConvertedToUnsignedMono) {
    SoundClip clip;
    std::string problem;
    // 8-bit mono is read in place, a last odd byte of padding aside.
    Bytes file = wave({wavefmt(1, 11025, 8), wavechunk("LIST", {1, 2, 3}), wavechunk("data", {0, 128, 255})});
    // The LIST chunk has 3 bytes of data and one of padding that its size does not count. A reader
    // that stepped by the size alone would miss the data chunk by one byte.
    ASSERT_TRUE(readwave(file.data(), file.size(), clip, problem)) << problem;
    EXPECT_EQ(clip.rate, 11025u);
    EXPECT_NE(clip.inplace, nullptr);
    EXPECT_EQ(samplesof(clip), (Bytes{0, 128, 255}));
    // 16-bit stereo: the floor of the mean, then its high byte with the sign flipped.
    file = wave({wavefmt(2, 22050, 16), wavechunk("data", pcm16({-32768, -32768, 32767, 32767, 256, -1, -1, 0, 100, 200}))});
    ASSERT_TRUE(readwave(file.data(), file.size(), clip, problem)) << problem;
    EXPECT_EQ(clip.filebits, 16);
    // The pair 256 and -1 has mean 127, high byte 0, which flips to 128. The pair -1 and 0 tells
    // floor from truncation: the floor is -1, high byte 255, flipped to 127, where truncation
    // would give 0 and so 128.
    EXPECT_EQ(samplesof(clip), (Bytes{0, 255, 128, 127, 128}));
    // 8-bit stereo, a partial last frame dropped.
    file = wave({wavefmt(2, 4000, 8), wavechunk("data", {0, 255, 10, 11, 7})});
    ASSERT_TRUE(readwave(file.data(), file.size(), clip, problem)) << problem;
    // 0 and 255 give 127, 10 and 11 give 10, and the lone 7 has no right channel to pair with.
    EXPECT_EQ(samplesof(clip), (Bytes{127, 10}));
}

// The first data chunk is the sound: a second one, and chunks after it, damaged
// or not, are passed over.
TEST(SoundFile, WaveSoundIsItsFirstDataChunk) {
    Bytes cut = wavechunk("LIST", {1, 2, 3, 4});  // its header whole, its data cut
    // Ten bytes keep the 8 of id and size and 2 of the 4 data bytes that the size promises.
    cut.resize(10);
    // In the last case the cut chunk is appended after wave() has written the RIFF size, so that
    // size does not count it.
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"two data chunks", wave({wavefmt(1, 8000, 8), wavechunk("data", {9, 8, 7}), wavechunk("data", {6, 5})})},
        {"a chunk after the data", wave({wavefmt(1, 8000, 8), wavechunk("data", {9, 8, 7}), wavechunk("LIST", {6, 5})})},
        {"a cut chunk after the data", [&] { Bytes b = wave({wavefmt(1, 8000, 8), wavechunk("data", {9, 8, 7})}); append(b, cut); return b; }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SoundClip clip;
        std::string problem;
        ASSERT_TRUE(readwave(c.file.data(), c.file.size(), clip, problem)) << problem;
        EXPECT_EQ(clip.rate, 8000u);
        EXPECT_NE(clip.inplace, nullptr);
        EXPECT_EQ(samplesof(clip), (Bytes{9, 8, 7}));
    }
}

// The label is shown in the trace of a failure and is also the key by which the last part of the
// refusal test finds one file.
struct Damaged {
    const char* what;
    Bytes bytes;
};

// Most rows start from a file that would be read and spoil one thing in it, so that the refusal
// can be laid to that thing. A new row needs the same care: a second defect could hide that the
// first goes unnoticed.
std::vector<Damaged> damagedfiles() {
    const Bytes some = ramp(64);
    Bytes cutheader = vocheader();
    // 23 bytes end in the middle of the version field, which takes offsets 22 and 23.
    cutheader.resize(23);
    Bytes pastend = voc({vocsound(165, some)});
    // This drops the terminator and the last 9 samples, while the block's length still counts all
    // 64.
    pastend.resize(pastend.size() - 10);
    Bytes wavepastend = wave({wavefmt(1, 8000, 8), wavechunk("data", some)});
    wavepastend.resize(wavepastend.size() - 1);
    Bytes silence;
    le(silence, 1000, 2);
    silence.push_back(165);
    Bytes badversion = voc({vocsound(165, some)});
    // Offset 24 is the low byte of the check value, 0x1129 for version 0x010A. It becomes 0x1128,
    // and the version itself stays right.
    badversion[24] ^= 1;
    Bytes shortfmt;
    le(shortfmt, 1, 2);
    // The rate rows lie just outside what is read elsewhere: time constant 0 gives 3906 Hz, while
    // a 4000 Hz file passes. In the row where the rate changes, 165 and 200 give 10989 and 17857
    // Hz. The wrong block size is 3 where one 16-bit channel needs 2.
    return {
        {"empty", {}},
        {"plain text", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"VOC header cut short", cutheader},
        {"VOC version check wrong", badversion},
        {"VOC block past the end", pastend},
        {"VOC block header cut", [&] { Bytes b = voc({vocsound(165, some)}, false); b.push_back(1); b.push_back(0); return b; }()},
        {"VOC packed codec", voc({vocsound(165, some, 1)})},
        {"VOC silence block", voc({vocblock(3, silence)})},
        {"VOC repeat block", voc({vocsound(165, some), vocblock(6, {1, 0})})},
        {"VOC continuation first", voc({vocblock(2, some)})},
        {"VOC 16-bit type 9", voc({vocsound9(8000, 16, 1, 4, some)})},
        {"VOC three channels", voc({vocsound9(8000, 8, 3, 0, some)})},
        {"VOC rate changes", voc({vocsound(165, some), vocsound(200, some)})},
        {"VOC rate too low", voc({vocsound(0, some)})},
        {"VOC rate too high", voc({vocsound9(48000, 8, 1, 0, some)})},
        {"VOC short sound block", voc({vocblock(1, {165})})},
        {"VOC no samples", voc({vocsound(165, {})})},
        {"VOC terminator only", voc({})},
        {"WAV header only", wave({})},
        {"WAV no fmt", wave({wavechunk("data", some)})},
        {"WAV data first", wave({wavechunk("data", some), wavefmt(1, 8000, 8)})},
        {"WAV float", wave({wavefmt(1, 8000, 32, 3), wavechunk("data", some)})},
        {"WAV extensible", wave({wavefmt(1, 8000, 16, 0xFFFE), wavechunk("data", some)})},
        {"WAV 24-bit", wave({wavefmt(1, 8000, 24), wavechunk("data", some)})},
        {"WAV three channels", wave({wavefmt(3, 8000, 8), wavechunk("data", some)})},
        {"WAV wrong block size", wave({wavefmt(1, 8000, 16, 1, 3), wavechunk("data", some)})},
        {"WAV fmt too short", wave({wavechunk("fmt ", shortfmt), wavechunk("data", some)})},
        {"WAV data past the end", wavepastend},
        {"WAV no data", wave({wavefmt(1, 8000, 8)})},
        {"WAV empty data", wave({wavefmt(1, 8000, 8), wavechunk("data", {})})},
        {"WAV rate 48000", wave({wavefmt(1, 48000, 8), wavechunk("data", some)})},
        {"WAV rate 0", wave({wavefmt(1, 0, 8), wavechunk("data", some)})},
    };
}

TEST(SoundFile, DamagedFilesRefusedWithAReasonAndNothingPlayed) {
    setenv("QVG_AUDIO", "none", 1);
    for (const Damaged& file : damagedfiles()) {
        SCOPED_TRACE(file.what);
        SoundClip clip;
        std::string problem;
        EXPECT_FALSE(readsoundfile(file.bytes.data(), file.bytes.size(), clip, problem));
        EXPECT_FALSE(problem.empty());
        EXPECT_EQ(clip.length, 0u);
        // Filled with a length of 1 and the file's own pointer, so that the null and 0 expected
        // below show readsample clearing them on refusal.
        Sample sample{file.bytes.data(), 1, 1, nullptr};
        EXPECT_FALSE(readsample(file.bytes.data(), static_cast<std::uint32_t>(file.bytes.size()), &sample));
        // Both ways in must give the same reason, word for word; loadsample, further down, puts
        // the file's name before it.
        EXPECT_STREQ(sampleerror(), problem.c_str());
        EXPECT_EQ(sample.data, nullptr);
        EXPECT_EQ(sample.length, 0u);
        // A caller that ignores the refusal and plays the cleared sample gets -1, and nothing
        // starts.
        EXPECT_EQ(playsample(sample.data, sample.length, 8000), -1);
        EXPECT_EQ(samplesplaying(), 0);
    }
    // loadsample names the file in its reason.
    TempDir dir;
    writebytes(dir.file("EMPTY.WAV"), {});
    const std::vector<Damaged> damaged = damagedfiles();
    // The label must match its row in damagedfiles to the letter. The table is kept in a variable
    // because both iterators must come from the same vector.
    writebytes(dir.file("CUT.WAV"), std::find_if(damaged.begin(), damaged.end(), [](const Damaged& d) {
                                        return std::string(d.what) == "WAV data past the end";
                                    })->bytes);
    for (const char* name : {"MISSING.WAV", "EMPTY.WAV", "CUT.WAV"}) {
        SCOPED_TRACE(name);
        Sample sample;
        EXPECT_FALSE(loadsample(dir.file(name).c_str(), &sample));
        // rfind with position 0 can match only at the start, so this asks whether the reason
        // begins with the path.
        EXPECT_EQ(std::string(sampleerror()).rfind(dir.file(name) + ": ", 0), 0u) << sampleerror();
        EXPECT_EQ(sample.buffer, nullptr);
    }
}

}  // namespace
