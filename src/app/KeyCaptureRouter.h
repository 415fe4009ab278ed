#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/KeyCapture.h"
#include "platform/KeyTranslation.h"

namespace corvatt {

class Page;

// The window's key capture: the active capture (which page, which CaptureMode), the
// registration with the capture service and the process's ModifierState. The service's thread
// only posts each packet to the window as WM_INPUT, packed by value into the message's two
// parameters together with the sided modifier keys that were down when it arrived; OnInput
// translates and dispatches it on the window thread.
class KeyCaptureRouter {
public:
    // Posts WM_INPUT with these parameters to the window; any thread.
    using PostInput = std::function<bool(uintptr_t wparam, intptr_t lparam)>;

    KeyCaptureRouter(KeyCapture* capture, PostInput post);
    ~KeyCaptureRouter();
    KeyCaptureRouter(const KeyCaptureRouter&) = delete;
    KeyCaptureRouter& operator=(const KeyCaptureRouter&) = delete;

    // Replaces any active capture with one for page, and registers with the service (tried
    // twice; a failure is not reported, the capture then receives nothing). Any thread.
    void Start(Page& page, int capture_mode);
    // Discards the active capture; the registration stays. Any thread: once it returns no
    // further key is offered, though a key already being offered on the window thread finishes.
    void Stop();
    bool Active() const;
    int CaptureMode() const;
    bool SeesOtherPrograms() const;
    uint8_t ModifierState() const { return m_modifier_state; }

    // WM_INPUT on the window thread: translated and offered to the capturing page.
    void OnInput(uintptr_t wparam, intptr_t lparam);

    // A packet and the sided modifiers down with it (bit i: kSidedKeys[i]), as WM_INPUT carries them.
    struct Input {
        RawKeyPacket packet;
        uint8_t sides_down = 0;
    };
    static void Pack(const Input& input, uintptr_t& wparam, intptr_t& lparam);
    static Input Unpack(uintptr_t wparam, intptr_t lparam);
    // Left and right Shift, Ctrl, Alt and Windows keys.
    static constexpr int kSidedKeys[] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0x5B, 0x5C};
    static uint8_t SidesDown(const KeyCapture& capture);

private:
    struct Channel;

    KeyCapture* m_capture;
    std::shared_ptr<Channel> m_channel;
    mutable std::mutex m_mutex;
    Page* m_page = nullptr;  // the active capture's page; null: no active capture
    int m_capture_mode = 0;
    // Touched only on the window thread; lives as long as the window, that is the process.
    uint8_t m_modifier_state = 0;
};

}  // namespace corvatt
