// The four profiles in the main window, on the virtual mouse with the worker running: the
// profile button's list switches and renames, and a switch puts the whole profile on the mouse.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "AppTestSupport.h"
#include "app/Localisation.h"
#include "common/text/Text.h"
#include "common/ui/CIconButton.h"
#include "common/ui/DListBox.h"
#include "common/ui/DPIControl.h"
#include "profile/ProfileDlg.h"
#include "protocol/ButtonTable.h"
#include "protocol/Reports.h"
#include "protocol/SensorTable.h"
#include "store/SettingsKeys.h"

namespace corvatt {
namespace {

using testing::kV1;
using Rgb = std::array<std::uint8_t, 3>;

// Drives the main window with a simulated wired mouse. Tests read the mouse's settings from the
// simulator and compare them with the ConfigStore singleton's profile values.
class ProfileLiveTest : public testing::LiveWindowTest {
protected:
    // Brings up the simulated device and waits until the device list reports kV1 online. It then
    // selects kV1 and sends control 57 a click carrying kV1. Settle after each step lets the
    // window and the worker finish before the next step.
    void OpenV1() {
        Start("v1-wired");
        ASSERT_TRUE(WaitFor([&] { return List()->IsDeviceOnline(kV1); }));
        Settle();
        List()->SetSelectDevice(kV1);
        m_window->OnMessage(57, dui::kEventClick, kV1);
        Settle();
        // Stores the first plugged simulator id, so Mouse() can read that device's state.
        m_mouse = m_sim->PluggedIds().front();
    }
    // Clicks the profile button and runs script inside the open list, then lets the window and
    // the worker finish what the list asked for.
    void UseList(const std::function<void(ProfileDlg&, dui::DListBox&)>& script) {
        // The script must be registered before the click that opens the dialog, because the host
        // runs it inside that modal run. The lambda's return is the modal's result.
        m_host.ScriptModal([script](dui::MWindow& w) {
            // The dynamic_cast on a reference throws std::bad_cast if the modal that opened is not
            // a ProfileDlg. The test then fails instead of driving the wrong window.
            auto& dialog = dynamic_cast<ProfileDlg&>(w);
            script(dialog, *dialog.GetControl<dui::DListBox>(ProfileDlg::kList));
            return 0;
        });
        m_window->OnMessage(45, dui::kEventClick, 0);
        Settle();
    }
    std::vector<std::string> ListedNames() {
        std::vector<std::string> names;
        UseList([&](ProfileDlg& dialog, dui::DListBox& list) {
            for (int i = 0; i < list.GetItemCount(); ++i) names.push_back(list.GetItemText(i));
            // Cancel only closes the list. Reading the names leaves the profiles unchanged.
            dialog.DoCancel();
        });
        return names;
    }
    // Control 45 is the profile button that UseList clicks, so its title is the name of the
    // profile in use.
    std::string Button() { return m_window->GetControl<dui::CIconButton>(45)->GetTitle(); }
    ConfigStore& Store() { return ConfigStore::Instance(); }
    void Set(int profile, const std::string& key, const std::string& value) {
        ASSERT_TRUE(Store().SetConfigValue(profile, key, value)) << key;
    }
    VirtualSettings Mouse() { return m_sim->State(m_mouse)->settings; }
    // The profile the window's session holds. Tests compare it with the store's active profile,
    // which is kept separately.
    int Current() { return m_window->Session().CurrentProfile(); }

    int m_mouse = 0;
};

TEST_F(ProfileLiveTest, FirstStartGivesFourDefaultProfiles) {
    OpenV1();
    std::vector<ProfileRecord> profiles;
    // GetProfiles both fills the vector and returns the count. A fresh store must hold exactly
    // four profiles, numbered 1 to 4 in order.
    ASSERT_EQ(Store().GetProfiles(profiles), 4);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(profiles[n - 1].profile, n);
        EXPECT_EQ(profiles[n - 1].name, text::Format("Profile %d", n));
        std::string count;
        // Each default profile must already hold a DPI count, so first start writes settings for
        // all four, not only names.
        EXPECT_TRUE(Store().GetConfigValue(n, keys::kDpiCount, count)) << n;
    }
    EXPECT_EQ(Store().GetActiveProfile(), 1);
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(Button(), "Profile 1");
}

TEST_F(ProfileLiveTest, DefaultNamesFollowTheLanguageAndTypedNamesStay) {
    OpenV1();
    UseList([](ProfileDlg& dialog, dui::DListBox& list) {
        list.BeginEdit(1);
        list.SetEditText("Work");
        // The kill-focus message commits the rename. The cancel after it only closes the list and
        // does not undo the stored name.
        dialog.OnMessage(ProfileDlg::kList, dui::kEventKillFocus, 1);
        dialog.DoCancel();
    });
    // Language is a singleton, so the test switches back before it ends. Default names follow the
    // language while the typed name "Work" for profile 2 stays as written in both languages.
    Language::Instance().SetCurrentLanguage(2052);
    ApplyLanguage();
    EXPECT_EQ(Button(), "配置 1");
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"配置 1", "Work", "配置 3", "配置 4"}));
    Language::Instance().SetCurrentLanguage(1033);
    ApplyLanguage();
    EXPECT_EQ(Button(), "Profile 1");
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Profile 1", "Work", "Profile 3", "Profile 4"}));
}

TEST_F(ProfileLiveTest, RenameThenClickOutsideStoresAppliesAndShowsTheName) {
    OpenV1();
    // A value the mouse does not hold yet: re-applying the profile sends it.
    Set(1, keys::kReportRate, "8");
    UseList([&](ProfileDlg& dialog, dui::DListBox& list) {
        list.BeginEdit(0);
        list.SetEditText("Desk");
        // Deactivating the dialog stands in for a click outside it. The pumped messages let it end
        // the edit and close. The rename is stored, shown on the button, and profile 1 is applied
        // again.
        m_host.DeactivateWindow(dialog);
        m_host.PumpMessages();
    });
    std::string name;
    Store().GetProfileName(1, name);
    EXPECT_EQ(name, "Desk");
    EXPECT_EQ(Button(), "Desk");
    // The worker sends settings asynchronously, so the rate is polled until the simulator holds 8.
    EXPECT_TRUE(WaitFor([&] { return Mouse().report_rate == 8; }));
}

TEST_F(ProfileLiveTest, NoActiveProfileIsRepairedAtTheNextConnection) {
    OpenV1();
    // 99 is not one of the four profiles. Reading back 0 shows the store then reports no active
    // profile.
    Store().SetActiveProfile(99);
    ASSERT_EQ(Store().GetActiveProfile(), 0);
    // A full rescan acts like the next connection. It must choose profile 1 again in both the
    // store and the session.
    m_window->Session().QueueTask(DeviceTask::kFullRescan);
    Settle();
    EXPECT_EQ(Store().GetActiveProfile(), 1);
    EXPECT_EQ(Current(), 1);
}

TEST_F(ProfileLiveTest, SwitchSendsTheWholeNewProfileAndTheMouseHoldsIt) {
    OpenV1();
    // Profile 3 differs from profile 1 in every setting a switch sends.
    const int values[6] = {400, 900, 1800, 5000, 10000, 16000};
    const int colours[6] = {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x101112};
    for (int n = 0; n < 6; ++n) {
        Set(3, keys::DpiStageValue(n), std::to_string(values[n]));
        Set(3, keys::DpiStageColour(n), std::to_string(colours[n]));
    }
    Set(3, keys::kDpiCount, "3");
    Set(3, keys::kDpiIndex, "2");
    Set(3, keys::kReportRate, "8");
    Set(3, keys::kLiftOffHeight, "2");
    Set(3, keys::kSensorFlag, "12");
    Set(3, keys::kSleepLight, "3");
    Set(3, keys::kMoveWakeup, "0");
    Set(3, keys::kMoveCloseLight, "0");
    Set(3, keys::kButtonRespondTime, "16");
    // A key assignment for profile 3, so its button table differs from the default.
    // SaveKeyAssignment returns a positive value on success.
    KeyAssignment key;
    key.profile = 3;
    key.key_code = 4;
    key.macro_type = 2;
    key.macro_value = 1;
    ASSERT_GT(Store().SaveKeyAssignment(key), 0);
    // Light records must exist before GetLight can read record 3. One flag per record here makes
    // six.
    Store().EnsureDefaultLights(3, {true, true, true, true, true, true});
    LightRecord light;
    ASSERT_TRUE(Store().GetLight(3, 3, light));
    light.brightness = 2;
    light.speed = 1;
    light.color_value1 = 0x00FF80;
    Store().UpdateLight(3, light);
    // The active light record's number, 3, is what the mouse later reports as light_mode.
    Store().SetActiveLight(3, 3);

    // Activating the third row, index 2, switches to profile 3 with no cancel. Activation itself
    // closes the list.
    UseList([](ProfileDlg&, dui::DListBox& list) { list.ActivateItem(2); });

    EXPECT_EQ(Current(), 3);
    EXPECT_EQ(Store().GetActiveProfile(), 3);
    EXPECT_EQ(Button(), "Profile 3");
    const VirtualSettings s = Mouse();
    EXPECT_EQ(s.dpi_count, 3);
    EXPECT_EQ(s.dpi_index, 2);
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(s.dpi_codes[n], EncodeDpi(17, values[n])) << n;
        EXPECT_EQ(s.dpi_colours[n], (Rgb{Red(colours[n]), Green(colours[n]), Blue(colours[n])})) << n;
    }
    EXPECT_EQ(s.report_rate, 8);
    EXPECT_EQ(s.liftoff, 2);
    // The stored sensor flag 12 must reach the mouse as both sensor options set to 1.
    EXPECT_EQ(s.sensor_option1, 1);
    EXPECT_EQ(s.sensor_option2, 1);
    EXPECT_EQ(s.sleep_light, 3);
    EXPECT_EQ(s.move_wakeup, 0);
    EXPECT_EQ(s.move_closelight, 0);
    EXPECT_EQ(s.button_respondtime, 16);
    std::vector<KeyAssignment> keys;
    Store().GetKeyAssignments(3, 0, keys);
    const ButtonTable table = BuildButtonTable(keys, {});
    // The table is built from profile 3's stored assignments with an empty second argument. Only
    // as many entries as the mouse's table holds are compared.
    EXPECT_TRUE(std::equal(table.begin(), table.begin() + s.button_table.size(), s.button_table.begin()));
    EXPECT_EQ(s.light_mode, 3);
    EXPECT_EQ(s.light_brightness, 2);
    EXPECT_EQ(s.light_speed, 1);
    // The stored light colour 0x00FF80 arrives with its bytes reversed: low byte 0x80 first, then
    // 0xFF, then 0x00. The DPI colours above go through Red, Green and Blue instead.
    EXPECT_EQ(s.light_colours[0], (Rgb{0x80, 0xFF, 0x00}));
    // The DPI page was reloaded from the new profile.
    EXPECT_EQ(m_window->GetControl<dui::DPIControl>(116)->GetItemCount(), 3);
}

TEST_F(ProfileLiveTest, ExportAndImportGoThroughTheFileDialogs) {
    OpenV1();
    const std::string path = m_data.Path() + "/desk.xml";
    // The scripted file dialog answers with this path. The host records each run, so the test can
    // check the requests made.
    m_host.ScriptFileDialog(path);
    UseList([](ProfileDlg& dialog, dui::DListBox&) { dialog.OnMessage(ProfileDlg::kExport, dui::kEventClick, 0); });
    auto runs = m_host.FileDialogRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].request.save);
    EXPECT_EQ(runs[0].request.filter, "Profile (*.xml)");
    // The suggested file name is the current profile's name plus .xml. Export writes a save
    // request with the Profile filter.
    EXPECT_EQ(runs[0].request.default_name, "Profile 1.xml");
    ASSERT_TRUE(std::filesystem::exists(path));
    // The write time is kept so the declined overwrite below can be shown to leave the file
    // untouched.
    const auto written = std::filesystem::last_write_time(path);

    // Declining the overwrite question leaves the file as it was.
    m_host.ScriptFileDialog(path, false);
    // The false passed to ScriptFileDialog makes the scripted dialog decline the overwrite
    // question. The run then records that the question was asked.
    UseList([](ProfileDlg& dialog, dui::DListBox&) { dialog.OnMessage(ProfileDlg::kExport, dui::kEventClick, 0); });
    runs = m_host.FileDialogRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[1].overwrite_asked);
    EXPECT_EQ(std::filesystem::last_write_time(path), written);

    // Importing it back after a change restores the profile, names it after the file and sends it.
    Set(1, keys::kReportRate, "4");
    m_host.ScriptFileDialog(path);
    UseList([](ProfileDlg& dialog, dui::DListBox&) { dialog.OnMessage(ProfileDlg::kImport, dui::kEventClick, 0); });
    runs = m_host.FileDialogRuns();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_FALSE(runs[2].request.save);
    // Import asks through an open request, with a filter label different from export's.
    EXPECT_EQ(runs[2].request.filter, "MouseKey (*.xml)");
    std::string rate;
    Store().GetConfigValue(1, keys::kReportRate, rate);
    // The exported rate 2 replaces the 4 set just before. The profile takes the file's base name,
    // "desk", as its name.
    EXPECT_EQ(rate, "2");
    EXPECT_EQ(Button(), "desk");
    EXPECT_TRUE(WaitFor([&] { return Mouse().report_rate == 2; }));
}

}  // namespace
}  // namespace corvatt
