/*
 * Provides the fixture for settings-page tests: a temporary settings database seeded with the
 * first model's profiles, virtual HID devices on virtual time, the protocol tasks over both, and a
 * popup window whose messages go to the page under test. The fixture is also the page's PageHost.
 * It records queued task codes, messages, DPI notices and save waits instead of showing any UI,
 * and runs each queued task at once through the dispatcher unless run_tasks is false. Subclasses
 * choose the page by overriding TestedPage. SetUp creates that page's controls, and Connect plugs
 * a device and reloads the page with every scope.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/text/Text.h"
#include "common/ui/DPIControl.h"
#include "common/ui/HeadlessHost.h"
#include "common/ui/MDialog.h"
#include "device/DeviceManager.h"
#include "device/TaskQueue.h"
#include "pages/PageHost.h"
#include "pages/PerformancePage.h"
#include "protocol/DeviceNotifications.h"
#include "protocol/ProtocolTasks.h"
#include "sim/VirtualHidBackend.h"
#include "sim/VirtualModel.h"
#include "store/ConfigStore.h"

#include "ProtocolDispatcher.h"
#include "RecordingEvents.h"
#include "store/ProfileSetup.h"

namespace corvatt::testing {

// The window the page lives on: routes every notification to the page, as the main window does.
class PageWindow : public dui::MDialog {
public:
    // Returns 0 until a page is attached, which SetUp does before creating the page's controls.
    int OnMessage(int id, int event, intptr_t param) override {
        return page != nullptr ? page->OnPageMessage(id, event, param) : 0;
    }
    Page* page = nullptr;
};

// A settings database with the four profiles of the first model, the virtual devices (virtual
// time), the protocol tasks over both, a window with the page under test (TestedPage), and a
// host that runs every queued task at once.
class PageFixtureBase : public ::testing::Test, public PageHost {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so pattern becomes the path of the
        // directory it created.
        std::string pattern = (std::filesystem::temp_directory_path() / "corvatt-pages-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        std::filesystem::create_directories(m_root / "db");
        ASSERT_TRUE(store.OpenDatabase(m_root.string() + "/", "corvatt_v1"));
        ASSERT_TRUE(description.Read(std::string(CORVATT_TEST_DATA) + "/device/corvatt_v1.xml"));
        // The model takes the defaults of the description just read before ProfileSetup runs; the
        // setup must return 1.
        model.defaults = description.defaults;
        ProfileSetup setup(store, [](int id) { return text::Format("T%d", id); });
        ASSERT_EQ(setup.Run(model), 1);

        // Both the device manager's and the task queue's sleeps go to the simulator, which runs on
        // virtual time.
        sim->SetVirtualTime(true);
        devices.AddBackend(sim);
        devices.SetSleepFunction([this](std::chrono::milliseconds ms) { sim->SleepFor(ms); });
        // Registers the ids of every virtual model so that enumeration recognises plugged virtual
        // devices.
        for (const VirtualModel& m : VirtualModels()) {
            devices.AddSupportedId(m.vendor_id, m.product_id, m.device_type, m.mode, m.identity);
        }
        tasks.SetSleepFunction([this](std::chrono::milliseconds ms) { sim->SleepFor(ms); });

        ASSERT_TRUE(window.Create(nullptr, "MWindow", dui::WS_POPUP, {0, 0, 1300, 788}, "Corvatt"));
        // Set before CreateControls so that any message the controls raise while being created
        // reaches the page.
        window.page = &TestedPage();
        // The page follows the session's events, as the window's presenter passes them on.
        ui.on_reload = [this](SettingsScope scope) { TestedPage().Reload(scope); };
        ui.on_dpi_state = [this](int count, int stage) { TestedPage().OnDpiState(count, stage); };
        TestedPage().CreateControls(nullptr);
    }

    void TearDown() override {
        window.DestroyWindow();
        store.CloseDatabase();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // Plugs a virtual device, makes its model current, reads its information and settings
    // into the store (as the refresh does) and loads the page.
    int Connect(const std::string& name) {
        // Closing all devices and enumerating again picks up the newly plugged device before it is
        // opened and its type made current.
        const int id = sim->Plug(name);
        devices.CloseAll();
        devices.EnumerateDevice();
        devices.SetOpen(true);
        devices.SetCurrentType(FindVirtualModel(name)->device_type);
        // Fills the store from the device before the page reloads, so the page shows the mouse's
        // values.
        tasks.ReadDeviceInfo();
        TestedPage().Reload(SettingsScope::kAll);
        return id;
    }
    // Returns a copy of the simulated mouse's settings as they stand at the time of the call.
    VirtualSettings Mouse(int id) { return sim->State(id)->settings; }

    // Reads from profile 1, not from the current profile.
    std::string Value(const std::string& key) {
        std::string value;
        store.GetConfigValue(1, key, value);
        return value;
    }
    void Set(const std::string& key, const std::string& value) { ASSERT_TRUE(store.SetConfigValue(1, key, value)); }
    template <class T>
    T* Control(int id) {
        return window.GetControl<T>(id);
    }

    // PageHost.
    dui::MDialog& Window() override { return window; }
    ConfigStore& Store() override { return store; }
    int CurrentProfile() const override { return model.current_profile; }
    DeviceDescription Description() const override { return description; }
    // When info_override is set, it replaces the device state's information.
    DeviceInfoValues DeviceInfo() const override { return info_override ? *info_override : state.Info(); }
    // Every task is recorded by its code, even when run_tasks is false; otherwise the task is also
    // run at once through the dispatcher.
    void QueueTask(DeviceTask task) override {
        queued.push_back(ToCode(task));
        if (run_tasks) dispatcher.Run(ToCode(task));
    }
    void ShowSaveWait() override { ++save_waits; }
    void ShowDpiNotice(int dpi) override {
        dpi_notices.push_back(dpi);
        // The notice is also added to the recorded events as text.
        ui.Add(text::Format("dpi notice %d", dpi));
    }
    double LayoutScale() const override { return 1.0; }
    std::string LanguageText(int id) const override {
        // Without language_texts, every id shows as "T" followed by the id; for example, 278 shows
        // as "T278".
        return language_texts ? language_texts(id) : text::Format("T%d", id);
    }
    int ShowMessage(const std::string& text, const std::string& caption, int style) override {
        messages.push_back(text::Format("%s|%s|%d", text, caption, style));
        // Recorded as text|caption|style. The page gets back message_answer, which is 1 unless a
        // test changes it.
        return message_answer;
    }
    void SetLightMode(int mode) override { state.light_mode = mode; }

    virtual Page& TestedPage() = 0;

    dui::HeadlessHost host;
    ConfigStore store;
    ModelContext model;
    DeviceDescription description;
    DeviceState state;
    std::shared_ptr<VirtualHidBackend> sim = std::make_shared<VirtualHidBackend>();
    DeviceManager devices;
    RecordingEvents ui;
    // Members are constructed in declaration order, so store, model, state, ui and devices already
    // exist when tasks and notifications take references to them.
    ProtocolTasks tasks{devices, store, state, model, ui};
    TaskDispatcher dispatcher = ProtocolDispatcher(tasks);
    DeviceNotifications notifications{devices, state, tasks, ui};
    PageWindow window;

    std::optional<DeviceInfoValues> info_override;
    bool run_tasks = true;
    std::vector<int> queued;
    int save_waits = 0;
    std::vector<int> dpi_notices;
    std::vector<std::string> messages;
    int message_answer = 1;
    std::function<std::string(int)> language_texts;

private:
    // The temporary root is created in SetUp and removed with all its contents in TearDown, with
    // any removal error ignored.
    std::filesystem::path m_root;
};

// The fixture with the DPI and performance page.
class PageFixture : public PageFixtureBase {
protected:
    // The page under test is the performance page; its DPI stage control is reached through
    // Stages.
    Page& TestedPage() override { return page; }
    dui::DPIControl* Stages() { return Control<dui::DPIControl>(PerformancePage::kDpiStages); }

    // Constructed with the fixture as its host before SetUp runs, so the page exists when SetUp
    // creates its controls.
    PerformancePage page{*this};
};

}  // namespace corvatt::testing
