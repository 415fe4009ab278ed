/*
 * Turns raw keyboard packets into CapturedKey records holding a virtual-key code and a United
 * States English key name, using fixed tables. TranslateRawKey first resolves the generic Shift,
 * Ctrl and Alt codes and the Windows key to a sided code. It does so with a key-down query and a
 * caller-held ModifierState byte that must be carried from one packet to the next. It then names
 * the code, remaps keypad keys reported without E0, turns an Enter carrying a prefix flag into
 * keypad Enter, and fills in the Yen key. A name comes from the code's scan code in the name table
 * unless a fixed name replaces it.
 */
#include "platform/KeyTranslation.h"

namespace corvatt {

namespace {

// Marks E0 keys in the name table: 0x1C is "Enter" and 0x11C is "Num Enter".
constexpr unsigned kExtendedBit = 0x100;

struct ScanName {
    uint16_t scan_code;  // with kExtendedBit for the E0 keys
    const char* name;
};

// The English (United States) key names by scan code.
constexpr ScanName kKeyNames[] = {
    {0x01, "Esc"},
    {0x02, "1"},
    {0x03, "2"},
    {0x04, "3"},
    {0x05, "4"},
    {0x06, "5"},
    {0x07, "6"},
    {0x08, "7"},
    {0x09, "8"},
    {0x0A, "9"},
    {0x0B, "0"},
    {0x0C, "-"},
    {0x0D, "="},
    {0x0E, "Backspace"},
    {0x0F, "Tab"},
    {0x10, "Q"},
    {0x11, "W"},
    {0x12, "E"},
    {0x13, "R"},
    {0x14, "T"},
    {0x15, "Y"},
    {0x16, "U"},
    {0x17, "I"},
    {0x18, "O"},
    {0x19, "P"},
    {0x1A, "["},
    {0x1B, "]"},
    {0x1C, "Enter"},
    {0x1D, "Ctrl"},
    {0x1E, "A"},
    {0x1F, "S"},
    {0x20, "D"},
    {0x21, "F"},
    {0x22, "G"},
    {0x23, "H"},
    {0x24, "J"},
    {0x25, "K"},
    {0x26, "L"},
    {0x27, ";"},
    {0x28, "'"},
    {0x29, "`"},
    {0x2A, "Shift"},
    {0x2B, "\\"},
    {0x2C, "Z"},
    {0x2D, "X"},
    {0x2E, "C"},
    {0x2F, "V"},
    {0x30, "B"},
    {0x31, "N"},
    {0x32, "M"},
    {0x33, ","},
    {0x34, "."},
    {0x35, "/"},
    {0x36, "Right Shift"},
    {0x37, "Num *"},
    {0x38, "Alt"},
    {0x39, "Space"},
    {0x3A, "Caps Lock"},
    {0x3B, "F1"},
    {0x3C, "F2"},
    {0x3D, "F3"},
    {0x3E, "F4"},
    {0x3F, "F5"},
    {0x40, "F6"},
    {0x41, "F7"},
    {0x42, "F8"},
    {0x43, "F9"},
    {0x44, "F10"},
    {0x45, "Pause"},
    {0x46, "Scroll Lock"},
    {0x47, "Num 7"},
    {0x48, "Num 8"},
    {0x49, "Num 9"},
    {0x4A, "Num -"},
    {0x4B, "Num 4"},
    {0x4C, "Num 5"},
    {0x4D, "Num 6"},
    {0x4E, "Num +"},
    {0x4F, "Num 1"},
    {0x50, "Num 2"},
    {0x51, "Num 3"},
    {0x52, "Num 0"},
    {0x53, "Num Del"},
    {0x54, "Sys Req"},
    {0x56, "\\"},
    {0x57, "F11"},
    {0x58, "F12"},
    {0x64, "F13"},
    {0x65, "F14"},
    {0x66, "F15"},
    {0x67, "F16"},
    {0x68, "F17"},
    {0x69, "F18"},
    {0x6A, "F19"},
    {0x6B, "F20"},
    {0x6C, "F21"},
    {0x6D, "F22"},
    {0x6E, "F23"},
    {0x76, "F24"},
    {kExtendedBit | 0x1C, "Num Enter"},
    {kExtendedBit | 0x1D, "Right Ctrl"},
    {kExtendedBit | 0x35, "Num /"},
    {kExtendedBit | 0x37, "Prnt Scrn"},
    {kExtendedBit | 0x38, "Right Alt"},
    {kExtendedBit | 0x45, "Num Lock"},
    {kExtendedBit | 0x46, "Break"},
    {kExtendedBit | 0x47, "Home"},
    {kExtendedBit | 0x48, "Up"},
    {kExtendedBit | 0x49, "Page Up"},
    {kExtendedBit | 0x4B, "Left"},
    {kExtendedBit | 0x4D, "Right"},
    {kExtendedBit | 0x4F, "End"},
    {kExtendedBit | 0x50, "Down"},
    {kExtendedBit | 0x51, "Page Down"},
    {kExtendedBit | 0x52, "Insert"},
    {kExtendedBit | 0x53, "Delete"},
    {kExtendedBit | 0x54, "<00>"},
    {kExtendedBit | 0x56, "Help"},
    {kExtendedBit | 0x5B, "Left Windows"},
    {kExtendedBit | 0x5C, "Right Windows"},
    {kExtendedBit | 0x5D, "Application"},
};

// Several codes share one scan code here (both sided Ctrl codes, keypad digits and navigation
// keys). The side or prefix is therefore not recoverable from this table; NameOfVirtualKey adds
// the extended bit where needed.
struct VirtualKeyScan {
    uint16_t vkey;
    uint16_t scan_code;
};

// Virtual-key code to scan code in the United States layout (E0 keys without the prefix).
constexpr VirtualKeyScan kScanCodes[] = {
    {0x08, 0x0E}, {0x09, 0x0F}, {0x0C, 0x4C}, {0x0D, 0x1C}, {0x10, 0x2A}, {0x11, 0x1D}, {0x12, 0x38}, {0x13, 0x45},
    {0x14, 0x3A}, {0x1B, 0x01}, {0x20, 0x39}, {0x21, 0x49}, {0x22, 0x51}, {0x23, 0x4F}, {0x24, 0x47}, {0x25, 0x4B},
    {0x26, 0x48}, {0x27, 0x4D}, {0x28, 0x50}, {0x2C, 0x54}, {0x2D, 0x52}, {0x2E, 0x53}, {0x30, 0x0B}, {0x31, 0x02},
    {0x32, 0x03}, {0x33, 0x04}, {0x34, 0x05}, {0x35, 0x06}, {0x36, 0x07}, {0x37, 0x08}, {0x38, 0x09}, {0x39, 0x0A},
    {0x41, 0x1E}, {0x42, 0x30}, {0x43, 0x2E}, {0x44, 0x20}, {0x45, 0x12}, {0x46, 0x21}, {0x47, 0x22}, {0x48, 0x23},
    {0x49, 0x17}, {0x4A, 0x24}, {0x4B, 0x25}, {0x4C, 0x26}, {0x4D, 0x32}, {0x4E, 0x31}, {0x4F, 0x18}, {0x50, 0x19},
    {0x51, 0x10}, {0x52, 0x13}, {0x53, 0x1F}, {0x54, 0x14}, {0x55, 0x16}, {0x56, 0x2F}, {0x57, 0x11}, {0x58, 0x2D},
    {0x59, 0x15}, {0x5A, 0x2C}, {0x5B, 0x5B}, {0x5C, 0x5C}, {0x5D, 0x5D}, {0x60, 0x52}, {0x61, 0x4F}, {0x62, 0x50},
    {0x63, 0x51}, {0x64, 0x4B}, {0x65, 0x4C}, {0x66, 0x4D}, {0x67, 0x47}, {0x68, 0x48}, {0x69, 0x49}, {0x6A, 0x37},
    {0x6B, 0x4E}, {0x6D, 0x4A}, {0x6E, 0x53}, {0x6F, 0x35}, {0x70, 0x3B}, {0x71, 0x3C}, {0x72, 0x3D}, {0x73, 0x3E},
    {0x74, 0x3F}, {0x75, 0x40}, {0x76, 0x41}, {0x77, 0x42}, {0x78, 0x43}, {0x79, 0x44}, {0x7A, 0x57}, {0x7B, 0x58},
    {0x7C, 0x64}, {0x7D, 0x65}, {0x7E, 0x66}, {0x7F, 0x67}, {0x80, 0x68}, {0x81, 0x69}, {0x82, 0x6A}, {0x83, 0x6B},
    {0x84, 0x6C}, {0x85, 0x6D}, {0x86, 0x6E}, {0x87, 0x76}, {0x90, 0x45}, {0x91, 0x46}, {0xA0, 0x2A}, {0xA1, 0x36},
    {0xA2, 0x1D}, {0xA3, 0x1D}, {0xA4, 0x38}, {0xA5, 0x38}, {0xBA, 0x27}, {0xBB, 0x0D}, {0xBC, 0x33}, {0xBD, 0x0C},
    {0xBE, 0x34}, {0xBF, 0x35}, {0xC0, 0x29}, {0xDB, 0x1A}, {0xDC, 0x2B}, {0xDD, 0x1B}, {0xDE, 0x28}, {0xE2, 0x56},
};

// Names that replace the looked-up ones.
struct FixedName {
    uint16_t vkey;
    const char* name;
};
// These are checked before the scan-code lookup. For example, 0xA3 becomes "RCtrl" instead of the
// "Ctrl" its scan code 0x1D would give.
constexpr FixedName kFixedNames[] = {
    {0xA0, "Shift"},       {0xA1, "RShift"},       {0xA2, "Ctrl"},    {0xA3, "RCtrl"},
    {0xA4, "Alt"},         {0xA5, "RAlt"},         {0x5B, "Windows"}, {0x5C, "RWindows"},
    {0x5D, "Application"}, {0x2C, "Print Screen"}, {0x13, "Pause"},   {0x90, "Num Lock"},
};

struct CodeChange {
    uint16_t from;
    uint16_t to;
};
// Keypad keys pressed with Num Lock off report the navigation codes without the E0 prefix.
constexpr CodeChange kKeypadCodes[] = {
    {0x24, 0x67}, {0x26, 0x68}, {0x21, 0x69}, {0x25, 0x64}, {0x0C, 0x65}, {0x27, 0x66},
    {0x23, 0x61}, {0x28, 0x62}, {0x22, 0x63}, {0x2D, 0x60}, {0x2E, 0x6E},
};

constexpr uint16_t kVkShift = 0x10;
constexpr uint16_t kVkControl = 0x11;
constexpr uint16_t kVkMenu = 0x12;
constexpr uint16_t kVkLeftWindows = 0x5B;
constexpr uint16_t kVkRightWindows = 0x5C;
constexpr uint16_t kVkReturn = 0x0D;
constexpr uint16_t kVkKeypadEnter = 0x6C;
constexpr uint16_t kVkUnmapped = 0xFF;
constexpr uint16_t kScanYen = 0x7D;
constexpr uint16_t kVkYen = 0x89;
constexpr const char* kYenName = "\xEF\xBF\xA5";  // U+FFE5

// A generic modifier, its two sided codes and their ModifierState bits.
struct SidedModifier {
    uint16_t generic;
    uint16_t left;
    uint8_t left_bit;
    uint16_t right;
    uint8_t right_bit;
};
// The Windows key is handled apart in the resolvers because its generic code is the same as its
// left code.
constexpr SidedModifier kSidedModifiers[] = {
    {kVkShift, 0xA0, modifier_bits::kLeftShift, 0xA1, modifier_bits::kRightShift},
    {kVkControl, 0xA2, modifier_bits::kLeftCtrl, 0xA3, modifier_bits::kRightCtrl},
    {kVkMenu, 0xA4, modifier_bits::kLeftAlt, 0xA5, modifier_bits::kRightAlt},
};

// The ModifierState bit of a sided code (0xA0..0xA5, 0x5C), 0 for any other code.
uint8_t BitOfSidedCode(uint32_t code) {
    // Both Windows codes share one bit. The left code is handled by the callers before they reach
    // this function.
    if (code == kVkRightWindows) return modifier_bits::kWindows;
    for (const auto& modifier : kSidedModifiers) {
        if (code == modifier.left) return modifier.left_bit;
        if (code == modifier.right) return modifier.right_bit;
    }
    return 0;
}

// When both sides are down, left is preferred. When neither reports down, the generic code stays
// and no bit is set. For example, vkey 0x11 with only right Ctrl down gives 0xA3 and adds
// kRightCtrl to the state.
uint32_t ResolvePressedSide(uint32_t code, const std::function<bool(int)>& key_down, uint8_t& state) {
    for (const auto& modifier : kSidedModifiers) {
        if (code != modifier.generic) continue;
        if (key_down(modifier.left)) {
            state |= modifier.left_bit;
            return modifier.left;
        }
        if (key_down(modifier.right)) {
            state |= modifier.right_bit;
            return modifier.right;
        }
        return code;
    }
    if (code == kVkLeftWindows) {
        state |= modifier_bits::kWindows;
        // The Windows bit is set in any case, and 0x5B becomes 0x5C only when left is up and right
        // is down.
        if (!key_down(kVkLeftWindows) && key_down(kVkRightWindows)) return kVkRightWindows;
        return code;
    }
    state |= BitOfSidedCode(code);
    return code;
}

// On release the key is already up, so the held state bit decides the side. With both Shift keys
// held, releasing one while left stays down gives 0xA1 and clears only the right bit. With no bits
// held, right is assumed.
uint32_t ResolveReleasedSide(uint32_t code, const std::function<bool(int)>& key_down, uint8_t& state) {
    for (const auto& modifier : kSidedModifiers) {
        if (code != modifier.generic) continue;
        if ((state & modifier.left_bit) && !key_down(modifier.left)) {
            state &= static_cast<uint8_t>(~modifier.left_bit);
            return modifier.left;
        }
        state &= static_cast<uint8_t>(~modifier.right_bit);
        return modifier.right;
    }
    if (code == kVkLeftWindows) {
        const bool left = (state & modifier_bits::kWindows) && !key_down(kVkLeftWindows);
        state &= static_cast<uint8_t>(~modifier_bits::kWindows);
        return left ? kVkLeftWindows : kVkRightWindows;
    }
    state &= static_cast<uint8_t>(~BitOfSidedCode(code));
    return code;
}

// Navigation keys share scan codes with keypad keys, so the extended bit picks the navigation
// name: 0x24 gives scan 0x47, then 0x147, then "Home" rather than "Num 7".
bool IsNavigationKey(uint32_t code) { return (code >= 0x21 && code <= 0x28) || code == 0x2D || code == 0x2E; }

std::string NameOfVirtualKey(uint32_t code) {
    for (const auto& fixed : kFixedNames) {
        if (code == fixed.vkey) return fixed.name;
    }
    unsigned scan_code = ScanCodeOfVirtualKey(code);
    // Codes with no scan code and no fixed name get an empty name.
    if (scan_code == 0) return {};
    if (IsNavigationKey(code)) scan_code |= kExtendedBit;
    return KeyNameOfScanCode(scan_code);
}

}  // namespace

// Unknown codes give 0, and no entry in the table has scan code 0.
unsigned ScanCodeOfVirtualKey(uint32_t vkey) {
    for (const auto& entry : kScanCodes) {
        if (entry.vkey == vkey) return entry.scan_code;
    }
    return 0;
}

// The match must be exact, including the extended bit. An unknown code gives an empty name.
std::string KeyNameOfScanCode(unsigned scan_code_with_extended_bit) {
    for (const auto& entry : kKeyNames) {
        if (entry.scan_code == scan_code_with_extended_bit) return entry.name;
    }
    return {};
}

CapturedKey TranslateRawKey(const RawKeyPacket& packet, const std::function<bool(int)>& key_down,
                            uint8_t& modifier_state) {
    CapturedKey key;
    // Non-keyboard packets return a default CapturedKey, and the modifier state is left unchanged.
    if (packet.type != RawKeyPacket::kTypeKeyboard) return key;

    const bool released = packet.message == RawKeyPacket::kKeyUp || packet.message == RawKeyPacket::kSysKeyUp;
    const bool pressed = packet.message == RawKeyPacket::kKeyDown || packet.message == RawKeyPacket::kSysKeyDown;
    uint32_t code = packet.vkey;
    // Messages other than the four key messages skip side resolution, so the state is unchanged
    // and the key is reported as pressed.
    if (pressed) {
        code = ResolvePressedSide(code, key_down, modifier_state);
    } else if (released) {
        code = ResolveReleasedSide(code, key_down, modifier_state);
    }

    // The name is taken before the keypad remap, so a keypad 7 with Num Lock off gets code 0x67
    // but keeps the name "Home".
    std::string name = NameOfVirtualKey(code);
    // Below kFlagE0 means neither E0 nor E1 is set, only the break bit at most. Only those packets
    // are keypad keys; the same codes sent with E0 are the real navigation keys and stay as they
    // are.
    if (packet.flags < RawKeyPacket::kFlagE0) {
        for (const auto& keypad : kKeypadCodes) {
            if (code == keypad.from) {
                code = keypad.to;
                break;
            }
        }
    } else if (code == kVkReturn) {
        code = kVkKeypadEnter;
        name = "Num Enter";
    }
    // Only a packet whose code is unmapped and whose scan code is kScanYen is changed; the name
    // then comes from kYenName.
    if (code == kVkUnmapped && packet.scan_code == kScanYen) {
        code = kVkYen;
        name = kYenName;
    }

    key.kind = CapturedKey::kKindKeyboard;
    key.direction = released ? CapturedKey::kReleased : CapturedKey::kPressed;
    key.code = code;
    key.name = std::move(name);
    return key;
}

}  // namespace corvatt
