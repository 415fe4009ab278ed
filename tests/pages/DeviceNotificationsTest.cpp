/*
 * Checks how device notifications turn the mouse's input reports into store values, DPI page
 * updates, UI calls and log lines. Reports arrive either through the simulator and
 * PollNotifications, which returns the first byte of the report it handled, or straight into
 * HandleReport after Handle pads them. DPI state reports update the stage count and the selection.
 * Receiver status reports unlink or relink the mouse, set or clear the shared connected flag and
 * pass on battery values. A captured log sink shows the line written for each report.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PageFixture.h"
#include "common/ui/DPISlider.h"
#include "common/ui/MComboBox.h"
#include "platform/Log.h"
#include "protocol/SensorTable.h"

namespace corvatt::testing {
namespace {

class NotificationsTest : public PageFixture {
protected:
    // The sink and verbosity are reset before the base teardown, so a capturing test does not
    // leave behind a sink that writes into this fixture's log.
    void TearDown() override {
        Log::SetSink({});
        Log::SetVerbosity(0);
        PageFixture::TearDown();
    }
    // Verbosity 1 is set so that report lines are written, and each line is copied into log.
    void CaptureLog() {
        Log::SetVerbosity(1);
        Log::SetSink([this](std::string_view line) { log.emplace_back(line); });
    }
    // A page with six stages and stage 1 selected.
    int SixStagesSecondSelected() {
        const int id = Connect("v1-wired");
        Set("dpi_count", "6");
        Set("dpi_index", "1");
        page.Load();
        return id;
    }
    // Reports shorter than the handler's fixed size are zero-padded, and 102 is the type passed
    // when none is given.
    void Handle(std::vector<std::uint8_t> report, int type = 102) {
        report.resize(DeviceNotifications::kReportSize);
        notifications.HandleReport(report.data(), type);
    }
    std::vector<std::string> log;
};

TEST_F(NotificationsTest, DpiStateFromTheMouseButton) {
    const int id = SixStagesSecondSelected();
    ASSERT_EQ(page.ListedStageCount(), 6);
    ASSERT_EQ(page.LastSelectedStage(), 1);
    // The request count before the report is kept to show that the handler sends nothing back to
    // the mouse.
    const auto requests = sim->State(id)->requests.size();
    CaptureLog();

    // In 0x25 the high nibble 2 becomes the selected stage and the low nibble 5 the stage count,
    // as the store values and the stage list below show.
    sim->PushInputReport(id, {0xC2, 0x25, 0, 0, 0, 0});
    EXPECT_EQ(notifications.PollNotifications(), 0xC2);

    EXPECT_EQ(Value("dpi_count"), "5");
    EXPECT_EQ(Value("dpi_index"), "2");
    EXPECT_EQ(Control<dui::MComboBox>(120)->GetCurData(), 5);
    EXPECT_EQ(Stages()->GetItemCount(), 5);
    EXPECT_EQ(Stages()->GetSelectItem(), 2);
    EXPECT_EQ(Control<dui::DPISlider>(117)->GetPos(), DpiToSliderPosition(17, Stages()->GetDPIValue(2)));
    EXPECT_EQ(page.ListedStageCount(), 5);
    EXPECT_EQ(page.LastSelectedStage(), 2);
    // The notice names the DPI value of the newly selected stage and is shown once.
    EXPECT_EQ(ui.Count(text::Format("dpi notice %d", Stages()->GetDPIValue(2))), 1);
    EXPECT_EQ(sim->State(id)->requests.size(), requests);  // nothing sent back
    // Only six bytes of the report are logged, in hex.
    EXPECT_EQ(log, std::vector<std::string>{"mouse notify data: C2 25 00 00 00 00"});

    // The same state again: nothing is written or shown.
    Set("dpi_index", "4");
    // The store is changed by hand and the same report is sent again. Since the report matches the
    // state already taken, nothing is written to the store and no second notice appears.
    Set("dpi_count", "3");
    sim->PushInputReport(id, {0xC2, 0x25, 0, 0, 0, 0});
    notifications.PollNotifications();
    EXPECT_EQ(Value("dpi_index"), "4");
    EXPECT_EQ(Value("dpi_count"), "3");
    EXPECT_EQ(Stages()->GetItemCount(), 5);
    EXPECT_EQ(ui.Count(text::Format("dpi notice %d", Stages()->GetDPIValue(2))), 1);
}

TEST_F(NotificationsTest, StageChangeAloneKeepsTheList) {
    const int id = SixStagesSecondSelected();
    // The count stays at 6 and only the stage changes, so the list keeps its six items and only
    // the selection moves.
    sim->SendDpiState(id, 4, 6);
    notifications.PollNotifications();
    EXPECT_EQ(Value("dpi_count"), "6");
    EXPECT_EQ(Value("dpi_index"), "4");
    EXPECT_EQ(Stages()->GetSelectItem(), 4);
    EXPECT_EQ(Stages()->GetItemCount(), 6);
}

TEST_F(NotificationsTest, ImpossibleDpiStatesAreNotTaken) {
    SixStagesSecondSelected();
    // For these states the index is never taken. 0x63 still writes a count of 3 and leaves three
    // stages listed.
    for (std::uint8_t state : {0x00, 0x07, 0x1F, 0x63}) {  // no stages, 7 and 15 stages, stage 6 of 3
        Handle({0xC2, state});
        EXPECT_EQ(Value("dpi_count"), state == 0x63 ? "3" : "6") << int(state);
        EXPECT_EQ(Value("dpi_index"), "1") << int(state);
    }
    EXPECT_EQ(Stages()->GetItemCount(), 3);
}

TEST_F(NotificationsTest, OtherReportsOnlyLog) {
    SixStagesSecondSelected();
    CaptureLog();
    ui.calls.clear();
    // A report not starting with 0xC2 only logs its first six bytes, so the seventh byte, 6, is
    // left out of the line.
    Handle({0x55, 1, 2, 3, 4, 5, 6});
    // A report starting with 0 neither logs nor calls the UI, even with DPI bytes after it.
    Handle({0x00, 0xC2, 0x25});
    EXPECT_EQ(log, std::vector<std::string>{"mouse notify data: 55 01 02 03 04 05"});
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_EQ(Value("dpi_count"), "6");
}

TEST_F(NotificationsTest, ReceiverLosesTheMouse) {
    const int id = Connect("v1-receiver");
    state.connected = true;
    CaptureLog();
    ui.calls.clear();

    ASSERT_TRUE(sim->SetMouseOn(id, false));
    int seen = 0;
    // Polls until a 0xC0 report is handled, at most five times.
    for (int i = 0; i < 5 && seen != 0xC0; ++i) seen = notifications.PollNotifications();
    ASSERT_EQ(seen, 0xC0);

    EXPECT_EQ(ui.calls, std::vector<std::string>{"unlinked 102"});
    EXPECT_FALSE(state.connected);
    bool logged = false;
    for (const std::string& line : log) logged = logged || line == "上报dongle和设备的连接状态: 0";
    EXPECT_TRUE(logged);
}

TEST_F(NotificationsTest, StatusReportsInDetail) {
    Connect("v1-receiver");
    struct Case {
        std::vector<std::uint8_t> report;
        std::vector<std::string> calls;
    };
    // A second byte of 0 or 2 unlinks. A non-zero third byte also passes the third and fourth
    // bytes on as a battery call.
    const std::vector<Case> cases = {
        {{0xC0, 0, 0, 9}, {"unlinked 102"}},
        {{0xC0, 2, 0, 9}, {"unlinked 102"}},
        {{0xC0, 0, 60, 2}, {"unlinked 102", "battery 60 2"}},
    };
    for (const Case& c : cases) {
        ui.calls.clear();
        state.connected = true;
        Handle(c.report);
        EXPECT_EQ(ui.calls, c.calls);
        EXPECT_FALSE(state.connected);
    }
}

TEST_F(NotificationsTest, ReceiverLinksTheMouseAgain) {
    Connect("v1-receiver");
    Set("dpi_group0_value", "1000");
    state.connected = false;
    ui.calls.clear();
    // A second byte of 1 relinks the mouse. The UI is told first, the pages reload, and the device
    // information is read again, which reports the DPI range. The pages then reload once more.
    Handle({0xC0, 1, 0, 0});
    // The pages reload, the information is read again, the pages reload once more.
    ASSERT_GE(ui.calls.size(), 3u);
    EXPECT_EQ(ui.calls[0], "linked 102 receiver 1");
    EXPECT_EQ(ui.calls[1], "reload all");
    EXPECT_EQ(ui.calls.back(), "reload all");
    EXPECT_EQ(ui.Count("reload all"), 2);
    EXPECT_TRUE(ui.Has("dpi range 50 24000 232 0"));
    EXPECT_TRUE(state.connected);
    EXPECT_EQ(Stages()->GetDPIValue(0), 1000);  // the page shows the store, not the mouse, after a first read

    ui.calls.clear();
    // Once the mouse is linked, a status with battery bytes ends with the battery call.
    Handle({0xC0, 1, 80, 3});
    EXPECT_EQ(ui.calls.back(), "battery 80 3");
}

}  // namespace
}  // namespace corvatt::testing
