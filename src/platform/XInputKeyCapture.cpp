#include "platform/XInputKeyCapture.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/EvdevKeyMap.h"
#include "platform/Log.h"
#include "platform/UniqueFd.h"

namespace corvatt {

struct XInputKeyCapture::Impl {
    Display* display = nullptr;
    int xi_opcode = 0;
    bool sees_other_programs = true;
    unsigned num_lock_mask = 0;
    UniqueFd wake_read;
    UniqueFd wake_write;
    std::mutex register_mutex;
    std::thread thread;
    std::mutex sink_mutex;
    PacketSink sink;
    KeyDownState keys;

    // The server repeats held keys itself but reports no raw events for the repeats, so the
    // last key pressed is repeated here as the keyboard's own typematic would, at the server's
    // delay and rate and only for keys it repeats. Off once the server is seen reporting repeats.
    using Clock = std::chrono::steady_clock;
    bool server_repeats = false;
    unsigned repeat_key = 0;  // evdev code; 0: none
    Clock::time_point next_repeat;
    unsigned repeat_delay_ms = 660;
    unsigned repeat_interval_ms = 40;

    ~Impl() {
        if (thread.joinable()) {
            const char stop = 1;
            if (::write(wake_write.Get(), &stop, 1) != 1) Log::Diag("key capture: could not wake its thread");
            thread.join();
        }
        if (display) XCloseDisplay(display);
    }

    bool NumLockOn() {
        XkbStateRec state{};
        if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return true;
        return (state.locked_mods & num_lock_mask) != 0;
    }

    // The keys already held when the capture starts.
    void ReadHeldKeys() {
        char keymap[32] = {};
        XQueryKeymap(display, keymap);
        for (unsigned keycode = kXKeycodeOffset; keycode < 256; ++keycode) {
            if (keymap[keycode / 8] & (1 << (keycode % 8))) keys.Set(keycode - kXKeycodeOffset, true);
        }
    }

    bool Repeats(unsigned keycode) {
        XKeyboardState state{};
        XGetKeyboardControl(display, &state);
        return state.global_auto_repeat == AutoRepeatModeOn && (state.auto_repeats[keycode / 8] & (1 << (keycode % 8)));
    }

    void Deliver(unsigned evdev, bool pressed) {
        const bool num_lock = FollowsNumLock(evdev) ? NumLockOn() : true;
        const std::optional<RawKeyPacket> packet = PacketOfEvdevKey(evdev, pressed, num_lock);
        if (!packet) return;
        std::lock_guard lock(sink_mutex);
        if (sink) sink(*packet);
    }

    void OnRawKey(const XIRawEvent& raw, bool pressed) {
        if (raw.detail < static_cast<int>(kXKeycodeOffset) || raw.detail > 255) return;
        const auto keycode = static_cast<unsigned>(raw.detail);
        const unsigned evdev = keycode - kXKeycodeOffset;
        if (pressed && (raw.flags & XIKeyRepeat)) server_repeats = true;
        // Raw events are what the device sent, and an XTEST client may let go of a key that is
        // already up (xdotool does, for a modifier named to it): no key went up.
        if (!keys.Set(evdev, pressed) && !pressed) return;
        if (pressed && !server_repeats && Repeats(keycode)) {
            repeat_key = evdev;
            next_repeat = Clock::now() + std::chrono::milliseconds(repeat_delay_ms);
        } else if (pressed || evdev == repeat_key) {
            repeat_key = 0;
        }
        Deliver(evdev, pressed);
    }

    // Milliseconds until the next repeat is due (-1: none), after sending those that are due.
    int RepeatDue() {
        if (repeat_key == 0 || server_repeats) return -1;
        const Clock::time_point now = Clock::now();
        if (now >= next_repeat) {
            Deliver(repeat_key, true);
            next_repeat = std::max(next_repeat + std::chrono::milliseconds(repeat_interval_ms), now);
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next_repeat - now).count();
        return static_cast<int>(std::max<long long>(wait, 0));
    }

    void Run() {
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake_read.Get(), POLLIN, 0}};
        for (;;) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                XGenericEventCookie& cookie = event.xcookie;
                if (cookie.type != GenericEvent || cookie.extension != xi_opcode) continue;
                if (!XGetEventData(display, &cookie)) continue;
                if (cookie.evtype == XI_RawKeyPress || cookie.evtype == XI_RawKeyRelease) {
                    OnRawKey(*static_cast<const XIRawEvent*>(cookie.data), cookie.evtype == XI_RawKeyPress);
                }
                XFreeEventData(display, &cookie);
            }
            if (::poll(fds, 2, RepeatDue()) < 0 && errno != EINTR) return;
            if (fds[1].revents != 0) return;
            if (fds[0].revents & (POLLERR | POLLHUP)) {
                Log::Diag("key capture: the X connection closed");
                return;
            }
        }
    }
};

std::unique_ptr<XInputKeyCapture> XInputKeyCapture::Open(const std::string& display_name, bool sees_other_programs) {
    auto impl = std::make_unique<Impl>();
    impl->sees_other_programs = sees_other_programs;
    impl->display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
    if (!impl->display) return nullptr;
    int event = 0;
    int error = 0;
    if (!XQueryExtension(impl->display, "XInputExtension", &impl->xi_opcode, &event, &error)) return nullptr;
    int major = 2;
    int minor = 0;
    if (XIQueryVersion(impl->display, &major, &minor) != Success || major < 2) return nullptr;
    impl->num_lock_mask = XkbKeysymToModifiers(impl->display, XK_Num_Lock);
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return nullptr;
    impl->wake_read = UniqueFd(pipe_fds[0]);
    impl->wake_write = UniqueFd(pipe_fds[1]);
    return std::unique_ptr<XInputKeyCapture>(new XInputKeyCapture(std::move(impl)));
}

XInputKeyCapture::XInputKeyCapture(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

XInputKeyCapture::~XInputKeyCapture() = default;

bool XInputKeyCapture::Register(PacketSink sink) {
    {
        std::lock_guard lock(m_impl->sink_mutex);
        m_impl->sink = std::move(sink);
    }
    std::lock_guard lock(m_impl->register_mutex);
    if (m_impl->thread.joinable()) return true;

    unsigned char mask_bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(mask_bits, XI_RawKeyPress);
    XISetMask(mask_bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, sizeof(mask_bits), mask_bits};
    if (XISelectEvents(m_impl->display, DefaultRootWindow(m_impl->display), &mask, 1) != Success) return false;
    m_impl->ReadHeldKeys();
    unsigned delay = 0;
    unsigned interval = 0;
    if (XkbGetAutoRepeatRate(m_impl->display, XkbUseCoreKbd, &delay, &interval) && interval > 0) {
        m_impl->repeat_delay_ms = delay;
        m_impl->repeat_interval_ms = interval;
    }
    XFlush(m_impl->display);
    m_impl->thread = std::thread([impl = m_impl.get()] { impl->Run(); });
    return true;
}

bool XInputKeyCapture::SeesOtherPrograms() const { return m_impl->sees_other_programs; }

bool XInputKeyCapture::IsKeyDown(int vkey) const { return m_impl->keys.IsKeyDown(vkey); }

}  // namespace corvatt
