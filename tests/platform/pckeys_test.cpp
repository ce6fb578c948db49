// The PC key table against the BIOS's published codes (interrupt 16h function
// 00h, US layout), written out here key by key rather than derived: every
// scan code with no shift, Shift, Ctrl and Alt; the keypad with and without
// Num Lock; Caps Lock; and ASCII typed as one key.
#include <gtest/gtest.h>

#include <cctype>

#include "platform/pc/keyboard/pckeys.h"

using namespace qvg::platform;

namespace {

constexpr int X = 0;  // function 00h gives nothing for the key so held

struct Row {
    int scan;
    const char* key;
    std::uint16_t normal, shift, ctrl, alt;
};

// Scan codes 01h..58h as the main block and the grey keys send them.
const Row MAIN[] = {
    {0x01, "Esc", 0x011B, 0x011B, 0x011B, X},
    {0x02, "1 !", 0x0231, 0x0221, X, 0x7800},
    {0x03, "2 @", 0x0332, 0x0340, 0x0300, 0x7900},
    {0x04, "3 #", 0x0433, 0x0423, X, 0x7A00},
    {0x05, "4 $", 0x0534, 0x0524, X, 0x7B00},
    {0x06, "5 %", 0x0635, 0x0625, X, 0x7C00},
    {0x07, "6 ^", 0x0736, 0x075E, 0x071E, 0x7D00},
    {0x08, "7 &", 0x0837, 0x0826, X, 0x7E00},
    {0x09, "8 *", 0x0938, 0x092A, X, 0x7F00},
    {0x0A, "9 (", 0x0A39, 0x0A28, X, 0x8000},
    {0x0B, "0 )", 0x0B30, 0x0B29, X, 0x8100},
    {0x0C, "- _", 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    {0x0D, "= +", 0x0D3D, 0x0D2B, X, 0x8300},
    {0x0E, "Backspace", 0x0E08, 0x0E08, 0x0E7F, X},
    {0x0F, "Tab", 0x0F09, 0x0F00, X, X},
    {0x10, "Q", 0x1071, 0x1051, 0x1011, 0x1000},
    {0x11, "W", 0x1177, 0x1157, 0x1117, 0x1100},
    {0x12, "E", 0x1265, 0x1245, 0x1205, 0x1200},
    {0x13, "R", 0x1372, 0x1352, 0x1312, 0x1300},
    {0x14, "T", 0x1474, 0x1454, 0x1414, 0x1400},
    {0x15, "Y", 0x1579, 0x1559, 0x1519, 0x1500},
    {0x16, "U", 0x1675, 0x1655, 0x1615, 0x1600},
    {0x17, "I", 0x1769, 0x1749, 0x1709, 0x1700},
    {0x18, "O", 0x186F, 0x184F, 0x180F, 0x1800},
    {0x19, "P", 0x1970, 0x1950, 0x1910, 0x1900},
    {0x1A, "[ {", 0x1A5B, 0x1A7B, 0x1A1B, X},
    {0x1B, "] }", 0x1B5D, 0x1B7D, 0x1B1D, X},
    {0x1C, "Enter", 0x1C0D, 0x1C0D, 0x1C0A, X},
    {0x1D, "Ctrl", X, X, X, X},
    {0x1E, "A", 0x1E61, 0x1E41, 0x1E01, 0x1E00},
    {0x1F, "S", 0x1F73, 0x1F53, 0x1F13, 0x1F00},
    {0x20, "D", 0x2064, 0x2044, 0x2004, 0x2000},
    {0x21, "F", 0x2166, 0x2146, 0x2106, 0x2100},
    {0x22, "G", 0x2267, 0x2247, 0x2207, 0x2200},
    {0x23, "H", 0x2368, 0x2348, 0x2308, 0x2300},
    {0x24, "J", 0x246A, 0x244A, 0x240A, 0x2400},
    {0x25, "K", 0x256B, 0x254B, 0x250B, 0x2500},
    {0x26, "L", 0x266C, 0x264C, 0x260C, 0x2600},
    {0x27, "; :", 0x273B, 0x273A, X, X},
    {0x28, "' \"", 0x2827, 0x2822, X, X},
    {0x29, "` ~", 0x2960, 0x297E, X, X},
    {0x2A, "Left Shift", X, X, X, X},
    {0x2B, "\\ |", 0x2B5C, 0x2B7C, 0x2B1C, X},
    {0x2C, "Z", 0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},
    {0x2D, "X", 0x2D78, 0x2D58, 0x2D18, 0x2D00},
    {0x2E, "C", 0x2E63, 0x2E43, 0x2E03, 0x2E00},
    {0x2F, "V", 0x2F76, 0x2F56, 0x2F16, 0x2F00},
    {0x30, "B", 0x3062, 0x3042, 0x3002, 0x3000},
    {0x31, "N", 0x316E, 0x314E, 0x310E, 0x3100},
    {0x32, "M", 0x326D, 0x324D, 0x320D, 0x3200},
    {0x33, ", <", 0x332C, 0x333C, X, X},
    {0x34, ". >", 0x342E, 0x343E, X, X},
    {0x35, "/ ?", 0x352F, 0x353F, X, X},
    {0x36, "Right Shift", X, X, X, X},
    {0x37, "* (PrtSc)", 0x372A, 0x372A, X, X},
    {0x38, "Alt", X, X, X, X},
    {0x39, "Space", 0x3920, 0x3920, 0x3920, 0x3920},
    {0x3A, "Caps Lock", X, X, X, X},
    {0x3B, "F1", 0x3B00, 0x5400, 0x5E00, 0x6800},
    {0x3C, "F2", 0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D, "F3", 0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E, "F4", 0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F, "F5", 0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x40, "F6", 0x4000, 0x5900, 0x6300, 0x6D00},
    {0x41, "F7", 0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x42, "F8", 0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x43, "F9", 0x4300, 0x5C00, 0x6600, 0x7000},
    {0x44, "F10", 0x4400, 0x5D00, 0x6700, 0x7100},
    {0x45, "Num Lock", X, X, X, X},
    {0x46, "Scroll Lock", X, X, X, X},
    // The grey keys: Shift changes nothing, Ctrl moves some.
    {0x47, "Home", 0x4700, 0x4700, 0x7700, X},
    {0x48, "Up", 0x4800, 0x4800, X, X},
    {0x49, "PgUp", 0x4900, 0x4900, 0x8400, X},
    {0x4B, "Left", 0x4B00, 0x4B00, 0x7300, X},
    {0x4D, "Right", 0x4D00, 0x4D00, 0x7400, X},
    {0x4F, "End", 0x4F00, 0x4F00, 0x7500, X},
    {0x50, "Down", 0x5000, 0x5000, X, X},
    {0x51, "PgDn", 0x5100, 0x5100, 0x7600, X},
    {0x52, "Insert", 0x5200, 0x5200, X, X},
    {0x53, "Delete", 0x5300, 0x5300, X, X},
    {0x57, "F11", X, X, X, X},  // function 10h's keys only
    {0x58, "F12", X, X, X, X},
};

struct KeypadRow {
    int scan;
    const char* key;
    std::uint16_t normal, shift, ctrl, alt, numlock, numlockshift;
};

// The numeric keypad: Num Lock makes digits, Shift turns it round.
const KeypadRow KEYPAD[] = {
    {0x47, "7 Home", 0x4700, 0x4737, 0x7700, X, 0x4737, 0x4700},
    {0x48, "8 Up", 0x4800, 0x4838, X, X, 0x4838, 0x4800},
    {0x49, "9 PgUp", 0x4900, 0x4939, 0x8400, X, 0x4939, 0x4900},
    {0x4A, "-", 0x4A2D, 0x4A2D, X, X, 0x4A2D, 0x4A2D},
    {0x4B, "4 Left", 0x4B00, 0x4B34, 0x7300, X, 0x4B34, 0x4B00},
    {0x4C, "5", X, 0x4C35, X, X, 0x4C35, X},
    {0x4D, "6 Right", 0x4D00, 0x4D36, 0x7400, X, 0x4D36, 0x4D00},
    {0x4E, "+", 0x4E2B, 0x4E2B, X, X, 0x4E2B, 0x4E2B},
    {0x4F, "1 End", 0x4F00, 0x4F31, 0x7500, X, 0x4F31, 0x4F00},
    {0x50, "2 Down", 0x5000, 0x5032, X, X, 0x5032, 0x5000},
    {0x51, "3 PgDn", 0x5100, 0x5133, 0x7600, X, 0x5133, 0x5100},
    {0x52, "0 Ins", 0x5200, 0x5230, X, X, 0x5230, 0x5200},
    {0x53, ". Del", 0x5300, 0x532E, X, X, 0x532E, 0x5300},
    {0x37, "*", 0x372A, 0x372A, X, X, 0x372A, 0x372A},
    // Function 00h gives the E0h keys of the enhanced keypad as the old ones.
    {0x35, "/", 0x352F, 0x352F, X, X, 0x352F, 0x352F},
    {0x1C, "Enter", 0x1C0D, 0x1C0D, 0x1C0A, X, 0x1C0D, 0x1C0D},
};

TEST(PcKeys, EveryKeyOfTheMainBlockWithEachShift) {
    int row = 0;
    for (int scan = 1; scan <= 0x58; ++scan) {
        if (row < static_cast<int>(std::size(MAIN)) && MAIN[row].scan == scan) {
            const Row& r = MAIN[row++];
            EXPECT_EQ(pckeycode(scan, 0), r.normal) << r.key;
            EXPECT_EQ(pckeycode(scan, PCKEY_SHIFT), r.shift) << "Shift+" << r.key;
            EXPECT_EQ(pckeycode(scan, PCKEY_CTRL), r.ctrl) << "Ctrl+" << r.key;
            EXPECT_EQ(pckeycode(scan, PCKEY_ALT), r.alt) << "Alt+" << r.key;
            // Num Lock is the keypad's; the main block's keys do not see it.
            EXPECT_EQ(pckeycode(scan, PCKEY_NUMLOCK), r.normal) << "Num Lock, " << r.key;
        } else {  // the keypad's own scan codes, and those no key has
            for (int state : {0, int{PCKEY_SHIFT}, int{PCKEY_CTRL}, int{PCKEY_ALT}})
                EXPECT_EQ(pckeycode(scan, state), X) << std::hex << scan << " state " << state;
        }
    }
    EXPECT_EQ(row, static_cast<int>(std::size(MAIN)));
    for (int scan : {0, -1, 0x59, 0x85, 0xFF}) EXPECT_EQ(pckeycode(scan, 0), X) << scan;
}

TEST(PcKeys, CapsLockShiftsLettersOnlyAndShiftUndoesIt) {
    for (const Row& r : MAIN) {
        const bool letter = std::isalpha(r.key[0]) && r.key[1] == '\0';
        EXPECT_EQ(pckeycode(r.scan, PCKEY_CAPSLOCK), letter ? r.shift : r.normal) << r.key;
        EXPECT_EQ(pckeycode(r.scan, PCKEY_CAPSLOCK | PCKEY_SHIFT), letter ? r.normal : r.shift) << r.key;
        EXPECT_EQ(pckeycode(r.scan, PCKEY_CAPSLOCK | PCKEY_CTRL), r.ctrl) << r.key;
    }
}

TEST(PcKeys, TheKeypadWithAndWithoutNumLock) {
    for (const KeypadRow& r : KEYPAD) {
        const int scan = r.scan | PCKEY_KEYPAD;
        EXPECT_EQ(pckeycode(scan, 0), r.normal) << r.key;
        EXPECT_EQ(pckeycode(scan, PCKEY_SHIFT), r.shift) << "Shift+" << r.key;
        EXPECT_EQ(pckeycode(scan, PCKEY_CTRL), r.ctrl) << "Ctrl+" << r.key;
        EXPECT_EQ(pckeycode(scan, PCKEY_ALT), r.alt) << "Alt+" << r.key;  // Alt+digits compose a code instead
        EXPECT_EQ(pckeycode(scan, PCKEY_NUMLOCK), r.numlock) << "Num Lock, " << r.key;
        EXPECT_EQ(pckeycode(scan, PCKEY_NUMLOCK | PCKEY_SHIFT), r.numlockshift) << "Num Lock, Shift+" << r.key;
        EXPECT_EQ(pckeycode(scan, PCKEY_NUMLOCK | PCKEY_CTRL), r.ctrl) << "Num Lock, Ctrl+" << r.key;
    }
}

TEST(PcKeys, AsciiTypedAsOneKeyIsTheMainBlocksKey) {
    // Every character of the table's plain and shifted columns (the keypad's
    // copies of - + * / . and the digits are not the key that types them).
    for (const Row& r : MAIN)
        for (std::uint16_t code : {r.normal, r.shift}) {
            const std::uint8_t ch = code & 0xFF;
            if (ch == 0 || code == 0x372A) continue;
            if (ch == 0x08 || ch == 0x0D || ch == 0x1B || ch == ' ' || ch == '\t') {
                EXPECT_EQ(pccharcode(ch), r.normal) << r.key;
                continue;
            }
            EXPECT_EQ(pccharcode(ch), code) << r.key << " " << static_cast<int>(ch);
        }
    // Control characters: Ctrl with the key the BIOS gives them for.
    const struct {
        std::uint8_t ch;
        std::uint16_t code;
    } controls[] = {{0x00, 0x0300}, {0x01, 0x1E01}, {0x0A, 0x240A}, {0x11, 0x1011}, {0x1A, 0x2C1A},
                    {0x1C, 0x2B1C}, {0x1D, 0x1B1D}, {0x1E, 0x071E}, {0x1F, 0x0C1F}, {0x7F, 0x0E7F},
                    {'*', 0x092A},  {0x80, X},      {0xFF, X}};
    for (const auto& c : controls) EXPECT_EQ(pccharcode(c.ch), c.code) << static_cast<int>(c.ch);
}

}  // namespace
