#include "platform/XInputKeyCapture.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>

#include "platform/EvdevKeyMap.h"
#include "platform/Log.h"
#include "platform/UniqueFd.h"

namespace corvatt {

struct XInputKeyCapture::Impl {
    Display* display = nullptr;
    int xi_opcode = 0;
    unsigned num_lock_mask = 0;
    UniqueFd wake_read;
    UniqueFd wake_write;
    std::mutex register_mutex;
    std::thread thread;
    std::mutex sink_mutex;
    PacketSink sink;
    KeyDownState keys;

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

    void OnRawKey(const XIRawEvent& raw, bool pressed) {
        if (raw.detail < static_cast<int>(kXKeycodeOffset)) return;
        const unsigned evdev = static_cast<unsigned>(raw.detail) - kXKeycodeOffset;
        keys.Set(evdev, pressed);
        const bool num_lock = FollowsNumLock(evdev) ? NumLockOn() : true;
        const std::optional<RawKeyPacket> packet = PacketOfEvdevKey(evdev, pressed, num_lock);
        if (!packet) return;
        std::lock_guard lock(sink_mutex);
        if (sink) sink(*packet);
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
            if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
            if (fds[1].revents != 0) return;
            if (fds[0].revents & (POLLERR | POLLHUP)) {
                Log::Diag("key capture: the X connection closed");
                return;
            }
        }
    }
};

std::unique_ptr<XInputKeyCapture> XInputKeyCapture::Open(const std::string& display_name) {
    auto impl = std::make_unique<Impl>();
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
    XFlush(m_impl->display);
    m_impl->thread = std::thread([impl = m_impl.get()] { impl->Run(); });
    return true;
}

bool XInputKeyCapture::IsKeyDown(int vkey) const { return m_impl->keys.IsKeyDown(vkey); }

}  // namespace corvatt
