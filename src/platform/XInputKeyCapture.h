#pragma once

#include <memory>
#include <string>

#include "platform/KeyCapture.h"

namespace corvatt {

// Raw keyboard input of the whole X session: XInput 2 raw key events on the root window, read
// on a connection and a thread of the service's own, so keys typed into any program arrive
// without a grab. The thread starts with the first registration and ends with the object.
class XInputKeyCapture : public KeyCapture {
public:
    // Connects to the display (empty: $DISPLAY); null when there is no X server or it lacks
    // XInput 2. An X server inside a Wayland session only reports the keys its own windows get:
    // sees_other_programs is false there.
    static std::unique_ptr<XInputKeyCapture> Open(const std::string& display_name = {},
                                                  bool sees_other_programs = true);
    ~XInputKeyCapture() override;
    XInputKeyCapture(const XInputKeyCapture&) = delete;
    XInputKeyCapture& operator=(const XInputKeyCapture&) = delete;

    bool Register(PacketSink sink) override;
    bool IsKeyDown(int vkey) const override;
    bool SeesOtherPrograms() const override;

private:
    struct Impl;
    explicit XInputKeyCapture(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace corvatt
