#pragma once
// A pad for the tests: one of SDL's virtual joysticks, a plain joystick that
// a game-controller mapping of the test's own makes a pad, its buttons and
// axes set as a pad's driver would.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "toolkit/gamepad.h"

// The joystick's button 0 is the pad's B and 1 its A, so that a reading
// through the mapping shows.
inline const char* const LAYOUT =
    "Test pad,a:b1,b:b0,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,rightstick:b8,leftshoulder:b9,"
    "rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,leftx:a0,lefty:a1,rightx:a2,righty:a3,"
    "lefttrigger:a4,righttrigger:a5,";
enum { JOY_B = 0, JOY_A = 1, JOY_X = 2, JOY_DPRIGHT = 14, JOY_LEFTX = 0, JOY_LEFTY = 1 };

inline int attach() { return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 6, 15, 0); }

// A pad plugged in for the length of a scope (or until unplug).
class VirtualPad {
public:
    VirtualPad() {
        gamepadcount();  // the toolkit's pads start: SDL's joysticks with them
        static const bool mapped = [] {
            const int device = attach();
            char guid[33];
            SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device), guid, sizeof guid);
            SDL_JoystickDetachVirtual(device);
            for (int i = 4; i < 8; ++i) guid[i] = '0';  // a mapping matches any name's check sum
            return SDL_GameControllerAddMapping((std::string(guid) + "," + LAYOUT).c_str()) >= 0;
        }();
        EXPECT_TRUE(mapped) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(attach());
        EXPECT_NE(joystick_, nullptr) << SDL_GetError();
        id_ = SDL_JoystickInstanceID(joystick_);
        gamepadcount();  // the toolkit takes the news
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void button(int button, bool down) { SDL_JoystickSetVirtualButton(joystick_, button, down); }
    void axis(int axis, int value) { SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value)); }
    void unplug() {
        if (!joystick_) return;
        for (int device = 0; device < SDL_NumJoysticks(); ++device)
            if (SDL_JoystickGetDeviceInstanceID(device) == id_) SDL_JoystickDetachVirtual(device);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        gamepadcount();  // the toolkit takes the news
    }

private:
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID id_ = -1;
};
