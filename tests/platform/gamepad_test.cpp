// The pads and the game port against SDL's virtual joysticks (virtualpad.h).
#include <gtest/gtest.h>

#include "tests/platform/virtualpad.h"
#include "toolkit/gamepad.h"

namespace {

TEST(Gamepad, APlugInIsAPadWhoseButtonsReadThroughItsMapping) {
    ASSERT_EQ(gamepadcount(), 0);
    VirtualPad pad;
    EXPECT_EQ(gamepadcount(), 1);
    EXPECT_TRUE(gamepadconnected(0));
    EXPECT_FALSE(gamepadconnected(1));
    pad.button(JOY_A, true);
    pad.button(JOY_X, true);
    EXPECT_TRUE(gamepaddown(0, PAD_A));
    EXPECT_TRUE(gamepaddown(0, PAD_X));
    EXPECT_FALSE(gamepaddown(0, PAD_B));
    EXPECT_EQ(joystickbuttons(), 1);  // stick A's button 1; X is no game-port button
    pad.button(JOY_B, true);
    EXPECT_TRUE(gamepaddown(0, PAD_B));
    EXPECT_EQ(joystickbuttons(), 3);
    pad.button(JOY_A, false);
    EXPECT_FALSE(gamepaddown(0, PAD_A));
    EXPECT_TRUE(gamepaddown(0, PAD_X));
    EXPECT_EQ(joystickbuttons(), 2);
    for (int outside : {-1, static_cast<int>(PAD_BUTTONS)}) EXPECT_FALSE(gamepaddown(0, outside));
    EXPECT_FALSE(gamepaddown(GAMEPAD_MAX, PAD_A));
}

TEST(Gamepad, APressBetweenTwoLooksIsCountedOnceHeldOrLetGo) {
    VirtualPad pad;
    EXPECT_EQ(gamepadpressed(0, PAD_A), 0);
    pad.button(JOY_A, true);
    gamepaddown(0, PAD_Y);  // a look at another button sees the press go by
    pad.button(JOY_A, false);
    gamepaddown(0, PAD_Y);
    EXPECT_FALSE(gamepaddown(0, PAD_A));
    EXPECT_EQ(gamepadpressed(0, PAD_A), 1);
    EXPECT_EQ(gamepadpressed(0, PAD_A), 0);
    pad.button(JOY_A, true);
    EXPECT_EQ(gamepadpressed(0, PAD_A), 1);
    EXPECT_EQ(gamepadpressed(0, PAD_A), 0);  // still held: no new press
    EXPECT_TRUE(gamepaddown(0, PAD_A));
}

TEST(Gamepad, AxesReadZeroInsideTheDeadZoneAndAsThePadGivesThemBeyond) {
    VirtualPad pad;
    struct Case {
        int value, axis, x;  // x: stick A's game-port position
    } cases[] = {
        {0, 0, 208},         {GAMEPAD_DEADZONE, 0, 208}, {-GAMEPAD_DEADZONE, 0, 208},
        {8001, 8001, 258},   {-8001, -8001, 157},        {32767, 32767, JOYSTICK_RANGE},
        {-32768, -32768, 0}, {20000, 20000, 334},
    };
    for (const Case& c : cases) {
        pad.axis(JOY_LEFTX, c.value);
        EXPECT_EQ(gamepadaxis(0, PAD_LEFTX), c.axis) << c.value;
        int16_t x = -1, y = -1;
        EXPECT_EQ(joystickposition(JOYSTICK_A, &x, &y), 1);
        EXPECT_EQ(x, c.x) << c.value;
        EXPECT_EQ(y, 208) << c.value;
    }
    pad.axis(JOY_LEFTY, -20000);
    EXPECT_EQ(gamepadaxis(0, PAD_LEFTY), -20000);
    EXPECT_EQ(gamepadaxis(0, PAD_LEFTX), 20000);
    // The d-pad steers the game port's stick while the stick rests.
    pad.axis(JOY_LEFTX, 100);
    pad.axis(JOY_LEFTY, 0);
    pad.button(JOY_DPRIGHT, true);
    int16_t x = -1, y = -1;
    joystickposition(JOYSTICK_A, &x, &y);
    EXPECT_EQ(x, JOYSTICK_RANGE);
    EXPECT_EQ(y, 208);
    // Stick B has no pad.
    EXPECT_EQ(joystickposition(JOYSTICK_B, &x, &y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(Gamepad, UnpluggedWhileHeldReadsReleased) {
    VirtualPad pad;
    pad.button(JOY_A, true);
    pad.axis(JOY_LEFTX, 30000);
    ASSERT_TRUE(gamepaddown(0, PAD_A));
    ASSERT_EQ(gamepadaxis(0, PAD_LEFTX), 30000);
    pad.unplug();
    EXPECT_EQ(gamepadcount(), 0);
    EXPECT_FALSE(gamepaddown(0, PAD_A));
    EXPECT_EQ(gamepadpressed(0, PAD_A), 0);
    EXPECT_EQ(gamepadaxis(0, PAD_LEFTX), 0);
    EXPECT_EQ(joystickbuttons(), 0);
    int16_t x = -1, y = -1;
    EXPECT_EQ(joystickposition(JOYSTICK_A, &x, &y), 0);
    EXPECT_EQ(x, 0);
    // Plugged in again, it is pad 0 with nothing held.
    VirtualPad again;
    EXPECT_TRUE(gamepadconnected(0));
    EXPECT_FALSE(gamepaddown(0, PAD_A));
}

TEST(Gamepad, APadBeyondTheMostWaitsForAFreeNumber) {
    VirtualPad first;
    VirtualPad others[GAMEPAD_MAX - 1];
    VirtualPad waiting;
    EXPECT_EQ(gamepadcount(), GAMEPAD_MAX);
    waiting.button(JOY_X, true);
    first.unplug();
    EXPECT_EQ(gamepadcount(), GAMEPAD_MAX);
    EXPECT_TRUE(gamepaddown(0, PAD_X));  // the one that waited, in the number set free
    EXPECT_FALSE(gamepaddown(1, PAD_X));
}

}  // namespace
