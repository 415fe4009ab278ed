#pragma once

#include <bitset>
#include <mutex>
#include <optional>

#include "platform/KeyCapture.h"

namespace corvatt {

// X key codes are the evdev key codes plus this offset.
inline constexpr unsigned kXKeycodeOffset = 8;

// The raw packet a key gives, as raw keyboard input reports it: Windows virtual-key code (the
// generic Shift, Ctrl and Alt codes), scan code and E0/E1 flags. Keypad keys report the
// navigation codes without E0 when Num Lock is off. Empty for keys the table does not know.
std::optional<RawKeyPacket> PacketOfEvdevKey(unsigned evdev_code, bool pressed, bool num_lock_on);

// Whether the key belongs to the keypad keys whose code follows Num Lock.
bool FollowsNumLock(unsigned evdev_code);

// The keys that are down, by evdev code, as a capture service sees them go down and up; answers
// the asynchronous key state by virtual-key code (sided modifier codes, the generic ones, and
// a keypad key under either of its codes). Thread-safe.
class KeyDownState {
public:
    // Returns whether the key was down before.
    bool Set(unsigned evdev_code, bool down);
    bool IsKeyDown(int vkey) const;

private:
    mutable std::mutex m_mutex;
    std::bitset<256> m_down;
};

}  // namespace corvatt
