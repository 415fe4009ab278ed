#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/KeyCapture.h"

namespace corvatt {

// What a capture is for: recording a macro, the button page's key field, the event editor's
// key field.
inline constexpr int kCaptureRecording = 1;
inline constexpr int kCaptureButtonKey = 10;
inline constexpr int kCaptureEditorKey = 12;

// A translated key: kind 2 (keyboard), direction 0 pressed / 1 released, the virtual-key code
// after the side and keypad corrections, and its display name (empty: ignore the input).
struct CapturedKey {
    static constexpr int kKindKeyboard = 2;
    static constexpr int kPressed = 0;
    static constexpr int kReleased = 1;

    int kind = 0;
    int direction = kPressed;
    uint32_t code = 0;
    std::string name;
};

// Which side's modifier went down (the process-wide ModifierState bits).
namespace modifier_bits {
inline constexpr uint8_t kLeftCtrl = 0x01;
inline constexpr uint8_t kLeftShift = 0x02;
inline constexpr uint8_t kLeftAlt = 0x04;
inline constexpr uint8_t kWindows = 0x08;
inline constexpr uint8_t kRightCtrl = 0x10;
inline constexpr uint8_t kRightShift = 0x20;
inline constexpr uint8_t kRightAlt = 0x40;
}  // namespace modifier_bits

// Turns a raw packet into a captured key. key_down answers the asynchronous key state of a
// virtual-key code; modifier_state is the ModifierState bit set, updated in place.
CapturedKey TranslateRawKey(const RawKeyPacket& packet, const std::function<bool(int)>& key_down,
                            uint8_t& modifier_state);

// The English name of a key as the system gives it for (scan code | 0x100 when extended),
// empty when the key has none.
std::string KeyNameOfScanCode(unsigned scan_code_with_extended_bit);
// The scan code of a virtual-key code in the United States layout (without the E0 prefix), 0
// when the key has none.
unsigned ScanCodeOfVirtualKey(uint32_t vkey);

}  // namespace corvatt
