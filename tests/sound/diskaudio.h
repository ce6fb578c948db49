#pragma once
// The audio output through SDL's disk driver, which writes every frame it is
// given to a file: each case waits for frames to be taken, never for a time.
// The device is stereo; heard() gives one channel of sound that is centred.
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pc/audio.h"
#include "tests/sound/soundbytes.h"
#include "tests/support/cli.h"
#include "toolkit/sound.h"

using Frames = std::vector<std::int16_t>;

class DiskAudio : public testing::Test {
protected:
    void SetUp() override {
        unsetenv("QVG_AUDIO");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output().c_str(), 1);
    }
    void TearDown() override {
        audioclose();
        unsetenv("SDL_DISKAUDIODELAY");
    }
    std::string output() const { return dir.file("out.raw"); }

    // Waits until the device has taken frames more than it had.
    void play(std::uint64_t frames) {
        const std::uint64_t until = audioframes() + frames;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (audioframes() < until) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the device took no frames";
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    void playout() {
        while (samplesplaying() > 0) play(256);
        play(2048);
    }
    // Everything the device was given, left and right interleaved.
    Frames heardstereo() {
        audioclose();
        const Bytes bytes = readbytes(output());
        Frames frames(bytes.size() / 2);
        std::memcpy(frames.data(), bytes.data(), frames.size() * 2);
        return frames;
    }
    // The left channel, which the right one equals.
    Frames heard() {
        const Frames stereo = heardstereo();
        Frames left(stereo.size() / 2);
        std::size_t unequal = 0;
        for (std::size_t n = 0; n < left.size(); ++n) {
            left[n] = stereo[2 * n];
            unequal += stereo[2 * n] != stereo[2 * n + 1];
        }
        EXPECT_EQ(unequal, 0u) << "the channels differ";
        return left;
    }
    TempDir dir;
};
