/*
 * Drives the protocol tasks against a virtual mouse plugged through ProtocolFixture and checks
 * four results together: the command bytes the mouse received, the config values stored for
 * profile 1, the UI calls recorded in ui.calls, and the settings the mouse ends up holding.
 * Handlers and injected faults on the virtual backend replace single replies, so each read or
 * write path can be given chosen bytes or made to fail. Reads fill profile 1 and note the device
 * type in state.read_types. Writes encode the stored values into reports. RunTask maps numeric
 * task codes onto the same methods.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ProtocolFixture.h"
#include "protocol/Reports.h"

namespace corvatt::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Rgb = std::array<std::uint8_t, 3>;

class ProtocolTasksTest : public ProtocolFixture {
protected:
    // Stores an assignment in profile 1 for one key and returns the store's result, which callers
    // require to be above zero. The button table sends macro_value2 before macro_value, so (6, 2,
    // 0x04, 5) later shows up as the entry 0x70 0x05 0x04.
    int SaveAssignment(int key_code, int type, int v, int w = 0) {
        KeyAssignment a;
        a.profile = 1;
        a.key_code = key_code;
        a.macro_type = type;
        a.macro_value = v;
        a.macro_value2 = w;
        return store.SaveKeyAssignment(a);
    }
    // A macro of the given records (type, value pairs).
    int MakeMacro(const std::vector<std::pair<int, int>>& records, int play_type, int play_times) {
        // The macro is created first so the records can carry its id. Its data is fetched and
        // written back so that only play_type and play_times change.
        const int id = store.CreateMacro("m");
        MacroData data;
        store.GetMacro(id, data);
        data.play_type = play_type;
        data.play_times = play_times;
        store.UpdateMacro(id, data);
        std::vector<MacroRecord> list;
        for (std::size_t i = 0; i < records.size(); ++i) {
            MacroRecord r;
            r.macro_id = id;
            r.type = records[i].first;
            r.value = records[i].second;
            // The position in the given vector becomes record_index, so records keep the order in
            // which they were listed.
            r.record_index = static_cast<int>(i);
            list.push_back(r);
        }
        store.AddMacroRecords(list);
        return id;
    }
};

// Connect's enumeration already sent 0x10, and ReadDeviceInfo adds 0x11 to 0x17. In the range
// line, 232 is the code this mouse uses for 24000, as the next read case shows.
TEST_F(ProtocolTasksTest, FirstConnectionReadsTheMouseIntoTheProfile) {
    const int id = Connect("v1-wired");
    ASSERT_TRUE(tasks.ReadDeviceInfo());

    const DeviceInfoValues info = state.Info();
    EXPECT_EQ(info.sensor.sensor_code, 17);
    EXPECT_EQ(info.sensor.highest_dpi, 24000);
    EXPECT_EQ(info.highest_rate_code, 6);
    EXPECT_EQ(info.link_state, 1);
    EXPECT_EQ(info.battery_a, 100);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"battery 0 100", "list battery 102 0 100", "dpi range 50 24000 232 0",
                                                  "battery 0 100", "list battery 102 100 0"}));
    EXPECT_EQ(CommandsSince(id, 0), (std::vector<int>{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}))
        << "the information request of the enumeration, then the reads; no 0x20 by cable";

    // the mouse's factory state, not the model's defaults
    const std::pair<const char*, const char*> expected[] = {
        {"report_rate", "2"},
        {"report_rate_wireless", "2"},
        {"dpi_flag", "4"},
        {"dpi_count", "4"},
        {"dpi_index", "1"},
        {"dpi_group0_value", "400"},
        {"dpi_group1_value", "800"},
        {"dpi_group2_value", "1600"},
        {"dpi_group3_value", "3200"},
        {"dpi_group4_value", "5000"},
        {"dpi_group5_value", "10000"},
        {"dpi_group0_rgb", "255"},
        {"dpi_group1_rgb", "65280"},
        {"dpi_group2_rgb", "16711680"},
        {"dpi_group3_rgb", "65535"},
        {"dpi_group4_rgb", "16711935"},
        {"dpi_group5_rgb", "16776960"},
        {"liftoff_height", "2"},
        {"sensor_flag", "8"},
        {"sleep_light", "60"},
        {"move_wakeup", "1"},
        {"move_closelight", "0"},
        {"button_respondtime", "4"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(Value(key), value) << key;
    // Mode 5 becomes both the profile's active row and state.light_mode. Only that row takes the
    // mouse's brightness and speed.
    EXPECT_EQ(store.GetActiveLightMode(1), 5);
    EXPECT_EQ(state.light_mode.load(), 5);
    LightRecord light;
    ASSERT_TRUE(store.GetLight(1, 5, light));
    EXPECT_EQ(light.brightness, 3);
    EXPECT_EQ(light.speed, 3);
    ASSERT_TRUE(store.GetLight(1, 2, light));
    EXPECT_EQ(light.brightness, 4) << "other modes untouched";
}

TEST_F(ProtocolTasksTest, SecondRefreshInOneRunSendsNoReadCommands) {
    const int id = Connect("v1-wired");
    ASSERT_TRUE(tasks.ReadDeviceInfo());
    const std::size_t before = RequestCount(id);
    Set("report_rate", "8");
    // Both refresh calls find the type in state.read_types and send nothing. The local report_rate
    // of 8 therefore survives instead of being overwritten by the mouse's value.
    ASSERT_TRUE(tasks.ReadDeviceInfo());
    ASSERT_TRUE(tasks.ReadDeviceInfoAgain());
    EXPECT_EQ(RequestCount(id), before);
    EXPECT_EQ(Value("report_rate"), "8");
    // once forgotten (as the factory reset does), the settings are read again
    state.read_types.clear();
    const std::size_t after_reset = RequestCount(id);
    ASSERT_TRUE(tasks.ReadDeviceInfo());
    // The seven commands are 0x11 to 0x17, since 0x10 belongs to enumeration and is not repeated.
    EXPECT_EQ(CommandsSince(id, after_reset).size(), 7u);
}

TEST_F(ProtocolTasksTest, ReadRepliesAndTheirStorageRules) {
    const int id = Connect("v1-wired");
    // 0x12 gets no reply, 0x13, 0x15 and 0x16 get chosen bytes, and every other command keeps the
    // mouse's normal reply.
    ASSERT_TRUE(sim->SetHandler(
        id, 0x12, [](VirtualMouseState&, const VirtualMouse::Report&, VirtualMouse::Report&) { return false; }));
    ASSERT_TRUE(
        sim->SetHandler(id, 0x13, [](VirtualMouseState&, const VirtualMouse::Report&, VirtualMouse::Report& reply) {
            reply.fill(0);
            reply[0] = 0x13;
            // 0x36 holds stage index 3 in the high nibble and stage count 6 in the low nibble. The
            // count is also stored as dpi_flag.
            reply[4] = 0x36;
            // Codes 232, 210 and 100 read back as 24000, 11000 and 5000. Code 0 decodes below the
            // 50 minimum, so that stage keeps its stored 1600.
            reply[7] = 232;   // stage 0: 24000
            reply[9] = 210;   // stage 1: 11000
            reply[13] = 0;    // stage 2: 0, below 50
            reply[17] = 100;  // stage 3: 5000
            return true;
        }));
    ASSERT_TRUE(
        sim->SetHandler(id, 0x15, [](VirtualMouseState&, const VirtualMouse::Report&, VirtualMouse::Report& reply) {
            // The lighting reply puts the mode in byte 4. Byte 5, 0x51, gives brightness 5 from
            // the high nibble and speed 1 from the low nibble, both written into mode 3's row.
            reply[4] = 3;
            reply[5] = 0x51;
            return true;
        }));
    ASSERT_TRUE(
        sim->SetHandler(id, 0x16, [](VirtualMouseState&, const VirtualMouse::Report&, VirtualMouse::Report& reply) {
            reply[4] = 1;
            reply[5] = 1;
            reply[6] = 1;
            return true;
        }));
    const std::string rate_before = Value("report_rate");
    ASSERT_TRUE(tasks.ReadDeviceInfo());
    EXPECT_EQ(Value("report_rate"), rate_before) << "no reply, key unchanged";
    EXPECT_EQ(Value("dpi_index"), "3");
    EXPECT_EQ(Value("dpi_count"), "6");
    EXPECT_EQ(Value("dpi_flag"), "6");
    EXPECT_EQ(Value("dpi_group0_value"), "24000");
    EXPECT_EQ(Value("dpi_group1_value"), "11000");
    EXPECT_EQ(Value("dpi_group2_value"), "1600") << "a value below 50 is not stored";
    EXPECT_EQ(Value("dpi_group3_value"), "5000");
    EXPECT_EQ(Value("sensor_flag"), "12");
    EXPECT_EQ(store.GetActiveLightMode(1), 3);
    LightRecord light;
    ASSERT_TRUE(store.GetLight(1, 3, light));
    EXPECT_EQ(light.brightness, 5);
    EXPECT_EQ(light.speed, 1);
    // Mode 2's row keeps its stored brightness and speed, because only the row of the mode read
    // from the mouse is rewritten.
    ASSERT_TRUE(store.GetLight(1, 2, light));
    EXPECT_EQ(light.brightness, 4);
    EXPECT_EQ(light.speed, 2);
    EXPECT_EQ(Value("sleep_light"), "60") << "later reads still ran";
}

// The mouse behind the receiver is marked offline and the cached handle is dropped.
// ReadDeviceInfoAgain then sends no request, clears link_state and reports a link failure instead.
TEST_F(ProtocolTasksTest, ReadAgainWithoutAReachableMouseFails) {
    const int id = Connect("v1-receiver");
    ASSERT_TRUE(tasks.ReadDeviceInfo());
    ASSERT_EQ(state.Info().link_state, 1);
    // the receiver's mouse went away; the cached handle is dropped
    devices.SetOnlineState(102, 1, 0);
    devices.ClearCurrentCache();
    const std::size_t before = RequestCount(id);
    ui.calls.clear();
    EXPECT_FALSE(tasks.ReadDeviceInfoAgain());
    EXPECT_EQ(state.Info().link_state, 0);
    EXPECT_EQ(RequestCount(id), before);
    EXPECT_TRUE(ui.Has("link failure 102 was connected 0 receiver 1"));
}

// The same read path yields the second model's limits. Its range line carries 100, 32000, code 640
// and slider value 2.
TEST_F(ProtocolTasksTest, SliderValuesOfTheSecondModel) {
    Connect("v2-wired");
    ASSERT_TRUE(tasks.ReadDeviceInfo());
    const DeviceInfoValues info = state.Info();
    EXPECT_EQ(info.sensor.sensor_code, 150);
    EXPECT_EQ(info.sensor.highest_dpi, 38000);
    EXPECT_EQ(info.highest_rate_code, 7);
    EXPECT_EQ(info.slider_second_value, 2);
    EXPECT_TRUE(ui.Has("dpi range 100 32000 640 2"));
}

// Receiver connections add 0x20 after the reads. Each of its two reply bytes is printed as two hex
// digits, so 0x12 0x05 becomes "1205".
TEST_F(ProtocolTasksTest, ReceiverVersionLine) {
    const int id = Connect("v1-receiver");
    ASSERT_TRUE(
        sim->SetHandler(id, 0x20, [](VirtualMouseState&, const VirtualMouse::Report&, VirtualMouse::Report& reply) {
            reply[4] = 0x12;
            reply[5] = 0x05;
            return true;
        }));
    ASSERT_TRUE(tasks.ReadDeviceInfo());
    EXPECT_EQ(state.Info().receiver_version, "1205");
    EXPECT_TRUE(ui.Has("receiver version 1205"));
    EXPECT_EQ(CommandsSince(id, 0).back(), 0x20);
}

// Connect with false plugs the receiver without a linked mouse. The read stops before any request
// and stores nothing. Afterwards state.connected is true and read_types stays empty, so a later
// refresh reads the mouse again.
TEST_F(ProtocolTasksTest, UnlinkedReceiverRunsTheLinkFailure) {
    const int id = Connect("v1-receiver", false);
    const std::size_t before = RequestCount(id);
    const auto values = AllValues();
    EXPECT_FALSE(tasks.ReadDeviceInfo());
    EXPECT_EQ(RequestCount(id), before);
    EXPECT_EQ(AllValues(), values);
    EXPECT_TRUE(ui.Has("link failure 102 was connected 0 receiver 1"));
    EXPECT_TRUE(state.connected) << "taken as linked again";
    EXPECT_TRUE(state.read_types.empty());
}

// A kNoReply fault without a count leaves every later request unanswered. Through the receiver a
// failed write also reports a link failure with the previous connected flag: 0 on the first
// failure, and 1 on the next, once the first has set state.connected.
TEST_F(ProtocolTasksTest, FailedWriteThroughTheReceiver) {
    const int id = Connect("v1-receiver");
    ASSERT_TRUE(tasks.ReadDeviceInfo());
    CaptureLog();
    const auto values = AllValues();
    ui.calls.clear();
    ASSERT_TRUE(sim->InjectFault(id, FaultSpec{SimFault::kNoReply}));
    Set("report_rate", "8");
    EXPECT_FALSE(tasks.SendReportRate());
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"link failure 102 was connected 0 receiver 1"}));
    EXPECT_TRUE(state.connected);
    EXPECT_TRUE(Logged("0x02: 设置回报率失败"));
    EXPECT_EQ(Value("report_rate"), "8");
    // Restoring the one key changed by Set lets the whole snapshot be compared.
    Set("report_rate", values[0]);
    EXPECT_EQ(AllValues(), values) << "nothing stored by the failure";

    // once connected, the failure says so
    ui.calls.clear();
    EXPECT_FALSE(tasks.SendDpiStages());
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"link failure 102 was connected 1 receiver 1"}));
}

// By cable, a busy status fails each write with one log line per command and no UI call.
TEST_F(ProtocolTasksTest, FailedWriteByCableOnlyLogs) {
    const int id = Connect("v1-wired");
    ASSERT_TRUE(tasks.ReadDeviceInfo());
    CaptureLog();
    ui.calls.clear();
    const auto values = AllValues();
    ASSERT_TRUE(sim->InjectFault(id, FaultSpec{SimFault::kBusyReply}));
    EXPECT_FALSE(tasks.SendDpiColours());
    EXPECT_FALSE(tasks.SendPowerOptions());
    EXPECT_FALSE(tasks.SendButtonTable());
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_TRUE(Logged("0x04: 设置鼠标DPI颜色数据失败"));
    EXPECT_TRUE(Logged("0x07: 设置睡眠时间、移动关闭灯效使能"));
    EXPECT_TRUE(Logged("0x09: 设置按键功能失败"));
    EXPECT_EQ(AllValues(), values);
}

TEST_F(ProtocolTasksTest, AllSettingsReachTheMouse) {
    const int id = Connect("v1-wired");
    ASSERT_TRUE(tasks.ReadDeviceInfo());
    const std::pair<const char*, const char*> settings[] = {
        {"dpi_index", "3"},
        {"dpi_count", "5"},
        {"dpi_group0_value", "1000"},
        {"dpi_group1_value", "2000"},
        {"dpi_group2_value", "11000"},
        {"dpi_group3_value", "15000"},
        {"dpi_group4_value", "24000"},
        {"dpi_group5_value", "30000"},
        {"dpi_group0_rgb", "1193046"},
        {"dpi_group5_rgb", "33023"},
        {"report_rate", "1"},
        {"liftoff_height", "3"},
        {"sensor_flag", "4"},
        {"sleep_light", "5"},
        {"move_wakeup", "0"},
        {"move_closelight", "1"},
        {"button_respondtime", "12"},
    };
    for (const auto& [key, value] : settings) Set(key, value);
    // Key 6 gets type 2 with values 0x04 and 5, which appears as bytes 18 to 20 of the button
    // table below.
    ASSERT_GT(SaveAssignment(6, 2, 0x04, 5), 0);
    // The lighting page may still show another profile's mode: the profile's own active one goes.
    state.light_mode = 5;
    store.SetActiveLight(1, 2);
    ui.calls.clear();
    const std::size_t before = RequestCount(id);

    // Task 5 writes the button table, lighting, DPI stages, DPI colours, report rate, 0x06 and
    // power options in that order, then asks for one full reload.
    RunTask(5);

    EXPECT_EQ(CommandsSince(id, before), (std::vector<int>{0x09, 0x05, 0x03, 0x04, 0x02, 0x06, 0x07}));
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"reload all"}));
    const VirtualMouseState mouse = Mouse(id);
    const VirtualSettings& s = mouse.settings;
    EXPECT_EQ(s.dpi_index, 3);
    EXPECT_EQ(s.dpi_count, 5);
    // Each stage value becomes one code: 1000 and 2000 become 20 and 40, 11000 becomes 210, and
    // 15000 becomes 223. Both 24000 and 30000 become 232, the code for the model's highest DPI.
    EXPECT_EQ(s.dpi_codes, (std::array<std::uint16_t, 6>{20, 40, 210, 223, 232, 232}));
    // 1193046 is 0x123456 and goes out low byte first. dpi_group5's 33023 is 0x0080FF, giving FF
    // 80 00.
    EXPECT_EQ(s.dpi_colours[0], (Rgb{0x56, 0x34, 0x12}));
    EXPECT_EQ(s.dpi_colours[1], (Rgb{0x00, 0xFF, 0x00})) << "the mouse's own value was read back and sent";
    EXPECT_EQ(s.dpi_colours[5], (Rgb{0xFF, 0x80, 0x00}));
    EXPECT_EQ(s.report_rate, 1);
    EXPECT_EQ(s.liftoff, 3);
    EXPECT_EQ(s.sensor_option1, 0);
    EXPECT_EQ(s.sensor_option2, 1);
    EXPECT_EQ(s.sleep_light, 5);
    EXPECT_EQ(s.move_wakeup, 0);
    EXPECT_EQ(s.move_closelight, 1);
    EXPECT_EQ(s.button_respondtime, 12);
    // Each key owns three bytes starting at 3 × key_code, so key 6 occupies bytes 18 to 20.
    const Bytes table_head(s.button_table.begin(), s.button_table.begin() + 21);
    EXPECT_EQ(table_head, (Bytes{0x10, 0x01, 0x00, 0x10, 0x02, 0x00, 0x10, 0x04, 0x00, 0x10, 0x08,
                                 0x00, 0x10, 0x10, 0x00, 0x40, 0x01, 0x00, 0x70, 0x05, 0x04}));
    // The store's active row, mode 2, was sent rather than state.light_mode 5, together with that
    // row's brightness, speed and seven colours.
    EXPECT_EQ(s.light_mode, 2);
    EXPECT_EQ(s.light_brightness, 4);
    EXPECT_EQ(s.light_speed, 2);
    EXPECT_EQ(s.light_colour_count, 7);
    EXPECT_EQ(s.light_colours[3], (Rgb{0x00, 0xFF, 0xFF}));
    EXPECT_EQ(store.GetActiveLightMode(1), 2);
    // Zero bad checksums means every request of the full write carried a valid checksum.
    EXPECT_EQ(mouse.bad_checksum_count, 0);
}

// SendAllSettings carries on past a failed command. 0x03 gets no reply, so the stage count stays
// at the factory 4, yet the later report rate of 16 still arrives.
TEST_F(ProtocolTasksTest, EachFailureInTheFullWriteIsHandledByItself) {
    const int id = Connect("v1-wired");
    ASSERT_TRUE(tasks.ReadDeviceInfo());
    ASSERT_TRUE(sim->SetHandler(
        id, 0x03, [](VirtualMouseState&, const VirtualMouse::Report&, VirtualMouse::Report&) { return false; }));
    Set("report_rate", "16");
    tasks.SendAllSettings();
    EXPECT_EQ(Mouse(id).settings.report_rate, 16) << "later reports still sent";
    EXPECT_EQ(Mouse(id).settings.dpi_count, 4) << "the stages the mouse did not take";
}

TEST_F(ProtocolTasksTest, PendingMacroIsDownloadedOnce) {
    const int id = Connect("v1-wired");
    // Eight records become seven four-byte events. The delay record (1, 10) folds into the
    // preceding key event's second byte as 0x0A, and the other events carry 1. Key values 0x41 to
    // 0x44 arrive as 0x04 to 0x07.
    const int macro =
        MakeMacro({{2, 0x41}, {1, 10}, {3, 0x41}, {2, 0x42}, {3, 0x42}, {2, 0x43}, {3, 0x43}, {2, 0x44}}, 0, 3);
    ASSERT_GT(SaveAssignment(3, 4, macro), 0);
    // With pending_button and pending_macro set, task 6 downloads that button's macro before the
    // table. Its 28 bytes take two 0x08 commands.
    state.pending_button = 3;
    state.pending_macro = true;
    const std::size_t before = RequestCount(id);
    RunTask(6);
    EXPECT_EQ(CommandsSince(id, before), (std::vector<int>{0x08, 0x08, 0x09}));
    VirtualMouseState mouse = Mouse(id);
    EXPECT_EQ(mouse.macro_errors, 0);
    ASSERT_EQ(mouse.macros.count(3), 1u);
    EXPECT_EQ(mouse.macros[3],
              (Bytes{0x30, 0x0A, 0x00, 0x04, 0xB0, 0x01, 0x00, 0x04, 0x30, 0x01, 0x00, 0x05, 0xB0, 0x01,
                     0x00, 0x05, 0x30, 0x01, 0x00, 0x06, 0xB0, 0x01, 0x00, 0x06, 0x30, 0x01, 0x00, 0x07}));
    // Button 3's entry starts at byte 9 (3 × 3) and ends with the play count 3.
    EXPECT_EQ(Bytes(mouse.settings.button_table.begin() + 9, mouse.settings.button_table.begin() + 12),
              (Bytes{0x90, 0x23, 0x03}));
    // Both pending flags are cleared after a successful download, so running task 6 again sends
    // only the table.
    EXPECT_FALSE(state.pending_macro.load());
    EXPECT_EQ(state.pending_button.load(), -1);

    const std::size_t again = RequestCount(id);
    RunTask(6);
    EXPECT_EQ(CommandsSince(id, again), (std::vector<int>{0x09}));
}

TEST_F(ProtocolTasksTest, MacroLongerThanOneDownloadIsCut) {
    const int id = Connect("v1-wired");
    CaptureLog();
    std::vector<std::pair<int, int>> records;
    // 150 alternating down and up records exceed one download. Only the first 101 events (404
    // bytes) are sent, using fifteen 0x08 commands, and the cut is logged.
    for (int i = 0; i < 150; ++i) records.emplace_back(i % 2 == 0 ? 2 : 3, 0x41);
    const int macro = MakeMacro(records, 1, 1);
    ASSERT_GT(SaveAssignment(4, 4, macro), 0);
    state.pending_button = 4;
    state.pending_macro = true;
    const std::size_t before = RequestCount(id);
    tasks.SendButtons();
    const std::vector<int> commands = CommandsSince(id, before);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x08), 15);
    VirtualMouseState mouse = Mouse(id);
    EXPECT_EQ(mouse.macro_errors, 0);
    ASSERT_EQ(mouse.macros.count(4), 1u);
    EXPECT_EQ(mouse.macros[4].size(), 101u * 4);
    EXPECT_TRUE(Logged("150 events, only the first 101"));
}

TEST_F(ProtocolTasksTest, MacroChunkFailureOnlyLogs) {
    const int id = Connect("v1-receiver");
    ASSERT_TRUE(tasks.ReadDeviceInfo());
    CaptureLog();
    ui.calls.clear();
    const int macro = MakeMacro({{2, 0x41}, {3, 0x41}}, 0, 1);
    // FaultSpec{kNoReply, 0, 1} leaves only the next request unanswered. Even through the
    // receiver, a failed macro download is only logged.
    ASSERT_TRUE(sim->InjectFault(id, FaultSpec{SimFault::kNoReply, 0, 1}));
    EXPECT_FALSE(tasks.SendMacro(2, macro));
    EXPECT_TRUE(Logged("0x08: 设置按键宏数据失败!"));
    EXPECT_TRUE(ui.calls.empty()) << "no link-failure handling for the download";
}

TEST_F(ProtocolTasksTest, ButtonCodesWithoutAPlaceAreSkipped) {
    const int id = Connect("v1-wired");
    CaptureLog();
    // Key code 25 has no place in the table and is skipped with a log line. Key code 1 with type 9
    // and value 1 fills bytes 3 to 5 with 60 00 00, while key 0 keeps its default entry.
    ASSERT_GT(SaveAssignment(25, 9, 1), 0);
    ASSERT_GT(SaveAssignment(1, 9, 1), 0);
    EXPECT_TRUE(tasks.SendButtonTable());
    const auto table = Mouse(id).settings.button_table;
    EXPECT_EQ(Bytes(table.begin(), table.begin() + 6), (Bytes{0x10, 0x01, 0x00, 0x60, 0x00, 0x00}));
    EXPECT_TRUE(Logged("button code 25"));
}

TEST_F(ProtocolTasksTest, LightingModeWithoutARowSendsNothing) {
    const int id = Connect("v1-wired");
    // Mode 6 has no stored row, so SendLighting fails before any request and leaves profile 1 with
    // no active row.
    state.light_mode = 6;
    const std::size_t before = RequestCount(id);
    EXPECT_FALSE(tasks.SendLighting());
    EXPECT_EQ(RequestCount(id), before);
    EXPECT_EQ(store.GetActiveLightMode(1), 0) << "no row is active";
}

TEST_F(ProtocolTasksTest, LightingResetReadsTheStateBack) {
    const int id = Connect("v1-wired");
    state.light_mode = 2;
    ASSERT_TRUE(tasks.SendLighting());
    ASSERT_EQ(Mouse(id).settings.light_mode, 2);
    ui.calls.clear();
    // ResetLighting sends the reset and waits 100 ms through the recorded sleep. It then reads the
    // lighting back, so the factory mode 5 with brightness 3 and speed 3 becomes both the active
    // row and state.light_mode.
    EXPECT_TRUE(tasks.ResetLighting());
    EXPECT_EQ(Mouse(id).lighting_resets, 1);
    EXPECT_EQ(sleeps, (std::vector<int>{100}));
    EXPECT_EQ(state.light_mode.load(), 5);
    EXPECT_EQ(store.GetActiveLightMode(1), 5);
    LightRecord light;
    ASSERT_TRUE(store.GetLight(1, 5, light));
    EXPECT_EQ(light.brightness, 3);
    EXPECT_EQ(light.speed, 3);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"reload lighting"}));

    // a state request without a reply changes nothing and still refreshes
    const auto values = AllValues();
    ASSERT_TRUE(sim->InjectFault(id, FaultSpec{SimFault::kNoReply}));
    ui.calls.clear();
    EXPECT_FALSE(tasks.ResetLighting());
    EXPECT_EQ(AllValues(), values);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"reload lighting"}));
}

TEST_F(ProtocolTasksTest, RestoreDpiDefaults) {
    const int id = Connect("v1-wired");
    ASSERT_TRUE(tasks.ReadDeviceInfo());
    Set("dpi_group0_value", "12345");
    Set("dpi_group0_rgb", "7");
    Set("report_rate", "8");
    ui.calls.clear();
    const std::size_t before = RequestCount(id);
    // Task 18 restores only the DPI part to the model's defaults and sends just stages and
    // colours. The default index 2 differs from the factory index 1 read from the mouse earlier.
    RunTask(18);
    EXPECT_EQ(CommandsSince(id, before), (std::vector<int>{0x03, 0x04}));
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"reload dpi"}));
    EXPECT_EQ(Value("dpi_group0_value"), "400");
    EXPECT_EQ(Value("dpi_index"), "2");
    EXPECT_EQ(Value("report_rate"), "8") << "outside the DPI part";
    const VirtualSettings s = Mouse(id).settings;
    // The default 400 goes out as 8, on the same scale as 1000 giving 20.
    EXPECT_EQ(s.dpi_codes, (std::array<std::uint16_t, 6>{8, 16, 32, 64, 128, 220}));
    EXPECT_EQ(s.dpi_index, 2);
    EXPECT_EQ(s.dpi_colours[0], (Rgb{0xFF, 0x00, 0x00}));
}

TEST_F(ProtocolTasksTest, PagesReadTheDeviceValuesWhileTheWorkerRefreshes) {
    Connect("v1-wired");
    std::atomic<bool> done{false};
    std::atomic<int> seen_sensor{0};
    // The second thread reads state.Info() and writes the atomics that pages use while the loop
    // refreshes. The check afterwards accepts only 0 or 17 as a seen sensor code, so a partly
    // updated Info() would fail it.
    std::thread ui_thread([&] {
        while (!done) {
            const DeviceInfoValues info = state.Info();
            if (info.sensor.sensor_code != 0) seen_sensor = info.sensor.sensor_code;
            state.light_mode = 2;
            state.pending_button = 3;
        }
    });
    for (int i = 0; i < 20; ++i) {
        // Clearing read_types makes every iteration really read the mouse instead of finding the
        // type already read.
        state.read_types.clear();
        EXPECT_TRUE(tasks.ReadDeviceInfo());
        tasks.SendLighting();
    }
    done = true;
    ui_thread.join();
    EXPECT_EQ(state.Info().sensor.sensor_code, 17);
    EXPECT_TRUE(seen_sensor == 0 || seen_sensor == 17);
}

TEST_F(ProtocolTasksTest, TaskCodes) {
    const int id = Connect("v1-wired");
    const std::pair<int, int> sent[] = {{8, 0x05}, {9, 0x03}, {10, 0x04}, {11, 0x02}, {12, 0x06}, {13, 0x07}};
    // Tasks 8 to 13 each send exactly one command: 0x05, 0x03, 0x04, 0x02, 0x06 and 0x07 in turn.
    // light_mode is set so that lighting has a mode to send.
    state.light_mode = 1;
    for (const auto& [code, command] : sent) {
        const std::size_t before = RequestCount(id);
        EXPECT_TRUE(RunTask(code));
        EXPECT_EQ(CommandsSince(id, before), std::vector<int>{command}) << "task " << code;
    }
    const std::size_t before = RequestCount(id);
    // These codes, including 0 and 99, return false and send no request at all.
    for (int code : {1, 2, 3, 4, 7, 14, 19, 20, 22, 23, 24, 26, 27, 0, 99}) EXPECT_FALSE(RunTask(code)) << code;
    EXPECT_EQ(RequestCount(id), before);
}

}  // namespace
}  // namespace corvatt::testing
