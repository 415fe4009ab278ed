/*
 * Sets up a full protocol stack for each test: a ConfigStore in a fresh temporary directory,
 * filled with the first model's profiles and default lights, a DeviceManager backed by a simulated
 * HID backend on virtual time, and ProtocolTasks plus a dispatcher built over both. Tests plug a
 * virtual device with Connect, run tasks by code, and then inspect the simulated device's recorded
 * requests, the stored values, the recorded sleeps and the captured log lines. TearDown restores
 * the global Log settings and deletes the directory.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalog/DeviceDescription.h"
#include "common/text/Text.h"
#include "device/DeviceManager.h"
#include "device/TaskQueue.h"
#include "platform/Log.h"
#include "protocol/DeviceState.h"
#include "protocol/ProtocolTasks.h"
#include "sim/VirtualHidBackend.h"
#include "sim/VirtualModel.h"
#include "store/ConfigStore.h"
#include "store/ProfileSetup.h"

#include "ProtocolDispatcher.h"
#include "RecordingEvents.h"

namespace corvatt::testing {

// A settings database with the four profiles of the first model, a DeviceManager on
// the virtual devices (virtual time) and the protocol tasks over both.
class ProtocolFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvatt-protocol-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer in place, which is why it receives the
        // string's writable data() and the string is read back afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        std::filesystem::create_directories(m_root / "db");
        ASSERT_TRUE(store.OpenDatabase(m_root.string() + "/", "corvatt_v1"));
        DeviceDescription description;
        ASSERT_TRUE(description.Read(std::string(CORVATT_TEST_DATA) + "/device/corvatt_v1.xml"));
        model.defaults = description.defaults;
        ProfileSetup setup(store, [](int id) { return text::Format("T%d", id); });
        // The test requires setup to report 1 before any lights are added. The default lights are
        // then ensured for profile 1 with all six flags set.
        ASSERT_EQ(setup.Run(model), 1);
        store.EnsureDefaultLights(1, {true, true, true, true, true, true});
        state.model_has_lighting = true;

        // With virtual time, every sleep advances the simulator's clock, so timed protocol steps
        // finish without any real waiting.
        sim->SetVirtualTime(true);
        devices.AddBackend(sim);
        devices.SetSleepFunction([this](std::chrono::milliseconds ms) { sim->SleepFor(ms); });
        for (const VirtualModel& m : VirtualModels()) {
            devices.AddSupportedId(m.vendor_id, m.product_id, m.device_type, m.mode, m.identity);
        }
        // Records each requested sleep in milliseconds before advancing the simulator, so tests
        // can assert on the timing the tasks ask for.
        tasks.SetSleepFunction([this](std::chrono::milliseconds ms) {
            sleeps.push_back(static_cast<int>(ms.count()));
            sim->SleepFor(ms);
        });
    }

    void TearDown() override {
        // Log's sink and verbosity are static calls that outlive the fixture, so they are reset
        // here. Otherwise a sink capturing this test's `log` would stay in place after the fixture
        // is destroyed.
        Log::SetSink({});
        Log::SetVerbosity(0);
        store.CloseDatabase();
        std::error_code ignored;
        // Passing error_code makes a failed removal non-throwing, so cleanup cannot fail the test.
        std::filesystem::remove_all(m_root, ignored);
    }

    // Plugs a virtual device and makes its model current, as a rescan does.
    int Connect(const std::string& name, bool mouse_on = true) {
        const int id = sim->Plug(name, mouse_on);
        devices.CloseAll();
        devices.EnumerateDevice();
        devices.SetOpen(true);
        // FindVirtualModel's result is dereferenced without a check, so the name must be one of
        // VirtualModels().
        devices.SetCurrentType(FindVirtualModel(name)->device_type);
        return id;
    }

    VirtualMouseState Mouse(int id) { return *sim->State(id); }
    std::size_t RequestCount(int id) { return sim->State(id)->requests.size(); }
    // Commands of the requests from index `from` on.
    std::vector<int> CommandsSince(int id, std::size_t from) {
        std::vector<int> out;
        // Returns the first byte of each recorded request from `from` on; an index at or past the
        // end gives an empty list.
        const auto requests = sim->State(id)->requests;
        for (std::size_t i = from; i < requests.size(); ++i) out.push_back(requests[i][0]);
        return out;
    }

    std::string Value(const std::string& key, int profile = 1) {
        std::string value;
        // The lookup's result is not checked, so a missing key yields whatever is left in `value`,
        // which starts empty.
        store.GetConfigValue(profile, key, value);
        return value;
    }
    void Set(const std::string& key, const std::string& value, int profile = 1) {
        ASSERT_TRUE(store.SetConfigValue(profile, key, value));
    }
    // Every settings value of a profile, for "nothing changed" checks.
    std::vector<std::string> AllValues(int profile = 1) {
        static const char* kKeys[] = {"report_rate",    "report_rate_wireless", "dpi_flag",          "dpi_index",
                                      "dpi_count",      "dpi_group0_value",     "dpi_group5_value",  "dpi_group0_rgb",
                                      "dpi_group5_rgb", "liftoff_height",       "sensor_flag",       "sleep_light",
                                      "move_wakeup",    "move_closelight",      "button_respondtime"};
        std::vector<std::string> out;
        for (const char* key : kKeys) out.push_back(Value(key, profile));
        LightRecord light;
        // Only modes 0 to 5 that GetLight finds are added, each formatted as
        // "mode:brightness/speed/status".
        for (int mode = 0; mode <= 5; ++mode) {
            if (store.GetLight(profile, mode, light)) {
                out.push_back(text::Format("%d:%d/%d/%d", mode, light.brightness, light.speed, light.status));
            }
        }
        return out;
    }
    // Captures the diagnostic texts.
    void CaptureLog() {
        Log::SetVerbosity(1);
        Log::SetSink([this](std::string_view line) { log.emplace_back(line); });
    }
    bool Logged(const std::string& part) const {
        for (const std::string& line : log) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    ConfigStore store;
    ModelContext model;
    DeviceState state;
    // The backend is held by shared_ptr because AddBackend is given the same pointer, and the
    // sleep lambdas reach it through `this`.
    std::shared_ptr<VirtualHidBackend> sim = std::make_shared<VirtualHidBackend>();
    DeviceManager devices;
    RecordingEvents ui;
    // Members are built in declaration order, so store, state, model, ui and devices all exist
    // before the tasks that are built on them, and the tasks exist before the dispatcher built
    // from them.
    ProtocolTasks tasks{devices, store, state, model, ui};
    // The protocol's task codes, as the session registers them.
    TaskDispatcher dispatcher = ProtocolDispatcher(tasks);
    bool RunTask(int code) { return dispatcher.Run(code); }
    std::vector<int> sleeps;
    std::vector<std::string> log;

private:
    std::filesystem::path m_root;
};

}  // namespace corvatt::testing
