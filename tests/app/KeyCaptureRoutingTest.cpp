/*
 * Tests how the main window's key-capture routing carries raw keyboard packets from a
 * MemoryKeyCapture to the page that started a capture, together with that page's capture mode. The
 * fixture sets the memory capture before Start, so the window it starts uses it. Packets are fed
 * on a thread of their own that is joined before messages are pumped, so the page sees them once
 * the window handles its messages. The tests cover key names and codes, replacing a capture,
 * retrying registration and packets arriving after the window is gone.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "AppTestSupport.h"
#include "app/KeyCaptureRouter.h"
#include "pages/Page.h"
#include "pages/PageHost.h"
#include "platform/MemoryKeyCapture.h"

namespace corvatt {
namespace {

// A page that keeps what its captures are offered.
class CapturePage : public Page {
public:
    // One offer as OnCapturedKey received it; the list keeps the order of arrival.
    struct Offered {
        int mode;
        CapturedKey key;
    };
    PageRoute Route() const override { return PageRoute::kNone; }
    int LayoutId() const override { return 0; }
    void CreateControls(dui::MControl*) override {}
    int OnPageMessage(int, int, intptr_t) override { return 0; }
    // Records every offer and always answers true.
    bool OnCapturedKey(int capture_mode, const CapturedKey& key) override {
        offered.push_back({capture_mode, key});
        return true;
    }
    std::vector<Offered> offered;
};

// Builds a keyboard packet; released adds the break flag and makes it key-up, so Key(0x10, 0x36,
// 0, true) is key-up with kFlagBreak.
RawKeyPacket Key(uint16_t vkey, uint16_t scan_code, uint16_t flags = 0, bool released = false) {
    if (released) flags |= RawKeyPacket::kFlagBreak;
    return {RawKeyPacket::kTypeKeyboard, released ? RawKeyPacket::kKeyUp : RawKeyPacket::kKeyDown, vkey, scan_code,
            flags};
}

class KeyCaptureRoutingTest : public testing::LiveWindowTest {
protected:
    void SetUp() override {
        m_key_capture = &m_capture;
        Start("v1-wired");
    }
    // Feeds on a thread of its own, as the service delivers, then lets the window handle it.
    void FeedFromServiceThread(std::vector<RawKeyPacket> packets, std::vector<int> down_with_first = {}) {
        // The thread captures by reference, which holds because it is joined before this method
        // returns.
        std::thread service([&] {
            for (int vkey : down_with_first) m_capture.SetKeyDown(vkey, true);
            for (std::size_t i = 0; i < packets.size(); ++i) {
                m_capture.Feed(packets[i]);
                // The key goes up again before the window gets to the first packet.
                if (i == 0) {
                    // The keys given are down only while the first packet is fed; the expected
                    // code 0xA1 shows the side is read when the packet arrives, not when the
                    // window handles it.
                    for (int vkey : down_with_first) m_capture.SetKeyDown(vkey, false);
                }
            }
        });
        service.join();
        m_host.PumpMessages();
    }

    MemoryKeyCapture m_capture;
    CapturePage m_page;
};

TEST_F(KeyCaptureRoutingTest, KeysReachTheCapturingPageWithItsModeUntilStopped) {
    PageHost& host = m_window->Host();
    host.StartKeyCapture(m_page, kCaptureButtonKey);
    EXPECT_EQ(m_capture.RegisterCalls(), 1);

    // Right Shift down and up, the keypad Enter (E0 flag), then keypad 7 with Num Lock off.
    FeedFromServiceThread(
        {Key(0x10, 0x36), Key(0x10, 0x36, 0, true), Key(0x0D, 0x1C, RawKeyPacket::kFlagE0), Key(0x24, 0x47)}, {0xA1});
    ASSERT_EQ(m_page.offered.size(), 4u);
    for (const auto& offered : m_page.offered) EXPECT_EQ(offered.mode, kCaptureButtonKey);
    EXPECT_EQ(m_page.offered[0].key.code, 0xA1u) << "the side as it was when the key arrived";
    EXPECT_EQ(m_page.offered[0].key.name, "RShift");
    EXPECT_EQ(m_page.offered[0].key.direction, CapturedKey::kPressed);
    EXPECT_EQ(m_page.offered[1].key.code, 0xA1u);
    EXPECT_EQ(m_page.offered[1].key.direction, CapturedKey::kReleased);
    // Keypad Enter with the E0 flag is expected as 0x6C named Num Enter, and vkey 0x24 with scan
    // code 0x47 as 0x67.
    EXPECT_EQ(m_page.offered[2].key.code, 0x6Cu);
    EXPECT_EQ(m_page.offered[2].key.name, "Num Enter");
    EXPECT_EQ(m_page.offered[3].key.code, 0x67u);
    // Shift went down and up again, so no modifier is left held.
    EXPECT_EQ(m_window->KeyRouter().ModifierState(), 0);

    host.StopKeyCapture();
    // After the stop the feed is still accepted, but nothing more reaches the page.
    EXPECT_TRUE(m_capture.Feed(Key(0x41, 0x1E))) << "stopping keeps the registration";
    m_host.PumpMessages();
    EXPECT_EQ(m_page.offered.size(), 4u);
}

TEST_F(KeyCaptureRoutingTest, StartingAgainReplacesTheCaptureAndUnnamedKeysAreDropped) {
    CapturePage first;
    m_window->Host().StartKeyCapture(first, kCaptureRecording);
    m_window->Host().StartKeyCapture(m_page, kCaptureEditorKey);
    // The 0xFF key has no name and the second packet is a mouse one; only A is expected to reach
    // the page.
    FeedFromServiceThread({Key(0xFF, 0x73), {RawKeyPacket::kTypeMouse, 0, 0, 0, 0}, Key(0x41, 0x1E)});
    // The second Start replaced the first capture, so the first page receives nothing.
    EXPECT_TRUE(first.offered.empty());
    ASSERT_EQ(m_page.offered.size(), 1u);
    EXPECT_EQ(m_page.offered[0].mode, kCaptureEditorKey);
    EXPECT_EQ(m_page.offered[0].key.name, "A");
}

TEST_F(KeyCaptureRoutingTest, RegistrationIsTriedOnceMore) {
    // One failed registration: Start tries again, making two calls, and the capture then works.
    m_capture.FailRegistrations(1);
    m_window->Host().StartKeyCapture(m_page, kCaptureRecording);
    EXPECT_EQ(m_capture.RegisterCalls(), 2);
    FeedFromServiceThread({Key(0x41, 0x1E)});
    EXPECT_EQ(m_page.offered.size(), 1u);

    // Two failures are not reported: the capture runs and receives nothing.
    MemoryKeyCapture failing;
    failing.FailRegistrations(2);
    // A router built directly, with a sink that always accepts; two failures still leave it
    // active, but the capture refuses packets.
    KeyCaptureRouter router(&failing, [](uintptr_t, intptr_t) { return true; });
    router.Start(m_page, kCaptureRecording);
    EXPECT_EQ(failing.RegisterCalls(), 2);
    EXPECT_TRUE(router.Active());
    EXPECT_FALSE(failing.Feed(Key(0x41, 0x1E)));
}

TEST_F(KeyCaptureRoutingTest, SaysWhetherOtherProgramsAreSeen) {
    // The memory capture reports true until told otherwise.
    EXPECT_TRUE(m_window->Host().KeyCaptureSeesOtherPrograms());
    m_capture.SetSeesOtherPrograms(false);
    EXPECT_FALSE(m_window->Host().KeyCaptureSeesOtherPrograms());
}

TEST_F(KeyCaptureRoutingTest, PacketsAfterTheWindowIsGoneGoNowhere) {
    m_window->Host().StartKeyCapture(m_page, kCaptureRecording);
    // The window is destroyed while its capture is still running.
    m_window.reset();
    // The service keeps the sink; what it delivers now must not reach the destroyed window.
    EXPECT_TRUE(m_capture.Feed(Key(0x41, 0x1E)));
    EXPECT_TRUE(m_page.offered.empty());
}

}  // namespace
}  // namespace corvatt
