// qvg on sound files: info's facts, show's waveform, and a refusal that says why.
#include <gtest/gtest.h>

#include "qvg/render/render.h"
#include "tests/sound/musicbytes.h"
#include "tests/sound/soundbytes.h"
#include "tests/support/cli.h"

namespace {

TEST(QvgSound, FactsAndWaveform) {
    // Two columns per sample pair: 0 then 255, then the silence of 128.
    Bytes samples;
    for (int i = 0; i < 640; ++i) samples.push_back(i < 320 ? (i % 2 ? 255 : 0) : 128);
    const Bytes file = wave({wavefmt(1, 8000, 8), wavechunk("data", samples)});
    EXPECT_EQ(detectkind(file.data(), file.size()), FileKind::sound);
    EXPECT_EQ(describefile(file.data(), file.size(), FileKind::unknown, "A.WAV"),
              (std::vector<std::string>{"sound: RIFF WAVE, 8-bit mono, 8000 Hz", "duration: 0.080 s (640 samples)"}));
    RenderRequest request;
    request.bytes = file.data();
    request.length = file.size();
    Picture picture;
    std::string error;
    ASSERT_TRUE(renderpicture(request, picture, error)) << error;
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 128);
    auto at = [&](int x, int y) { return picture.pixels[static_cast<std::size_t>(y) * 640 + x]; };
    EXPECT_EQ(at(0, 0), 0);          // the first column is sample 0 alone: its bottom row only
    EXPECT_EQ(at(0, 127), 10);
    EXPECT_EQ(at(1, 0), 10);         // the second is 255: the top row
    EXPECT_EQ(at(500, 63), 10);      // silence on the line of 128
    EXPECT_EQ(at(500, 62), 0);
    EXPECT_EQ(at(500, 64), 0);
}

TEST(QvgSound, InfoAndShowOnTheCommandLine) {
    TempDir dir;
    writebytes(dir.file("HIT.VOC"), voc({vocsound(156, Bytes(5000, 200))}));
    Bytes broken = voc({vocsound(156, Bytes(5000, 200))});
    broken.resize(100);
    writebytes(dir.file("BROKEN.VOC"), broken);
    RunOptions in;
    in.cwd = dir.path();
    RunResult run = runprogram(QVG_PATH, {"info", "HIT.VOC"}, in);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "sound: Creative Voice, 8-bit mono, 10000 Hz\nduration: 0.500 s (5000 samples)\n");
    run = runprogram(QVG_PATH, {"show", "HIT.VOC"}, in);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fileexists(dir.file("HIT.VOC.png")));
    run = runprogram(QVG_PATH, {"info", "BROKEN.VOC"}, in);
    EXPECT_EQ(run.out, "sound: Creative Voice, 100 bytes\ncannot be played: block at offset 26 runs past the end of the file\n");
    run = runprogram(QVG_PATH, {"show", "BROKEN.VOC"}, in);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "qvg show: BROKEN.VOC: block at offset 26 runs past the end of the file\n");
}

// A module by its bytes, an AdLib song by its name: facts, and a waveform that
// ends with the piece (0.96 s: 154 columns of four seconds' 640, and the
// frames libxmp gives past its end).
TEST(QvgSound, MusicFactsAndWaveform) {
    TempDir dir;
    writebytes(dir.file("TUNE.MOD"), squaremodule({{0, 0, 428}, {7, 0, 0, 0xD, 0}}, "tune"));
    writebytes(dir.file("SONG.IMF"), imfsong(adlibnote(4, 580, 560, 0)));
    writebytes(dir.file("BAD.IMF"), Bytes{1, 2, 3});
    RunOptions in;
    in.cwd = dir.path();
    RunResult run = runprogram(QVG_PATH, {"info", "TUNE.MOD", "SONG.IMF"}, in);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "TUNE.MOD:\nmusic: Protracker M.K.\ntitle: tune\nlength: 0:00.960\nchannels: 4\npatterns: 1\n"
              "instruments: 31\nSONG.IMF:\nmusic: IMF File Format\nlength: 0:01.000\nchannels: 9\n");
    run = runprogram(QVG_PATH, {"info", "--as", "music", "BAD.IMF"}, in);
    EXPECT_EQ(run.out, "music: 3 bytes\ncannot be played: not a music file\n");
    run = runprogram(QVG_PATH, {"show", "TUNE.MOD", "-o", "tune.png"}, in);
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes tune = readbytes(dir.file("TUNE.MOD"));
    RenderRequest request;
    request.bytes = tune.data();
    request.length = tune.size();
    Picture picture;
    std::string error;
    ASSERT_TRUE(renderpicture(request, picture, error)) << error;
    EXPECT_GE(picture.width, 154);
    EXPECT_LE(picture.width, 158);
    EXPECT_EQ(picture.height, 128);
    const auto at = [&](int x, int y) { return picture.pixels[static_cast<std::size_t>(y) * picture.width + x]; };
    EXPECT_EQ(at(100, 64), 10);  // the note sounds across the middle line
    EXPECT_EQ(at(100, 0), 0);
}

}  // namespace
