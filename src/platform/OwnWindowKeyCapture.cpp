#include "platform/OwnWindowKeyCapture.h"

namespace corvatt {

namespace {
// Keypad digits and the decimal point (XK_KP_0..XK_KP_9, XK_KP_Decimal): Num Lock is on.
constexpr unsigned kKeysymKeypadDecimal = 0xFFAE;
constexpr unsigned kKeysymKeypad0 = 0xFFB0;
constexpr unsigned kKeysymKeypad9 = 0xFFB9;
}  // namespace

bool OwnWindowKeyCapture::Register(PacketSink sink) {
    std::lock_guard lock(m_mutex);
    m_sink = std::move(sink);
    return true;
}

void OwnWindowKeyCapture::OnWindowKey(bool pressed, unsigned x_keycode, unsigned keysym) {
    if (x_keycode < kXKeycodeOffset) return;
    const unsigned evdev = x_keycode - kXKeycodeOffset;
    m_keys.Set(evdev, pressed);
    const bool num_lock = keysym == kKeysymKeypadDecimal || (keysym >= kKeysymKeypad0 && keysym <= kKeysymKeypad9);
    const std::optional<RawKeyPacket> packet = PacketOfEvdevKey(evdev, pressed, num_lock);
    if (!packet) return;
    std::lock_guard lock(m_mutex);
    if (m_sink) m_sink(*packet);
}

}  // namespace corvatt
