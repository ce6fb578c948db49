#include "platform/pc/keyboard/hostkeys.h"

#include "platform/pc/keyboard/pckeys.h"

namespace qvg::platform {

namespace {

// USB usages of the first key of each run below.
enum { USB_A = 4, USB_Z = 29, USB_1 = 30, USB_SLASH = 56, USB_F1 = 58, USB_F10 = 67, USB_INSERT = 73, USB_UP = 82,
       USB_KP_DIVIDE = 84, USB_KP_PERIOD = 99 };

// The shifts, locks, F11/F12 and the 102nd key: scan codes for the key
// state, no BIOS code.
int otherscan(int usage) {
    switch (usage) {
        case 224: case 228: return 0x1D;  // left and right Ctrl
        case 225: return 0x2A;            // left Shift
        case 229: return 0x36;            // right Shift
        case 226: case 230: return 0x38;  // left and right Alt
        case 57: return 0x3A;             // Caps Lock
        case 83: return 0x45;             // Num Lock
        case 71: return 0x46;             // Scroll Lock
        case 68: return 0x57;             // F11
        case 69: return 0x58;             // F12
        case 100: return 0x56;            // the key beside the left Shift (non-US backslash)
        default: return 0;
    }
}

}  // namespace

int usbkeyscan(int usage) {
    static constexpr char LETTERS[] =
        "\x1e\x30\x2e\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32\x31\x18\x19\x10\x13\x1f\x14\x16\x2f\x11\x2d\x15\x2c";
    // 1-0, Enter, Esc, Backspace, Tab, Space, - = [ ] \ #(non-US) ; ' ` , . /
    static constexpr char TYPING[] = "\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x1c\x01\x0e\x0f\x39\x0c\x0d\x1a\x1b"
                                     "\x2b\x2b\x27\x28\x29\x33\x34\x35";
    // Insert, Home, PgUp, Delete, End, PgDn, Right, Left, Down, Up
    static constexpr char GREY[] = "\x52\x47\x49\x53\x4f\x51\x4d\x4b\x50\x48";
    // Keypad / * - + Enter 1-9 0 .
    static constexpr char KEYPAD[] = "\x35\x37\x4a\x4e\x1c\x4f\x50\x51\x4b\x4c\x4d\x47\x48\x49\x52\x53";
    if (usage >= USB_A && usage <= USB_Z) return LETTERS[usage - USB_A];
    if (usage >= USB_1 && usage <= USB_SLASH) return TYPING[usage - USB_1];
    if (usage >= USB_F1 && usage <= USB_F10) return SCAN_F1 + (usage - USB_F1);
    if (usage >= USB_INSERT && usage <= USB_UP) return GREY[usage - USB_INSERT];
    if (usage >= USB_KP_DIVIDE && usage <= USB_KP_PERIOD) return KEYPAD[usage - USB_KP_DIVIDE] | PCKEY_KEYPAD;
    return otherscan(usage);
}

uint16_t hostkeycode(int usage, int letter, int state) {
    const int scan = usbkeyscan(usage);
    if (scan == 0) return 0;
    if (letter >= 'a' && letter <= 'z' && !(scan & PCKEY_KEYPAD)) {
        const bool upper = ((state & PCKEY_SHIFT) != 0) != ((state & PCKEY_CAPSLOCK) != 0);
        const int ascii = state & PCKEY_ALT ? 0 : state & PCKEY_CTRL ? letter & 0x1F : upper ? letter - 32 : letter;
        return static_cast<uint16_t>(scan << 8 | ascii);
    }
    return pckeycode(scan, state);
}

}  // namespace qvg::platform
