#include "platform/EvdevKeyMap.h"

namespace corvatt {

namespace {

constexpr uint16_t kE0 = RawKeyPacket::kFlagE0;
constexpr uint16_t kE1 = RawKeyPacket::kFlagE1;

struct EvdevKey {
    uint16_t evdev;
    uint16_t vkey;
    uint16_t scan_code;
    uint16_t flags;
    uint16_t vkey_num_lock_off;  // 0: the same as vkey
};

// Linux input key codes to what raw keyboard input reports for the key (United States layout).
constexpr EvdevKey kKeys[] = {
    {1, 0x1B, 0x01, 0, 0},      // Esc
    {2, 0x31, 0x02, 0, 0},      // 1
    {3, 0x32, 0x03, 0, 0},      // 2
    {4, 0x33, 0x04, 0, 0},      // 3
    {5, 0x34, 0x05, 0, 0},      // 4
    {6, 0x35, 0x06, 0, 0},      // 5
    {7, 0x36, 0x07, 0, 0},      // 6
    {8, 0x37, 0x08, 0, 0},      // 7
    {9, 0x38, 0x09, 0, 0},      // 8
    {10, 0x39, 0x0A, 0, 0},     // 9
    {11, 0x30, 0x0B, 0, 0},     // 0
    {12, 0xBD, 0x0C, 0, 0},     // -
    {13, 0xBB, 0x0D, 0, 0},     // =
    {14, 0x08, 0x0E, 0, 0},     // Backspace
    {15, 0x09, 0x0F, 0, 0},     // Tab
    {16, 0x51, 0x10, 0, 0},     // Q
    {17, 0x57, 0x11, 0, 0},     // W
    {18, 0x45, 0x12, 0, 0},     // E
    {19, 0x52, 0x13, 0, 0},     // R
    {20, 0x54, 0x14, 0, 0},     // T
    {21, 0x59, 0x15, 0, 0},     // Y
    {22, 0x55, 0x16, 0, 0},     // U
    {23, 0x49, 0x17, 0, 0},     // I
    {24, 0x4F, 0x18, 0, 0},     // O
    {25, 0x50, 0x19, 0, 0},     // P
    {26, 0xDB, 0x1A, 0, 0},     // [
    {27, 0xDD, 0x1B, 0, 0},     // ]
    {28, 0x0D, 0x1C, 0, 0},     // Enter
    {29, 0x11, 0x1D, 0, 0},     // left Ctrl
    {30, 0x41, 0x1E, 0, 0},     // A
    {31, 0x53, 0x1F, 0, 0},     // S
    {32, 0x44, 0x20, 0, 0},     // D
    {33, 0x46, 0x21, 0, 0},     // F
    {34, 0x47, 0x22, 0, 0},     // G
    {35, 0x48, 0x23, 0, 0},     // H
    {36, 0x4A, 0x24, 0, 0},     // J
    {37, 0x4B, 0x25, 0, 0},     // K
    {38, 0x4C, 0x26, 0, 0},     // L
    {39, 0xBA, 0x27, 0, 0},     // ;
    {40, 0xDE, 0x28, 0, 0},     // '
    {41, 0xC0, 0x29, 0, 0},     // `
    {42, 0x10, 0x2A, 0, 0},     // left Shift
    {43, 0xDC, 0x2B, 0, 0},     // backslash
    {44, 0x5A, 0x2C, 0, 0},     // Z
    {45, 0x58, 0x2D, 0, 0},     // X
    {46, 0x43, 0x2E, 0, 0},     // C
    {47, 0x56, 0x2F, 0, 0},     // V
    {48, 0x42, 0x30, 0, 0},     // B
    {49, 0x4E, 0x31, 0, 0},     // N
    {50, 0x4D, 0x32, 0, 0},     // M
    {51, 0xBC, 0x33, 0, 0},     // ,
    {52, 0xBE, 0x34, 0, 0},     // .
    {53, 0xBF, 0x35, 0, 0},     // /
    {54, 0x10, 0x36, 0, 0},     // right Shift
    {55, 0x6A, 0x37, 0, 0},     // keypad *
    {56, 0x12, 0x38, 0, 0},     // left Alt
    {57, 0x20, 0x39, 0, 0},     // Space
    {58, 0x14, 0x3A, 0, 0},     // Caps Lock
    {59, 0x70, 0x3B, 0, 0},     // F1
    {60, 0x71, 0x3C, 0, 0},     // F2
    {61, 0x72, 0x3D, 0, 0},     // F3
    {62, 0x73, 0x3E, 0, 0},     // F4
    {63, 0x74, 0x3F, 0, 0},     // F5
    {64, 0x75, 0x40, 0, 0},     // F6
    {65, 0x76, 0x41, 0, 0},     // F7
    {66, 0x77, 0x42, 0, 0},     // F8
    {67, 0x78, 0x43, 0, 0},     // F9
    {68, 0x79, 0x44, 0, 0},     // F10
    {69, 0x90, 0x45, 0, 0},     // Num Lock
    {70, 0x91, 0x46, 0, 0},     // Scroll Lock
    {71, 0x67, 0x47, 0, 0x24},  // keypad 7 / Home
    {72, 0x68, 0x48, 0, 0x26},  // keypad 8 / Up
    {73, 0x69, 0x49, 0, 0x21},  // keypad 9 / Page Up
    {74, 0x6D, 0x4A, 0, 0},     // keypad -
    {75, 0x64, 0x4B, 0, 0x25},  // keypad 4 / Left
    {76, 0x65, 0x4C, 0, 0x0C},  // keypad 5 / Clear
    {77, 0x66, 0x4D, 0, 0x27},  // keypad 6 / Right
    {78, 0x6B, 0x4E, 0, 0},     // keypad +
    {79, 0x61, 0x4F, 0, 0x23},  // keypad 1 / End
    {80, 0x62, 0x50, 0, 0x28},  // keypad 2 / Down
    {81, 0x63, 0x51, 0, 0x22},  // keypad 3 / Page Down
    {82, 0x60, 0x52, 0, 0x2D},  // keypad 0 / Insert
    {83, 0x6E, 0x53, 0, 0x2E},  // keypad . / Delete
    {86, 0xE2, 0x56, 0, 0},     // the key beside left Shift on ISO keyboards
    {87, 0x7A, 0x57, 0, 0},     // F11
    {88, 0x7B, 0x58, 0, 0},     // F12
    {96, 0x0D, 0x1C, kE0, 0},   // keypad Enter
    {97, 0x11, 0x1D, kE0, 0},   // right Ctrl
    {98, 0x6F, 0x35, kE0, 0},   // keypad /
    {99, 0x2C, 0x37, kE0, 0},   // Print Screen
    {100, 0x12, 0x38, kE0, 0},  // right Alt
    {102, 0x24, 0x47, kE0, 0},  // Home
    {103, 0x26, 0x48, kE0, 0},  // Up
    {104, 0x21, 0x49, kE0, 0},  // Page Up
    {105, 0x25, 0x4B, kE0, 0},  // Left
    {106, 0x27, 0x4D, kE0, 0},  // Right
    {107, 0x23, 0x4F, kE0, 0},  // End
    {108, 0x28, 0x50, kE0, 0},  // Down
    {109, 0x22, 0x51, kE0, 0},  // Page Down
    {110, 0x2D, 0x52, kE0, 0},  // Insert
    {111, 0x2E, 0x53, kE0, 0},  // Delete
    {113, 0xAD, 0x20, kE0, 0},  // mute
    {114, 0xAE, 0x2E, kE0, 0},  // volume down
    {115, 0xAF, 0x30, kE0, 0},  // volume up
    {119, 0x13, 0x1D, kE1, 0},  // Pause
    {124, 0xFF, 0x7D, 0, 0},    // yen
    {125, 0x5B, 0x5B, kE0, 0},  // left Windows
    {126, 0x5C, 0x5C, kE0, 0},  // right Windows
    {127, 0x5D, 0x5D, kE0, 0},  // Menu
    {163, 0xB0, 0x19, kE0, 0},  // next track
    {164, 0xB3, 0x22, kE0, 0},  // play/pause
    {165, 0xB1, 0x10, kE0, 0},  // previous track
    {166, 0xB2, 0x24, kE0, 0},  // stop
    {183, 0x7C, 0x64, 0, 0},    // F13
    {184, 0x7D, 0x65, 0, 0},    // F14
    {185, 0x7E, 0x66, 0, 0},    // F15
    {186, 0x7F, 0x67, 0, 0},    // F16
    {187, 0x80, 0x68, 0, 0},    // F17
    {188, 0x81, 0x69, 0, 0},    // F18
    {189, 0x82, 0x6A, 0, 0},    // F19
    {190, 0x83, 0x6B, 0, 0},    // F20
    {191, 0x84, 0x6C, 0, 0},    // F21
    {192, 0x85, 0x6D, 0, 0},    // F22
    {193, 0x86, 0x6E, 0, 0},    // F23
    {194, 0x87, 0x76, 0, 0},    // F24
};

const EvdevKey* Find(unsigned evdev_code) {
    for (const auto& key : kKeys) {
        if (key.evdev == evdev_code) return &key;
    }
    return nullptr;
}

// The sided code of a generic modifier, told apart by its scan code and E0 flag.
uint16_t SidedCode(const EvdevKey& key) {
    const bool e0 = (key.flags & kE0) != 0;
    switch (key.vkey) {
        case 0x10: return key.scan_code == 0x36 ? 0xA1 : 0xA0;
        case 0x11: return e0 ? 0xA3 : 0xA2;
        case 0x12: return e0 ? 0xA5 : 0xA4;
        default: return key.vkey;
    }
}

}  // namespace

std::optional<RawKeyPacket> PacketOfEvdevKey(unsigned evdev_code, bool pressed, bool num_lock_on) {
    const EvdevKey* key = Find(evdev_code);
    if (!key) return std::nullopt;
    RawKeyPacket packet;
    packet.type = RawKeyPacket::kTypeKeyboard;
    packet.message = pressed ? RawKeyPacket::kKeyDown : RawKeyPacket::kKeyUp;
    packet.vkey = (key->vkey_num_lock_off != 0 && !num_lock_on) ? key->vkey_num_lock_off : key->vkey;
    packet.scan_code = key->scan_code;
    packet.flags = key->flags | (pressed ? 0 : RawKeyPacket::kFlagBreak);
    return packet;
}

bool FollowsNumLock(unsigned evdev_code) {
    const EvdevKey* key = Find(evdev_code);
    return key && key->vkey_num_lock_off != 0;
}

bool KeyDownState::Set(unsigned evdev_code, bool down) {
    if (evdev_code >= m_down.size()) return false;
    std::lock_guard lock(m_mutex);
    const bool was_down = m_down.test(evdev_code);
    m_down.set(evdev_code, down);
    return was_down;
}

bool KeyDownState::IsKeyDown(int vkey) const {
    std::lock_guard lock(m_mutex);
    for (const auto& key : kKeys) {
        if (!m_down.test(key.evdev)) continue;
        if (key.vkey == vkey || key.vkey_num_lock_off == vkey || SidedCode(key) == vkey) return true;
    }
    return false;
}

}  // namespace corvatt
