/*
 * Tests TranslateRawKey, which turns a raw keyboard packet into a CapturedKey with a code, a
 * display name and a direction. It also keeps a small set of modifier bits across calls. Each case
 * gives the packet, the keys the asynchronous-state callback reports as down, and the modifier
 * bits before and after. That way both side choices are traced: those made from held keys and
 * those made from remembered bits. Packets other than keyboard ones must leave the bits alone.
 */
#include "platform/KeyTranslation.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>

namespace corvatt {
namespace {

using modifier_bits::kLeftAlt;
using modifier_bits::kLeftShift;
using modifier_bits::kRightCtrl;
using modifier_bits::kRightShift;
using modifier_bits::kWindows;

// Short aliases keep each case's fields readable in the table below.
constexpr uint32_t kDown = RawKeyPacket::kKeyDown;
constexpr uint32_t kUp = RawKeyPacket::kKeyUp;
constexpr uint16_t kBreak = RawKeyPacket::kFlagBreak;
constexpr uint16_t kE0 = RawKeyPacket::kFlagE0;
constexpr uint16_t kE1 = RawKeyPacket::kFlagE1;
constexpr int kPressed = CapturedKey::kPressed;
constexpr int kReleased = CapturedKey::kReleased;

// keys_down is the only input to the key-state callback; state_before and state_after bracket the
// modifier byte that TranslateRawKey updates in place.
struct Case {
    const char* what;
    uint32_t message;
    uint16_t vkey;
    uint16_t scan_code;
    uint16_t flags;
    std::initializer_list<int> keys_down;  // the asynchronous key state
    uint8_t state_before;
    uint32_t code;
    const char* name;
    int direction;
    uint8_t state_after;
};

TEST(TranslateRawKeyTest, CorrectsSidesKeypadAndNames) {
    // On a press, a generic modifier takes its side from the callback: Shift with 0xA0 held
    // reports 0xA0 and sets kLeftShift, and with neither side held it stays 0x10 with no bit
    // changed. On a release, only the released side's bit is cleared. A sided code given directly
    // sets or clears its bit even when the callback reports it up. Windows shares one bit for both
    // sides, and a Windows release without that bit reports 0x5C. Without E0 a navigation code
    // becomes its keypad code (0x24 to 0x67) but keeps the navigation name.
    const Case cases[] = {
        // Sides of the generic modifiers, remembered in the modifier state.
        {"left Shift down", kDown, 0x10, 0x2A, 0, {0xA0}, 0, 0xA0, "Shift", kPressed, kLeftShift},
        {"left Shift up", kUp, 0x10, 0x2A, kBreak, {}, kLeftShift, 0xA0, "Shift", kReleased, 0},
        {"right Shift down", kDown, 0x10, 0x36, 0, {0xA1}, 0, 0xA1, "RShift", kPressed, kRightShift},
        {"right Shift up", kUp, 0x10, 0x36, kBreak, {}, kRightShift, 0xA1, "RShift", kReleased, 0},
        {"right Shift up, left held",
         kUp,
         0x10,
         0x36,
         kBreak,
         {0xA0},
         kLeftShift | kRightShift,
         0xA1,
         "RShift",
         kReleased,
         kLeftShift},
        {"Shift down, neither side down any more", kDown, 0x10, 0x2A, 0, {}, 0, 0x10, "Shift", kPressed, 0},
        {"right Ctrl down", kDown, 0x11, 0x1D, kE0, {0xA3}, 0, 0xA3, "RCtrl", kPressed, kRightCtrl},
        {"right Ctrl up", kUp, 0x11, 0x1D, kE0 | kBreak, {}, kRightCtrl, 0xA3, "RCtrl", kReleased, 0},
        {"left Alt as a system key",
         RawKeyPacket::kSysKeyDown,
         0x12,
         0x38,
         0,
         {0xA4},
         0,
         0xA4,
         "Alt",
         kPressed,
         kLeftAlt},
        {"left Alt up as a system key",
         RawKeyPacket::kSysKeyUp,
         0x12,
         0x38,
         kBreak,
         {},
         kLeftAlt,
         0xA4,
         "Alt",
         kReleased,
         0},
        {"left Windows down", kDown, 0x5B, 0x5B, kE0, {0x5B}, 0, 0x5B, "Windows", kPressed, kWindows},
        {"Windows down, only the right one held",
         kDown,
         0x5B,
         0x5C,
         kE0,
         {0x5C},
         0,
         0x5C,
         "RWindows",
         kPressed,
         kWindows},
        {"left Windows up", kUp, 0x5B, 0x5B, kE0 | kBreak, {}, kWindows, 0x5B, "Windows", kReleased, 0},
        {"Windows up without the bit", kUp, 0x5B, 0x5B, kE0 | kBreak, {}, 0, 0x5C, "RWindows", kReleased, 0},
        {"sided code as such sets its bit", kDown, 0xA1, 0x36, 0, {}, 0, 0xA1, "RShift", kPressed, kRightShift},
        {"sided code as such clears its bit", kUp, 0xA1, 0x36, kBreak, {}, kRightShift, 0xA1, "RShift", kReleased, 0},
        {"other message: pressed, no side", 0x0102, 0x10, 0x2A, 0, {0xA0}, 0, 0x10, "Shift", kPressed, 0},
        // Keypad with Num Lock off, and the navigation block.
        {"keypad 7, Num Lock off", kDown, 0x24, 0x47, 0, {}, 0, 0x67, "Home", kPressed, 0},
        {"keypad 7 up, Num Lock off", kUp, 0x24, 0x47, kBreak, {}, 0, 0x67, "Home", kReleased, 0},
        {"Home of the navigation block", kDown, 0x24, 0x47, kE0, {}, 0, 0x24, "Home", kPressed, 0},
        {"Home up, navigation block", kUp, 0x24, 0x47, kE0 | kBreak, {}, 0, 0x24, "Home", kReleased, 0},
        {"keypad 5, Num Lock off", kDown, 0x0C, 0x4C, 0, {}, 0, 0x65, "Num 5", kPressed, 0},
        {"keypad Del, Num Lock off", kDown, 0x2E, 0x53, 0, {}, 0, 0x6E, "Delete", kPressed, 0},
        {"keypad 3, Num Lock off", kDown, 0x22, 0x51, 0, {}, 0, 0x63, "Page Down", kPressed, 0},
        {"Insert of the navigation block", kDown, 0x2D, 0x52, kE0, {}, 0, 0x2D, "Insert", kPressed, 0},
        {"Up arrow", kDown, 0x26, 0x48, kE0, {}, 0, 0x26, "Up", kPressed, 0},
        {"keypad 7, Num Lock on", kDown, 0x67, 0x47, 0, {}, 0, 0x67, "Num 7", kPressed, 0},
        {"keypad Enter", kDown, 0x0D, 0x1C, kE0, {}, 0, 0x6C, "Num Enter", kPressed, 0},
        {"keypad Enter up", kUp, 0x0D, 0x1C, kE0 | kBreak, {}, 0, 0x6C, "Num Enter", kReleased, 0},
        {"main Enter", kDown, 0x0D, 0x1C, 0, {}, 0, 0x0D, "Enter", kPressed, 0},
        {"keypad /", kDown, 0x6F, 0x35, kE0, {}, 0, 0x6F, "/", kPressed, 0},
        {"keypad *", kDown, 0x6A, 0x37, 0, {}, 0, 0x6A, "Num *", kPressed, 0},
        // Fixed names and plain keys.
        {"Pause", kDown, 0x13, 0x1D, kE1, {}, 0, 0x13, "Pause", kPressed, 0},
        {"Print Screen", kDown, 0x2C, 0x37, kE0, {}, 0, 0x2C, "Print Screen", kPressed, 0},
        {"Num Lock", kDown, 0x90, 0x45, 0, {}, 0, 0x90, "Num Lock", kPressed, 0},
        {"Menu key", kDown, 0x5D, 0x5D, kE0, {}, 0, 0x5D, "Application", kPressed, 0},
        {"letter", kDown, 0x41, 0x1E, 0, {}, 0, 0x41, "A", kPressed, 0},
        {"semicolon", kDown, 0xBA, 0x27, 0, {}, 0, 0xBA, ";", kPressed, 0},
        {"F12", kDown, 0x7B, 0x58, 0, {}, 0, 0x7B, "F12", kPressed, 0},
        {"Esc", kDown, 0x1B, 0x01, 0, {}, 0, 0x1B, "Esc", kPressed, 0},
        {"yen", kDown, 0xFF, 0x7D, 0, {}, 0, 0x89, "\xEF\xBF\xA5", kPressed, 0},
        // Keys without a name are left for the caller to ignore.
        {"unmapped key", kDown, 0xFF, 0x73, 0, {}, 0, 0xFF, "", kPressed, 0},
        {"volume mute", kDown, 0xAD, 0x20, kE0, {}, 0, 0xAD, "", kPressed, 0},
    };
    for (const auto& c : cases) {
        // The set is what the callback answers from; any code not listed reads as up.
        const std::set<int> down(c.keys_down);
        // This is a fresh copy per case, because TranslateRawKey writes the modifier bits back
        // through this reference.
        uint8_t state = c.state_before;
        // The packet is built by aggregate initialisation: kind first, then the case's message,
        // virtual key, scan code and flags.
        const CapturedKey key = TranslateRawKey(
            {RawKeyPacket::kTypeKeyboard, c.message, c.vkey, c.scan_code, c.flags},
            [&](int vkey) { return down.count(vkey) != 0; }, state);
        EXPECT_EQ(key.kind, CapturedKey::kKindKeyboard) << c.what;
        EXPECT_EQ(key.code, c.code) << c.what;
        // The empty name of unmapped keys (0xFF with scan 0x73, volume mute) is checked too, while
        // code still carries the virtual key.
        EXPECT_EQ(key.name, c.name) << c.what;
        EXPECT_EQ(key.direction, c.direction) << c.what;
        // This catches missing updates and stray ones alike, such as the "other message" case,
        // which counts as pressed yet must not set a bit.
        EXPECT_EQ(state, c.state_after) << c.what;
    }
}

TEST(TranslateRawKeyTest, PacketsOtherThanKeyboardGiveNothing) {
    // Mouse and HID packets carry Shift-release fields here. kLeftShift starts set, so a wrongly
    // applied release would show as a cleared bit.
    for (uint32_t type : {RawKeyPacket::kTypeMouse, RawKeyPacket::kTypeHid}) {
        uint8_t state = kLeftShift;
        const CapturedKey key = TranslateRawKey(
            {type, kUp, 0x10, 0x2A, kBreak}, [](int) { return false; }, state);
        EXPECT_EQ(key.kind, 0);
        EXPECT_TRUE(key.name.empty());
        EXPECT_EQ(state, kLeftShift) << "a mouse packet must not touch the modifier state";
    }
}

}  // namespace
}  // namespace corvatt
