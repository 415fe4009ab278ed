/*
 * Carries raw key packets from the capture service's thread to the window thread. The sink
 * registered in Start packs each packet, with the sided modifiers down at that moment, into the
 * two WM_INPUT parameters and posts them. OnInput then unpacks and translates the packet and hands
 * the key to the page chosen by Start. Page and mode sit under m_mutex, so Start and Stop may run
 * on any thread. The sink reaches the window only through a shared Channel, which the destructor
 * empties.
 */
#include "app/KeyCaptureRouter.h"

#include <algorithm>

#include "pages/Page.h"

namespace corvatt {

// Pack fills each word up to bit 47, so narrower words would lose the type, the sided modifiers
// and the flags.
static_assert(sizeof(uintptr_t) >= 8 && sizeof(intptr_t) >= 8, "WM_INPUT carries the packet in two 64-bit words");

// What the service's sink reaches: cut off when the router goes, so a late packet from the
// service's thread finds nothing to post to.
struct KeyCaptureRouter::Channel {
    std::mutex mutex;
    PostInput post;
    KeyCapture* capture = nullptr;
};

KeyCaptureRouter::KeyCaptureRouter(KeyCapture* capture, PostInput post)
    : m_capture(capture), m_channel(std::make_shared<Channel>()) {
    m_channel->post = std::move(post);
    m_channel->capture = capture;
}

KeyCaptureRouter::~KeyCaptureRouter() {
    // Clearing under the channel's lock means a sink running on the service's thread either
    // finishes its post first or finds both pointers null afterwards. The sink's own shared_ptr
    // copy keeps the Channel alive.
    std::lock_guard lock(m_channel->mutex);
    m_channel->post = nullptr;
    m_channel->capture = nullptr;
}

void KeyCaptureRouter::Start(Page& page, int capture_mode) {
    {
        std::lock_guard lock(m_mutex);
        m_page = &page;
        m_capture_mode = capture_mode;
    }
    if (!m_capture) return;
    auto sink = [channel = m_channel](const RawKeyPacket& packet) {
        std::lock_guard lock(channel->mutex);
        if (!channel->post || !channel->capture) return;
        uintptr_t wparam = 0;
        intptr_t lparam = 0;
        Pack({packet, SidesDown(*channel->capture)}, wparam, lparam);
        channel->post(wparam, lparam);
    };
    if (!m_capture->Register(sink)) m_capture->Register(sink);
}

void KeyCaptureRouter::Stop() {
    std::lock_guard lock(m_mutex);
    m_page = nullptr;
}

bool KeyCaptureRouter::Active() const {
    std::lock_guard lock(m_mutex);
    return m_page != nullptr;
}

int KeyCaptureRouter::CaptureMode() const {
    std::lock_guard lock(m_mutex);
    return m_capture_mode;
}

bool KeyCaptureRouter::SeesOtherPrograms() const { return m_capture && m_capture->SeesOtherPrograms(); }

void KeyCaptureRouter::OnInput(uintptr_t wparam, intptr_t lparam) {
    Page* page = nullptr;
    int mode = 0;
    {
        std::lock_guard lock(m_mutex);
        page = m_page;
        mode = m_capture_mode;
    }
    if (!page) return;
    const Input input = Unpack(wparam, lparam);
    // The sided modifiers as they were when the key arrived; other keys as they are now.
    auto key_down = [&](int vkey) {
        const auto* end = std::end(kSidedKeys);
        const auto* found = std::find(std::begin(kSidedKeys), end, vkey);
        // Bit i of sides_down matches kSidedKeys[i]; for example, right Ctrl (0xA3, index 3) is
        // read from bit 3.
        if (found != end) return (input.sides_down >> (found - std::begin(kSidedKeys)) & 1) != 0;
        return m_capture && m_capture->IsKeyDown(vkey);
    };
    const CapturedKey key = TranslateRawKey(input.packet, key_down, m_modifier_state);
    // A packet the translation gives no name is dropped without reaching the page.
    if (key.name.empty()) return;
    page->OnCapturedKey(mode, key);
}

uint8_t KeyCaptureRouter::SidesDown(const KeyCapture& capture) {
    uint8_t bits = 0;
    for (std::size_t i = 0; i < std::size(kSidedKeys); ++i) {
        if (capture.IsKeyDown(kSidedKeys[i])) bits |= static_cast<uint8_t>(1u << i);
    }
    return bits;
}

void KeyCaptureRouter::Pack(const Input& input, uintptr_t& wparam, intptr_t& lparam) {
    const RawKeyPacket& packet = input.packet;
    // Types beyond a byte are none of the three kinds; 0xFF keeps them out of the keyboard's.
    const uint64_t type = std::min<uint32_t>(packet.type, 0xFF);
    wparam = static_cast<uintptr_t>(uint64_t{packet.message} | type << 32 | uint64_t{input.sides_down} << 40);
    lparam =
        static_cast<intptr_t>(uint64_t{packet.vkey} | uint64_t{packet.scan_code} << 16 | uint64_t{packet.flags} << 32);
}

KeyCaptureRouter::Input KeyCaptureRouter::Unpack(uintptr_t wparam, intptr_t lparam) {
    const auto high = static_cast<uint64_t>(wparam);
    const auto low = static_cast<uint64_t>(lparam);
    Input input;
    input.packet.message = static_cast<uint32_t>(high);
    input.packet.type = static_cast<uint32_t>(high >> 32 & 0xFF);
    input.sides_down = static_cast<uint8_t>(high >> 40);
    input.packet.vkey = static_cast<uint16_t>(low);
    input.packet.scan_code = static_cast<uint16_t>(low >> 16);
    input.packet.flags = static_cast<uint16_t>(low >> 32);
    return input;
}

}  // namespace corvatt
