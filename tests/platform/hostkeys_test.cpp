// Host keys as the PC gives them: USB usages (SDL's scan codes, and the page's
// KeyboardEvent.code through its table) to scan codes, and the BIOS codes of
// keys typed with Caps Lock, Shift and the layout's letters. The usages are
// those of the USB HID usage tables.
#include <gtest/gtest.h>

#include "platform/pc/hostkeys.h"
#include "platform/pc/pckeys.h"

namespace {

constexpr int KP = PCKEY_KEYPAD;

TEST(HostKeys, EachUsageIsThePcKeyInItsPlace) {
    const struct {
        int usage;
        const char* key;
        int scan;
    } keys[] = {
        {4, "A", 0x1E},       {29, "Z", 0x2C},        {30, "1", 0x02},       {38, "9", 0x0A},
        {39, "0", 0x0B},      {40, "Enter", 0x1C},    {41, "Esc", 0x01},     {42, "Backspace", 0x0E},
        {43, "Tab", 0x0F},    {44, "Space", 0x39},    {45, "-", 0x0C},       {46, "=", 0x0D},
        {47, "[", 0x1A},      {48, "]", 0x1B},        {49, "\\", 0x2B},      {50, "non-US #", 0x2B},
        {51, ";", 0x27},      {52, "'", 0x28},        {53, "`", 0x29},       {54, ",", 0x33},
        {55, ".", 0x34},      {56, "/", 0x35},        {57, "Caps Lock", 0x3A}, {58, "F1", 0x3B},
        {67, "F10", 0x44},    {68, "F11", 0x57},      {69, "F12", 0x58},     {71, "Scroll Lock", 0x46},
        {73, "Insert", 0x52}, {74, "Home", 0x47},     {75, "PgUp", 0x49},    {76, "Delete", 0x53},
        {77, "End", 0x4F},    {78, "PgDn", 0x51},     {79, "Right", 0x4D},   {80, "Left", 0x4B},
        {81, "Down", 0x50},   {82, "Up", 0x48},       {83, "Num Lock", 0x45}, {84, "KP /", 0x35 | KP},
        {85, "KP *", 0x37 | KP}, {86, "KP -", 0x4A | KP}, {87, "KP +", 0x4E | KP}, {88, "KP Enter", 0x1C | KP},
        {89, "KP 1", 0x4F | KP}, {93, "KP 5", 0x4C | KP}, {97, "KP 9", 0x49 | KP}, {98, "KP 0", 0x52 | KP},
        {99, "KP .", 0x53 | KP}, {100, "102nd key", 0x56}, {224, "left Ctrl", 0x1D}, {225, "left Shift", 0x2A},
        {226, "left Alt", 0x38}, {228, "right Ctrl", 0x1D}, {229, "right Shift", 0x36}, {230, "right Alt", 0x38},
        // Keys the PC keyboard did not have, and no key at all.
        {0, "none", 0},       {3, "undefined", 0},    {101, "Application", 0}, {104, "F13", 0},
        {227, "left GUI", 0}, {231, "right GUI", 0},  {300, "out of range", 0}, {-1, "negative", 0},
    };
    for (const auto& k : keys) EXPECT_EQ(usbkeyscan(k.usage), k.scan) << k.key << " (usage " << k.usage << ")";
}

// Caps Lock shifts the letters alone, and Shift turns it back; the letter is
// where the host's layout puts it. Every other key types as on the US layout.
TEST(HostKeys, CapsLockShiftAndTheLayoutsLetters) {
    constexpr int CAPS = PCKEY_CAPSLOCK, SHIFT = PCKEY_SHIFT;
    const struct {
        int usage, letter, state;
        std::uint16_t code;
    } typed[] = {
        {4, 'a', 0, 0x1E61},          {4, 'a', CAPS, 0x1E41},       {4, 'a', CAPS | SHIFT, 0x1E61},
        {4, 'a', SHIFT, 0x1E41},      {4, 'q', 0, 0x1E71},          {4, 'q', CAPS, 0x1E51},   // AZERTY: Q at A
        {20, 'a', SHIFT, 0x1041},     {4, 'a', PCKEY_CTRL, 0x1E01}, {4, 'a', PCKEY_ALT, 0x1E00},
        {4, 0, CAPS, 0x1E41},         // no letter from the layout: the PC's own
        {51, 0, 0, 0x273B},           {51, 0, CAPS, 0x273B},        {51, 0, CAPS | SHIFT, 0x273A},
        {52, 0, 0, 0x2827},           {52, 0, SHIFT, 0x2822},       {52, 0, CAPS, 0x2827},
        {53, 0, 0, 0x2960},           {54, 0, SHIFT, 0x333C},       {55, 0, CAPS, 0x342E},
        {56, 0, CAPS | SHIFT, 0x353F}, {49, 0, SHIFT, 0x2B7C},      {47, 0, CAPS, 0x1A5B},
        {30, 0, CAPS, 0x0231},        {30, 0, CAPS | SHIFT, 0x0221}, {44, 0, CAPS, 0x3920},
    };
    for (const auto& t : typed)
        EXPECT_EQ(hostkeycode(t.usage, t.letter, t.state), t.code)
            << "usage " << t.usage << " letter " << t.letter << " state " << t.state;
}

// The keypad: its own keys with and without Num Lock, and never the layout's letter.
TEST(HostKeys, TheKeypadWithAndWithoutNumLock) {
    const struct {
        int usage, state;
        std::uint16_t code;
    } typed[] = {
        {89, 0, 0x4F00},            {89, PCKEY_NUMLOCK, 0x4F31}, {89, PCKEY_NUMLOCK | PCKEY_SHIFT, 0x4F00},
        {89, PCKEY_SHIFT, 0x4F31},  {98, PCKEY_NUMLOCK, 0x5230}, {99, 0, 0x5300},
        {99, PCKEY_NUMLOCK, 0x532E}, {93, 0, 0},                 {93, PCKEY_NUMLOCK, 0x4C35},
        {84, PCKEY_NUMLOCK, 0x352F}, {88, 0, 0x1C0D},            {86, PCKEY_CAPSLOCK, 0x4A2D},
    };
    for (const auto& t : typed) {
        EXPECT_EQ(hostkeycode(t.usage, 0, t.state), t.code) << "usage " << t.usage << " state " << t.state;
        EXPECT_EQ(hostkeycode(t.usage, 'x', t.state), t.code) << "usage " << t.usage << " with a letter";
    }
}

}  // namespace
