/*
 * Runs a DeviceSession on the calling thread over a virtual HID backend, one worker step at a
 * time. It gives the session its own in-memory registry, a config store in a fresh temporary
 * folder and recorded events. The checks cover the order of events from a rescan, what is written
 * to the registry and store, which tasks each device change or model switch queues, and how
 * registered tasks and unknown codes are dispatched.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RecordingEvents.h"
#include "common/text/Text.h"
#include "device/DeviceChange.h"
#include "device/DeviceManager.h"
#include "lang/Language.h"
#include "platform/MemoryRegistry.h"
#include "platform/Registry.h"
#include "session/DeviceSession.h"
#include "sim/VirtualHidBackend.h"
#include "store/ConfigStore.h"

namespace corvatt::testing {
namespace {

constexpr const char* kKey = "SOFTWARE\\Corvatt";
constexpr int kV1 = 102;
constexpr int kV2 = 201;

// A session over virtual devices (virtual time) and its own store, run step by step on the
// test's thread: no worker, no window.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvatt-session-XXXXXX").string();
        // mkdtemp needs a writable buffer ending in XXXXXX and replaces those characters in place.
        // The resulting folder is the root that TearDown removes.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        std::filesystem::create_directories(m_root / "db");
        Language::Instance().SetInstallFolder(std::string(CORVATT_TEST_DATA) + "/");
        Language::Instance().SetCurrentLanguage(1033);
        registry.CreateKey(kKey);
        store.SetDataFolder(m_root.string() + "/");
        sim->SetVirtualTime(true);
        // Every sleep, whether from the device manager, the session or its protocol, goes through
        // sim->SleepFor, so waits advance the backend's virtual clock.
        devices.SetSleepFunction([this](std::chrono::milliseconds ms) { sim->SleepFor(ms); });
        session = std::make_unique<DeviceSession>(
            devices, store, events,
            DeviceSession::Settings{&registry, kKey, std::string(CORVATT_TEST_DATA) + "/", m_root.string() + "/"});
        session->SetSleepFunction([this](std::chrono::milliseconds ms) { sim->SleepFor(ms); });
        session->Protocol().SetSleepFunction([this](std::chrono::milliseconds ms) { sim->SleepFor(ms); });
        ASSERT_TRUE(session->LoadCatalog(std::string(CORVATT_TEST_DATA) + "/config.xml", "device/"));
        session->AddBackends({sim});
    }
    void TearDown() override {
        // The session is destroyed before the store is closed. Removal errors go into an
        // error_code, so a failed cleanup does not throw.
        session.reset();
        store.CloseDatabase();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // Queues the task and runs worker steps until the queue is empty.
    void Run(DeviceTask task) {
        // Steps run until the queue is empty, so tasks queued by a running task are run as well.
        session->QueueTask(task);
        while (!session->Queue().Empty()) session->RunStep();
    }
    // The recorded events without the battery lines.
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const std::string& line : events.calls) {
            // rfind with position 0 can only match at the start, which makes this a prefix test.
            if (line.rfind("battery", 0) != 0 && line.rfind("list battery", 0) != 0) out.push_back(line);
        }
        return out;
    }
    std::string Stored(const std::string& key) {
        std::string value;
        // Reads from whichever profile the session currently has, which the factory reset case
        // expects to be 1.
        store.GetConfigValue(session->CurrentProfile(), key, value);
        return value;
    }

    MemoryRegistry registry;
    ConfigStore store;
    DeviceManager devices;
    std::shared_ptr<VirtualHidBackend> sim = std::make_shared<VirtualHidBackend>();
    RecordingEvents events;
    std::unique_ptr<DeviceSession> session;

    std::string DataFolder() const { return m_root.string(); }

private:
    std::filesystem::path m_root;
};

TEST_F(SessionTest, FullRescanFindsTheMouseAndTellsWhatHappenedInOrder) {
    const int id = sim->Plug("v1-wired");
    // A full rescan announces the model, the device list and the profile, then reloads. Reading
    // the mouse adds the range line and a second reload. The store opens a database file named
    // after the model key.
    Run(DeviceTask::kFullRescan);

    EXPECT_EQ(Events(), (std::vector<std::string>{"model corvatt_v1", "device list 102 present 1 kind 0", "profile 1",
                                                  "reload all", "dpi range 50 24000 232 0", "reload all"}));
    EXPECT_TRUE(session->DevicePresent());
    EXPECT_TRUE(session->DeviceConnected());
    EXPECT_EQ(session->CurrentDeviceType(), kV1);
    EXPECT_EQ(ReadRegistryInt(registry, kKey, "DeviceType"), kV1);
    EXPECT_EQ(session->Description().model_key, "corvatt_v1");
    EXPECT_EQ(session->DefaultKeyAssignments().size(), session->Description().buttons.size());
    // The store follows the model, and the mouse's settings were read into the profile.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(DataFolder()) / "db/corvatt_v1_data1.db"));
    EXPECT_EQ(Stored("dpi_count"), text::Format("%d", sim->State(id)->settings.dpi_count));
}

TEST_F(SessionTest, WithoutADeviceNothingIsPolled) {
    Run(DeviceTask::kFullRescan);
    EXPECT_EQ(Events(), std::vector<std::string>{"device list 0 present 0 kind -1"});
    EXPECT_FALSE(session->DevicePresent());
    EXPECT_FALSE(session->DeviceConnected());

    // An idle step with nothing present reads nothing and reports nothing.
    const int id = sim->Plug("v1-wired");
    sim->PushInputReport(id, {0xC2, 0x25, 0, 0, 0, 0});
    events.calls.clear();
    session->RunStep();
    EXPECT_TRUE(events.calls.empty());
}

TEST_F(SessionTest, IdleStepPassesTheMousesOwnReportsOn) {
    const int id = sim->Plug("v1-wired");
    Run(DeviceTask::kFullRescan);
    events.calls.clear();
    // 0x25 holds stage index 2 in the high nibble and count 5 in the low nibble. The event prints
    // the count first, then the index.
    sim->PushInputReport(id, {0xC2, 0x25, 0, 0, 0, 0});
    session->RunStep();
    EXPECT_EQ(events.calls, std::vector<std::string>{"dpi state 5 2"});
}

TEST_F(SessionTest, OpeningAnotherModelLoadsItAndReadsItAgain) {
    sim->Plug("v1-wired");
    sim->Plug("v2-wired");
    Run(DeviceTask::kFullRescan);
    ASSERT_EQ(session->CurrentDeviceType(), kV1);
    events.calls.clear();

    bool receiver = true;
    // Switching to the second model sets receiver to false for a cable model, emits its model
    // event first and queues kReReadDevice.
    ASSERT_TRUE(session->OpenDevice(kV2, receiver));
    EXPECT_FALSE(receiver);
    EXPECT_EQ(session->CurrentDeviceType(), kV2);
    EXPECT_EQ(session->Description().model_key, "corvatt_v2");
    EXPECT_EQ(events.calls.front(), "model corvatt_v2");
    EXPECT_EQ(session->Queue().TryPop(), ToCode(DeviceTask::kReReadDevice));

    // The same model by cable: nothing to read again. A model that has not answered: refused.
    ASSERT_TRUE(session->OpenDevice(kV2, receiver));
    EXPECT_TRUE(session->Queue().Empty());
    EXPECT_FALSE(session->OpenDevice(999, receiver));
}

TEST_F(SessionTest, DeviceChangesQueueTheirSequence) {
    sim->Plug("v1-wired");
    Run(DeviceTask::kFullRescan);
    const std::string vendor =
        "\\\\?\\HID#VID_1209&PID_0001&MI_02#8&2C5E1A01&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    const std::string other =
        "\\\\?\\HID#VID_046D&PID_C077&MI_00#8&2C5E1A01&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    struct Case {
        int event;
        std::string path;
        int queued;  // 0: nothing
    };
    const Case cases[] = {
        {kDeviceArrival, vendor, ToCode(DeviceTask::kRescanAfterArrival)},
        {kDeviceArrival, other, 0},
    };
    for (const Case& c : cases) {
        session->PushDeviceChange(c.event, c.path);
        session->HandleDeviceChange(static_cast<std::uintptr_t>(c.event));
        const auto code = session->Queue().TryPop();
        EXPECT_EQ(code.value_or(0), c.queued) << c.path;
    }
}

TEST_F(SessionTest, FactoryResetRestoresTheProfilesAndReadsTheMouseAgain) {
    const int id = sim->Plug("v1-wired");
    Run(DeviceTask::kFullRescan);
    KeyAssignment assignment;
    assignment.profile = 1;
    assignment.key_code = 2;
    assignment.macro_type = 9;
    assignment.macro_value = 1;
    ASSERT_GT(store.SaveKeyAssignment(assignment), 0);
    // Profile 3's DPI value and profile 1's assignment show whether the reset reaches every
    // profile. report_rate 8 is sent to the mouse first. After the reset, the stored value must
    // equal whatever the mouse holds then.
    ASSERT_TRUE(store.SetConfigValue(3, "dpi_group0_value", "12345"));
    ASSERT_TRUE(store.SetConfigValue(1, "report_rate", "8"));
    Run(DeviceTask::kSendReportRate);
    ASSERT_EQ(sim->State(id)->settings.report_rate, 8);
    events.calls.clear();

    Run(DeviceTask::kFactoryReset);

    EXPECT_EQ(sim->State(id)->factory_resets, 1);
    EXPECT_EQ(session->CurrentProfile(), 1);
    std::vector<KeyAssignment> assignments;
    EXPECT_EQ(store.GetKeyAssignments(1, 0, assignments), 0);
    std::string value;
    store.GetConfigValue(3, "dpi_group0_value", value);
    EXPECT_EQ(value, "400") << "every profile gets the model's defaults";
    // The mouse is read again: profile 1 holds what the mouse holds now.
    EXPECT_EQ(Stored("report_rate"), text::Format("%d", sim->State(id)->settings.report_rate));
    EXPECT_EQ(Stored("dpi_count"), text::Format("%d", sim->State(id)->settings.dpi_count));
    EXPECT_EQ(session->State().read_types.count(kV1), 1u);
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"profile 1", "reload all", "dpi range 50 24000 232 0", "reload all"}));
}

TEST_F(SessionTest, FeaturesRegisterTheirTasks) {
    int runs = 0;
    // RegisterTask refuses kNothing14. Queuing it, the registered code and the unknown 99 runs the
    // registered callback once, and the session ends settled.
    EXPECT_TRUE(session->RegisterTask(DeviceTask::kFirmwareVersionCheck, [&] { ++runs; }));
    EXPECT_FALSE(session->RegisterTask(DeviceTask::kNothing14, [&] { ++runs; })) << "a code that is dropped";
    session->QueueTask(DeviceTask::kNothing14);
    session->QueueTask(DeviceTask::kFirmwareVersionCheck);
    session->QueueTask(99);
    while (!session->Queue().Empty()) session->RunStep();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(session->Settled());
}

}  // namespace
}  // namespace corvatt::testing
