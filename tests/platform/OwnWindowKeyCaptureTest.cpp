/*
 * Tests OwnWindowKeyCapture, which turns key events of the program's own window, given as an X key
 * code and keysym, into RawKeyPacket values for a registered callback. It also keeps its own
 * per-key down state for IsKeyDown. Packets carry the generic modifier code and the scan code, so
 * TranslateRawKey later chooses sides as it does for other raw input. It sees only its own window,
 * as SeesOtherPrograms reports.
 */
#include "platform/OwnWindowKeyCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvatt {
namespace {

constexpr unsigned kKeysymKeypadHome = 0xFF95;
constexpr unsigned kKeysymKeypad7 = 0xFFB7;
constexpr unsigned kKeysymShiftRight = 0xFFE2;
constexpr unsigned kKeysymA = 0x61;

TEST(OwnWindowKeyCaptureTest, WindowKeysBecomeRawPackets) {
    OwnWindowKeyCapture capture;
    EXPECT_FALSE(capture.SeesOtherPrograms());
    std::vector<RawKeyPacket> got;
    capture.OnWindowKey(true, 38, kKeysymA);  // before registration: nowhere to go
    // A key sent before Register is dropped, not queued: the size check below counts only the
    // cases.
    ASSERT_TRUE(capture.Register([&](const RawKeyPacket& packet) { got.push_back(packet); }));

    struct Case {
        bool pressed;
        unsigned keycode;
        unsigned keysym;
        uint16_t vkey;
        uint16_t scan_code;
        uint16_t flags;
    };
    // Key code 79 maps to scan 0x47 whichever keysym Num Lock produced; the keysym only chooses
    // between 0x24 and 0x67. Navigation Home (110) and keypad Enter (104) set E0 to tell them
    // apart from their twins.
    const Case cases[] = {
        {true, 79, kKeysymKeypadHome, 0x24, 0x47, 0},  // keypad 7, Num Lock off
        {false, 79, kKeysymKeypadHome, 0x24, 0x47, RawKeyPacket::kFlagBreak},
        {true, 79, kKeysymKeypad7, 0x67, 0x47, 0},               // keypad 7, Num Lock on
        {true, 110, 0xFF50, 0x24, 0x47, RawKeyPacket::kFlagE0},  // Home
        {true, 104, 0xFF8D, 0x0D, 0x1C, RawKeyPacket::kFlagE0},  // keypad Enter
        {true, 62, kKeysymShiftRight, 0x10, 0x36, 0},            // right Shift, generic code
    };
    for (const auto& c : cases) capture.OnWindowKey(c.pressed, c.keycode, c.keysym);
    capture.OnWindowKey(true, 3, 0);    // below the X key codes
    capture.OnWindowKey(true, 250, 0);  // a key the table does not know
    // Codes 3 and 250 produced nothing, so exactly one packet per case arrived, in order.
    ASSERT_EQ(got.size(), std::size(cases));
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].message, cases[i].pressed ? RawKeyPacket::kKeyDown : RawKeyPacket::kKeyUp) << i;
        EXPECT_EQ(got[i].vkey, cases[i].vkey) << i;
        EXPECT_EQ(got[i].scan_code, cases[i].scan_code) << i;
        EXPECT_EQ(got[i].flags, cases[i].flags) << i;
    }
}

TEST(OwnWindowKeyCaptureTest, KeyStateFollowsTheWindowKeysBySide) {
    OwnWindowKeyCapture capture;
    capture.OnWindowKey(true, 62, kKeysymShiftRight);
    // Both the sided code and the generic 0x10 read as down, while the other side does not.
    EXPECT_TRUE(capture.IsKeyDown(0xA1));
    EXPECT_TRUE(capture.IsKeyDown(0x10));
    EXPECT_FALSE(capture.IsKeyDown(0xA0));
    capture.OnWindowKey(true, 105, 0xFFE4);  // right Ctrl
    EXPECT_TRUE(capture.IsKeyDown(0xA3));
    EXPECT_FALSE(capture.IsKeyDown(0xA2));
    // A keypad key is down under either code, whatever Num Lock did meanwhile.
    capture.OnWindowKey(true, 79, kKeysymKeypad7);
    EXPECT_TRUE(capture.IsKeyDown(0x67));
    EXPECT_TRUE(capture.IsKeyDown(0x24));
    // The key is released with the Home keysym after being pressed with the keypad 7 one. The
    // state follows the physical key, so 0x67 clears anyway.
    capture.OnWindowKey(false, 79, kKeysymKeypadHome);
    EXPECT_FALSE(capture.IsKeyDown(0x67));
    capture.OnWindowKey(false, 62, kKeysymShiftRight);
    EXPECT_FALSE(capture.IsKeyDown(0xA1));
    // Releasing right Shift clears the generic 0x10 too, since no other Shift is held.
    EXPECT_FALSE(capture.IsKeyDown(0x10));
}

}  // namespace
}  // namespace corvatt
