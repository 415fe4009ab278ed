#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace corvatt {

// One keyboard packet as raw input reports it: the key message, the virtual-key code (Shift,
// Ctrl and Alt as the generic codes 0x10, 0x11, 0x12), the scan code and the flags
// (1 = key released, 2 = E0 prefix, 4 = E1 prefix).
struct RawKeyPacket {
    static constexpr uint32_t kTypeMouse = 0;
    static constexpr uint32_t kTypeKeyboard = 1;
    static constexpr uint32_t kTypeHid = 2;
    static constexpr uint32_t kKeyDown = 0x0100;     // WM_KEYDOWN
    static constexpr uint32_t kKeyUp = 0x0101;       // WM_KEYUP
    static constexpr uint32_t kSysKeyDown = 0x0104;  // WM_SYSKEYDOWN
    static constexpr uint32_t kSysKeyUp = 0x0105;    // WM_SYSKEYUP
    static constexpr uint16_t kFlagBreak = 1;
    static constexpr uint16_t kFlagE0 = 2;
    static constexpr uint16_t kFlagE1 = 4;

    uint32_t type = kTypeKeyboard;
    uint32_t message = kKeyDown;
    uint16_t vkey = 0;
    uint16_t scan_code = 0;
    uint16_t flags = 0;
};

// Raw keyboard input for the whole desktop session: after Register, every key pressed or
// released goes to the sink as a packet (called on the service's own thread), and the
// asynchronous key state answers whether a key is down now.
class KeyCapture {
public:
    using PacketSink = std::function<void(const RawKeyPacket&)>;

    virtual ~KeyCapture() = default;

    // Starts delivering packets to sink; false when the registration failed.
    virtual bool Register(PacketSink sink) = 0;
    // Whether the key with this virtual-key code (0xA0 left Shift, 0xA3 right Ctrl, 0x5B the
    // left Windows key, ...) is down now.
    virtual bool IsKeyDown(int vkey) const = 0;
    // Whether keys typed into other programs are delivered too (false: only keys that reach
    // this program's own windows).
    virtual bool SeesOtherPrograms() const = 0;
};

}  // namespace corvatt
