#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalog/DeviceCatalog.h"
#include "catalog/DeviceDescription.h"
#include "device/CThreadBasic.h"
#include "device/DeviceTask.h"
#include "device/TaskQueue.h"
#include "protocol/DeviceNotifications.h"
#include "protocol/DeviceState.h"
#include "protocol/ProtocolTasks.h"
#include "protocol/SessionEvents.h"
#include "store/ModelContext.h"
#include "store/StoreRecords.h"

namespace corvatt {

class ConfigStore;
class DeviceManager;
class HidBackend;
class Registry;

// The device side of the program: the worker thread and its task queue, and the one current
// device type, connection, model, description and profile. It runs the rescan, refresh, removal
// and re-read sequences and tells its observer what happened; it knows no toolkit.
//
// Threads: QueueTask, PushDeviceChange and the state getters are safe from any thread;
// LoadCatalog, Start, Stop, OpenDevice and HandleDeviceChange run on the UI thread; the
// sequences and the registered steps run on the worker.
class DeviceSession : public CThreadBasic {
public:
    static constexpr int kDefaultDeviceType = 101;
    static constexpr const char* kDeviceTypeValue = "DeviceType";

    struct Settings {
        Registry* registry = nullptr;  // none: the remembered type reads as 0 and is not kept
        std::string app_key;           // the registry key of the program
        std::string install_folder;    // with trailing "/"
        std::string data_folder;       // with trailing "/"
    };

    DeviceSession(DeviceManager& devices, ConfigStore& store, SessionEvents& events, Settings settings);
    ~DeviceSession() override;

    // config.xml: the models and the identifiers registered with the device manager.
    bool LoadCatalog(const std::string& config_path, const std::string& image_folder);
    const DeviceCatalog& Catalog() const { return m_catalog; }

    // Runs step for the code on the worker; a later registration of the code replaces it.
    bool RegisterTask(DeviceTask task, std::function<void()> step);
    // Appends a task code for the worker; returns at once.
    void QueueTask(int code) { m_queue.Push(code); }
    void QueueTask(DeviceTask task) { m_queue.Push(task); }
    TaskQueue& Queue() { return m_queue; }
    // Nothing queued and no task running: what the worker was asked to do is done.
    bool Settled() const { return m_queue.Empty() && !m_task_running.load(); }

    // Adds the back ends to the device manager (removed again when the session goes).
    void AddBackends(const std::vector<std::shared_ptr<HidBackend>>& backends);
    // Adds the back ends, queues the first rescan and the version check, starts the worker.
    void Start(const std::vector<std::shared_ptr<HidBackend>>& backends);
    // Stops the worker (waiting at most 1000 ms) and forgets the catalogue's identifiers.
    void Stop();

    // A device-change event from any thread; HandleDeviceChange (UI thread) decides what it
    // means once the window's message for it arrives.
    void PushDeviceChange(int event, std::string path);
    void HandleDeviceChange(std::uintptr_t event);

    // The user chose a profile (UI thread): it becomes the current and the active one, and task 5
    // reloads the pages from it and sends all its settings.
    void SwitchProfile(int profile);

    // The user opened a device of the list (UI thread). False when the device has not told its
    // model; otherwise the device is current and, through a receiver or for another model, its
    // settings are read again. receiver: the current connection goes through the receiver.
    bool OpenDevice(int device_type, bool& receiver);

    int CurrentDeviceType() const { return m_current_device_type.load(); }
    bool DevicePresent() const { return m_state.present.load(); }
    bool DeviceConnected() const { return m_state.connected.load(); }
    int CurrentProfile() const { return m_current_profile.load(); }
    DeviceDescription Description() const;
    std::vector<KeyAssignment> DefaultKeyAssignments() const;
    DeviceInfoValues DeviceInfo() const { return m_state.Info(); }
    DeviceState& State() { return m_state; }
    ProtocolTasks& Protocol() { return *m_protocol; }
    DeviceNotifications& Notifications() { return *m_notifications; }
    DeviceManager& Devices() { return m_devices; }
    ConfigStore& Store() { return m_store; }
    // <install folder>device/<model key>.xml of the current model.
    std::string DescriptionPath() const;

    int ReadRegistryInt(std::string_view name) const;
    bool WriteRegistryInt(std::string_view name, int value) const;

    // Replaces the pauses of the refresh sequences (tests use a virtual clock).
    void SetSleepFunction(std::function<void(std::chrono::milliseconds)> sleep);
    // One worker step on the calling thread (tests run the worker step by step).
    void RunStep() { RunWorkerStep(); }

protected:
    void RunWorkerStep() override;
    bool HasIdleWork() const override { return m_state.present.load(); }

private:
    void RegisterOwnTasks();
    void RescanDevices();
    void RefreshDeviceList();
    void RefreshSequence(std::chrono::milliseconds pause);
    void RemovalSequence();
    void ReReadSequence();
    void FactoryReset();
    bool EnsureProfiles();
    void SetCurrentProfile(int profile);
    void SetCurrentDeviceType(int device_type);
    void LoadDeviceDescription();
    void RegisterSupportedIds();

    DeviceManager& m_devices;
    ConfigStore& m_store;
    SessionEvents& m_events;
    Settings m_settings;
    DeviceCatalog m_catalog;

    std::atomic<int> m_current_device_type{0};
    std::atomic<int> m_current_profile{1};
    std::atomic<bool> m_task_running{false};
    DeviceState m_state;
    ModelContext m_model;  // changed by the worker, or by the UI thread between worker steps
    std::unique_ptr<ProtocolTasks> m_protocol;
    std::unique_ptr<DeviceNotifications> m_notifications;
    TaskQueue m_queue;
    TaskDispatcher m_dispatcher;
    std::function<void(std::chrono::milliseconds)> m_sleep;
    std::vector<std::shared_ptr<HidBackend>> m_backends;

    mutable std::mutex m_description_mutex;
    DeviceDescription m_description;
    std::vector<KeyAssignment> m_default_keys;

    std::mutex m_change_mutex;
    std::deque<std::pair<int, std::string>> m_changes;
};

}  // namespace corvatt
