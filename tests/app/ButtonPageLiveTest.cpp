// The button page inside the main window on the virtual mouse, with the worker running: what
// the user assigns reaches the mouse, and the -vv trace shows the reports byte for byte.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AppTestSupport.h"
#include "common/text/Text.h"
#include "common/ui/MButton3.h"
#include "common/ui/MComboBox2.h"
#include "common/ui/MEdit.h"
#include "common/ui/MTabCtrl.h"
#include "common/ui/MouseKeyCtrl.h"
#include "platform/Log.h"
#include "platform/MemoryKeyCapture.h"

namespace corvatt {
namespace {

using testing::kV1;
using Bytes = std::vector<std::uint8_t>;

// A 33-byte request as the trace shows it: header, payload, checksum of bytes 5 to 31.
std::string TraceLine(std::uint8_t command, std::uint8_t byte3, std::uint8_t byte4, const Bytes& payload) {
    // Byte 0 and byte 2 stay zero, the command goes in byte 1, and the payload starts at byte 5.
    Bytes frame(33, 0);
    frame[1] = command;
    frame[3] = byte3;
    frame[4] = byte4;
    std::copy(payload.begin(), payload.end(), frame.begin() + 5);
    unsigned sum = 0;
    for (int i = 5; i <= 31; ++i) sum += frame[i];
    // The checksum is the low byte of the sum of bytes 5 to 31, stored in byte 32.
    frame[32] = static_cast<std::uint8_t>(sum);
    // Formatted the way the trace prints a written report, so the result compares equal to the
    // lines Written collects.
    return Log::FormatReport(true, frame.data(), frame.size());
}

class ButtonPageLiveTest : public testing::LiveWindowTest {
protected:
    void SetUp() override {
        // Must be set before Start, which copies m_key_capture into the window's context.
        m_key_capture = &m_capture;
        Start("v1-wired");
        ASSERT_TRUE(WaitFor([&] { return List()->IsDeviceOnline(kV1); }));
        Settle();
        List()->SetSelectDevice(kV1);
        // Opens the device by the same click the list sends, then tab 1 selects the button page.
        m_window->OnMessage(57, dui::kEventClick, kV1);
        Settle();
        ASSERT_EQ(m_window->GetControl<dui::MTabCtrl>(48)->UserSelect(1), 1);
        m_host.PumpMessages();
        m_mouse = m_sim->PluggedIds().front();
    }
    void TearDown() override {
        // The sink captures this, so it is removed before the fixture's members go while the
        // worker may still log.
        Log::SetSink(nullptr);
        Log::SetVerbosity(0);
        LiveWindowTest::TearDown();
    }

    void TraceReports() {
        Log::SetVerbosity(2);
        // The worker thread may log concurrently with the test thread, hence the mutex.
        Log::SetSink([this](std::string_view line) {
            std::lock_guard lock(m_trace_mutex);
            m_trace.emplace_back(line);
        });
    }
    std::vector<std::string> Trace() {
        std::lock_guard lock(m_trace_mutex);
        // Returns a copy so callers iterate without holding the lock.
        return m_trace;
    }
    // The written reports of the trace whose command is one of those given.
    std::vector<std::string> Written(std::initializer_list<int> commands) {
        std::vector<std::string> lines;
        for (const std::string& line : Trace()) {
            for (int command : commands) {
                // rfind at position 0 is a prefix test: command 0x08 matches lines beginning "TX
                // 00 08 ".
                if (line.rfind(text::Format("TX 00 %02x ", command), 0) == 0) lines.push_back(line);
            }
        }
        return lines;
    }
    dui::MouseKeyCtrl* Buttons() { return m_window->GetControl<dui::MouseKeyCtrl>(68); }
    void Pick(int key_code) { ASSERT_EQ(Buttons()->ActivateItem(Buttons()->FindItem(key_code)), 1); }
    VirtualMouseState Mouse() { return *m_sim->State(m_mouse); }
    Bytes Entry(int key_code) {
        const auto& table = Mouse().settings.button_table;
        // The table holds three bytes per key code: key 3 is bytes 9 to 11.
        return Bytes(table.begin() + 3 * key_code, table.begin() + 3 * key_code + 3);
    }

    MemoryKeyCapture m_capture;
    int m_mouse = 0;
    std::mutex m_trace_mutex;
    std::vector<std::string> m_trace;
};

TEST_F(ButtonPageLiveTest, MacroChunksThenTheButtonTableInTheTrace) {
    // Down A, 50 ms, up A, then B, C and D: seven events, 29 bytes with the button code.
    ConfigStore& store = ConfigStore::Instance();
    const int macro = store.CreateMacro("Custom 1");
    MacroData data;
    ASSERT_TRUE(store.GetMacro(macro, data));
    data.play_type = 2;
    ASSERT_TRUE(store.UpdateMacro(macro, data));
    const std::pair<int, int> records[] = {{2, 0x41}, {1, 50},   {3, 0x41}, {2, 0x42},
                                           {3, 0x42}, {2, 0x43}, {3, 0x43}, {2, 0x44}};
    int index = 0;
    // Records take consecutive indexes from 0 in the order listed.
    for (const auto& [type, value] : records) {
        MacroRecord r;
        r.macro_id = macro;
        r.type = type;
        r.value = value;
        r.record_index = index++;
        ASSERT_GT(store.AddMacroRecord(r), 0);
    }
    // Every page reloads its macros, so combo 77 lists the macro just created.
    for (const auto& page : m_window->Pages()) page->Reload(SettingsScope::kMacros);
    auto* macros = m_window->GetControl<dui::MComboBox2>(77);
    ASSERT_EQ(macros->GetItemCount(), 1);
    EXPECT_EQ(macros->GetItemText(0), "Custom 1");

    Pick(3);
    // Tracing starts after Pick, so only the reports caused by choosing the macro are captured.
    TraceReports();
    ASSERT_EQ(macros->ChooseItem(0), 1);
    // Waits for the macro to be stored on key 3 and for its table entry to start with 0x90.
    ASSERT_TRUE(WaitFor([&] { return Mouse().macros.count(3) == 1 && Entry(3)[0] == 0x90; }));
    Settle();

    // The 50 ms delay record is 0x32 inside the first event rather than an event of its own, so
    // eight records give seven 4-byte events, 28 bytes.
    const Bytes events = {0x30, 0x32, 0x00, 0x04, 0xB0, 0x01, 0x00, 0x04, 0x30, 0x01, 0x00, 0x05, 0xB0, 0x01,
                          0x00, 0x05, 0x30, 0x01, 0x00, 0x06, 0xB0, 0x01, 0x00, 0x06, 0x30, 0x01, 0x00, 0x07};
    Bytes first = {0x03};
    // The button code plus the first 26 event bytes fill 27 bytes, and the remaining 2 event bytes
    // go in the second frame.
    first.insert(first.end(), events.begin(), events.begin() + 26);
    const Bytes table = {0x10, 0x01, 0x00, 0x10, 0x02, 0x00, 0x10, 0x04, 0x00, 0x90, 0x43, 0x00, 0x10, 0x10,
                         0x00, 0x40, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    const std::vector<std::string> expected = {
        TraceLine(0x08, 0x02, 27, first),
        TraceLine(0x08, 0x12, 2, Bytes(events.begin() + 26, events.end())),
        TraceLine(0x09, 0x01, 12, table),
    };
    EXPECT_EQ(Written({0x08, 0x09}), expected);
    // Pins the printed form, checksum byte included, independently of TraceLine.
    EXPECT_EQ(expected[0],
              "TX 00 08 00 02 1b 03 30 32 00 04 b0 01 00 04 30 01 00 05 b0 01 00 05 30 01 00 06 b0 01 00 06 30 01 "
              "29");
    EXPECT_EQ(Mouse().macros.at(3), events);
    EXPECT_EQ(Mouse().macro_errors, 0);
}

TEST_F(ButtonPageLiveTest, CapturedKeyWithCtrlReachesTheMouse) {
    Pick(4);
    m_window->OnMessage(85, dui::kEventClick, 0);
    auto* field = m_window->GetControl<dui::MEdit>(93);
    ASSERT_TRUE(field->IsShown());
    field->FocusIn();
    std::thread service([&] {
        // The packets are fed from another thread, as a capture service would, and joined before
        // waiting so both are queued.
        m_capture.Feed({RawKeyPacket::kTypeKeyboard, RawKeyPacket::kKeyDown, 0xA2, 0x1D, 0});  // left Ctrl: ignored
        m_capture.Feed({RawKeyPacket::kTypeKeyboard, RawKeyPacket::kKeyDown, 0x41, 0x1E, 0});
    });
    service.join();
    ASSERT_TRUE(WaitFor([&] { return field->GetEditText() == "A"; }));
    field->FocusOut();
    // The captured left Ctrl was ignored, so the Ctrl in the result comes from checking button 94.
    m_window->GetControl<dui::MButton3>(94)->SetCheck(true);
    m_window->OnMessage(98, dui::kEventClick, 0);
    ASSERT_TRUE(WaitFor([&] { return Entry(4) == Bytes{0x70, 0x01, 0x04}; }));
    EXPECT_EQ(Buttons()->GetItemKeyDesc(4), "Ctrl + A");

    // Keys after the field lost the focus go nowhere.
    std::thread late([&] { m_capture.Feed({RawKeyPacket::kTypeKeyboard, RawKeyPacket::kKeyDown, 0x42, 0x30, 0}); });
    late.join();
    // Delivers anything the late key posted before checking that the text is still "A".
    m_host.PumpMessages();
    EXPECT_EQ(field->GetEditText(), "A");
}

}  // namespace
}  // namespace corvatt
