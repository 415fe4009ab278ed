#pragma once

#include <mutex>

#include "platform/EvdevKeyMap.h"
#include "platform/KeyCapture.h"

namespace corvatt {

// Key capture where the session's raw input cannot be read (Wayland, no X server): the view
// hands over the keys that reach the program's own windows, so keys typed into other programs
// are not seen.
class OwnWindowKeyCapture : public KeyCapture {
public:
    bool Register(PacketSink sink) override;
    bool IsKeyDown(int vkey) const override { return m_keys.IsKeyDown(vkey); }
    bool SeesOtherPrograms() const override { return false; }

    // A key went down or up in one of the program's windows: its X key code (evdev code + 8, as
    // both X11 and Wayland give it) and its key symbol (which tells whether Num Lock turned a
    // keypad key into a digit). Auto-repeated presses are passed on as further presses.
    void OnWindowKey(bool pressed, unsigned x_keycode, unsigned keysym);

private:
    std::mutex m_mutex;
    PacketSink m_sink;
    KeyDownState m_keys;
};

}  // namespace corvatt
