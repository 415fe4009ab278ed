/*
 * Runs every device-side job on one worker thread. Public calls and device-change notices queue
 * task codes. Each worker step runs one queued task under the device manager's step lock, or polls
 * the device for notifications when the queue is empty and a device is present. The sequences
 * rescan interfaces, rebuild the device list, pick a model, load its description and open its
 * settings database, then set up profiles and read the device information, reporting each stage
 * through SessionEvents. The current device type is written to the registry and read back from it
 * by LoadDeviceDescription, so SetCurrentDeviceType has to come before that call. The description
 * and the default key list are shared with other threads under m_description_mutex.
 */
#include "session/DeviceSession.h"

#include <thread>

#include "common/text/Text.h"
#include "device/DeviceChange.h"
#include "device/DeviceManager.h"
#include "device/HidBackend.h"
#include "lang/Language.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "store/ConfigStore.h"
#include "store/FactoryReset.h"
#include "store/ProfileSetup.h"

namespace corvatt {

namespace {

// Pause before the list is rebuilt after an arrival. It goes through m_sleep, so SetSleepFunction
// can replace it.
constexpr std::chrono::milliseconds kArrivalPause{1};
// RemovalSequence sleeps this long before it clears the link state and rebuilds the list.
constexpr std::chrono::milliseconds kRemovalPause{500};

// Built anew for each sequence: it holds the store and a lookup of language texts by id.
ProfileSetup MakeProfileSetup(ConfigStore& store) {
    return ProfileSetup(store, [](int id) { return GetLanguageText(id); });
}

}  // namespace

DeviceSession::DeviceSession(DeviceManager& devices, ConfigStore& store, SessionEvents& events, Settings settings)
    : m_devices(devices), m_store(store), m_events(events), m_settings(std::move(settings)) {
    // Profile 1 until EnsureProfiles or a profile switch sets another.
    m_model.current_profile = 1;
    m_protocol = std::make_unique<ProtocolTasks>(m_devices, m_store, m_state, m_model, m_events);
    // Created after m_protocol because it holds a reference to it. RegisterOwnTasks also needs
    // m_protocol, so it runs last.
    m_notifications = std::make_unique<DeviceNotifications>(m_devices, m_state, *m_protocol, m_events);
    // The default blocks the calling thread, which for the sequences is the worker.
    m_sleep = [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
    RegisterOwnTasks();
}

DeviceSession::~DeviceSession() {
    // Stops the worker and clears the catalogue modes before the devices and back ends are
    // released.
    Stop();
    // The stop waits at most 1000 ms; a step still running finishes before the object goes,
    // and only then do the back ends leave the device manager.
    JoinWorker();
    m_devices.CloseAll();
    for (const auto& backend : m_backends) m_devices.RemoveBackend(backend.get());
    m_devices.SetReadInterrupt(nullptr);
}

void DeviceSession::SetSleepFunction(std::function<void(std::chrono::milliseconds)> sleep) {
    // An empty function is ignored, so m_sleep is never empty.
    if (sleep) m_sleep = std::move(sleep);
}

bool DeviceSession::RegisterTask(DeviceTask task, std::function<void()> step) {
    return m_dispatcher.Set(task, std::move(step));
}

void DeviceSession::RegisterOwnTasks() {
    using std::chrono::milliseconds;
    // The session's own sequences are registered first, then every task the protocol object lists.
    RegisterTask(DeviceTask::kFullRescan, [this] {
        RescanDevices();
        RefreshSequence(milliseconds(0));
    });
    RegisterTask(DeviceTask::kRescanAfterArrival, [this] {
        RescanDevices();
        RefreshSequence(kArrivalPause);
    });
    RegisterTask(DeviceTask::kRefreshAfterRemoval, [this] { RemovalSequence(); });
    RegisterTask(DeviceTask::kReReadDevice, [this] { ReReadSequence(); });
    RegisterTask(DeviceTask::kFactoryReset, [this] { FactoryReset(); });
    m_protocol->ForEachTask([this](DeviceTask task, std::function<void()> step) { RegisterTask(task, step); });
}

bool DeviceSession::LoadCatalog(const std::string& config_path, const std::string& image_folder) {
    // Cleared before the load, so a catalogue that cannot be read leaves no vendor/product id
    // supported.
    m_devices.ClearSupportedIds();
    if (!m_catalog.Load(config_path, image_folder)) {
        Log::Diag("config.xml could not be read: no device is supported");
        return false;
    }
    for (const auto& mode : m_catalog.Modes()) {
        m_devices.AddSupportedId(mode.vendor_id, mode.product_id, mode.device_type, mode.mode, mode.device_identity);
    }
    return true;
}

void DeviceSession::Start(const std::vector<std::shared_ptr<HidBackend>>& backends) {
    // Until a device is known the remembered type is the default.
    if (m_settings.registry) WriteRegistryInt(kDeviceTypeValue, kDefaultDeviceType);
    // The data folder, back ends and the first two tasks are set up even when the worker already
    // runs; in that case the early return only skips the second worker start.
    m_store.SetDataFolder(m_settings.data_folder);
    AddBackends(backends);
    QueueTask(DeviceTask::kFullRescan);
    QueueTask(DeviceTask::kSoftwareVersionCheck);
    if (IsRunning()) return;
    AttachQueue(&m_queue);
    // A blocking read ends as soon as a task is queued or the worker stops. The push hook also
    // wakes an idle read, so a new task does not wait for the read's timeout.
    m_devices.SetReadInterrupt([this] { return !m_queue.Empty() || !IsRunning(); });
    m_queue.SetPushHook([this] { m_devices.WakeIdleRead(); });
    StartWorker();
}

void DeviceSession::AddBackends(const std::vector<std::shared_ptr<HidBackend>>& backends) {
    for (const auto& backend : backends) {
        m_devices.AddBackend(backend);
        m_backends.push_back(backend);
    }
}

void DeviceSession::Stop() {
    StopWorker();
    // With the modes cleared, later device changes match no ids and RegisterSupportedIds registers
    // none.
    m_catalog.ClearModes();
}

void DeviceSession::RunWorkerStep() {
    // The step lock is held for the whole step. SwitchProfile takes the same lock, so it never
    // changes the profile in the middle of a task.
    auto step = m_devices.LockStep();
    if (!m_queue.Empty()) {
        // Marked before the code leaves the queue, so that Settled() never sees neither.
        m_task_running = true;
        m_dispatcher.RunNext(m_queue);
        m_task_running = false;
        return;
    }
    // Notifications are polled only while a device is present and no task is waiting.
    if (m_state.present.load()) m_notifications->PollNotifications();
}

// ---------------------------------------------------------------------------------------------
// Device changes

void DeviceSession::PushDeviceChange(int event, std::string path) {
    std::lock_guard lock(m_change_mutex);
    m_changes.emplace_back(event, std::move(path));
}

// Takes the oldest pushed path; with none waiting the call does nothing. DecideDeviceChange
// returning 0 queues nothing.
void DeviceSession::HandleDeviceChange(std::uintptr_t event) {
    std::string path;
    {
        std::lock_guard lock(m_change_mutex);
        if (m_changes.empty()) return;
        path = std::move(m_changes.front().second);
        m_changes.pop_front();
    }
    std::vector<ModeIds> modes;
    for (const auto& mode : m_catalog.Modes()) modes.push_back({mode.vendor_id, mode.product_id});
    const int code =
        DecideDeviceChange(static_cast<int>(event), kBroadcastDeviceInterface, path, modes, m_state.present.load(),
                           [this](const std::string& p) { return m_devices.IsAcceptedInterface(p); });
    if (code != 0) QueueTask(code);
}

bool DeviceSession::OpenDevice(int device_type, bool& receiver) {
    if (!m_devices.HasDeviceInfo(device_type)) return false;
    // For a new model the idle read is woken first, then the type is set and the description and
    // database are loaded.
    const bool other_model = device_type != m_current_device_type.load();
    if (other_model) {
        // Waits for a worker step that uses the current handle to end.
        m_devices.WakeIdleRead();
        SetCurrentDeviceType(device_type);
        LoadDeviceDescription();
    }
    // Connection kind 1 is the receiver.
    receiver = m_devices.GetConnectionKind() == 1;
    // Another model's pages and device values would otherwise stay on the screen: its settings
    // are read again whatever the connection.
    if (receiver || other_model) QueueTask(DeviceTask::kReReadDevice);
    return true;
}

void DeviceSession::SwitchProfile(int profile) {
    {
        // The worker's steps read the current profile: it changes between two of them.
        m_devices.WakeIdleRead();
        auto step = m_devices.LockStep();
        m_store.SetActiveProfile(profile);
        m_model.current_profile = profile;
        m_current_profile = profile;
    }
    m_events.ProfileChanged(profile);
    QueueTask(DeviceTask::kSendAllSettings);
}

// ---------------------------------------------------------------------------------------------
// Sequences (worker thread)

void DeviceSession::RescanDevices() {
    // Ids are registered again from the catalogue before the interfaces are enumerated afresh.
    RegisterSupportedIds();
    m_devices.CloseAll();
    m_devices.EnumerateDevice();
    m_devices.SetOpen(true);
    LoadDeviceDescription();
}

void DeviceSession::RegisterSupportedIds() {
    m_devices.ClearSupportedIds();
    for (const auto& mode : m_catalog.Modes()) {
        m_devices.AddSupportedId(mode.vendor_id, mode.product_id, std::string(), mode.device_type, mode.mode,
                                 mode.device_identity);
    }
}

void DeviceSession::RefreshSequence(std::chrono::milliseconds pause) {
    if (pause.count() > 0) m_sleep(pause);
    m_state.ClearLinkState();
    RefreshDeviceList();
    // Connection kind -1 means nothing is connected: the profiles are not touched and nothing is
    // read.
    if (m_devices.GetConnectionKind() == -1) return;
    EnsureProfiles();
    // The pages are reloaded once from the store and again after the device information has been
    // read. A failed read leaves only the first reload.
    m_events.SettingsReloaded(SettingsScope::kAll);
    if (!m_protocol->ReadDeviceInfo()) return;
    m_events.SettingsReloaded(SettingsScope::kAll);
    m_events.FirmwareVersionsChanged();
    // The firmware check (when a feature registered it) ends every full refresh.
    m_dispatcher.Run(ToCode(DeviceTask::kFirmwareVersionCheck));
}

// The same as a refresh without the profile setup and without the firmware check.
void DeviceSession::RemovalSequence() {
    m_sleep(kRemovalPause);
    m_state.ClearLinkState();
    RefreshDeviceList();
    if (m_devices.GetConnectionKind() == -1) return;
    if (!m_protocol->ReadDeviceInfo()) return;
    m_events.SettingsReloaded(SettingsScope::kAll);
    m_events.FirmwareVersionsChanged();
}

void DeviceSession::ReReadSequence() {
    EnsureProfiles();
    m_events.SettingsReloaded(SettingsScope::kAll);
    if (!m_protocol->ReadDeviceInfo()) return;
    m_events.SettingsReloaded(SettingsScope::kAll);
    m_events.FirmwareVersionsChanged();
}

void DeviceSession::FactoryReset() {
    // The device's answer does not matter: the stored settings are reset either way.
    m_protocol->SendFactoryReset();
    ProfileSetup setup = MakeProfileSetup(m_store);
    const int profile = RestoreFactoryData(m_store, setup, m_model);
    // Cleared before the device defaults are applied to the model.
    m_state.read_types.clear();
    m_store.ApplyDeviceDefaults(m_model, false);
    SetCurrentProfile(profile);
    // The mouse has gone back to its own factory state: read it again, as after a re-open, so
    // that the store, the mouse and every page agree at once.
    m_events.SettingsReloaded(SettingsScope::kAll);
    // The second reload only follows a successful read.
    if (m_protocol->ReadDeviceInfo()) m_events.SettingsReloaded(SettingsScope::kAll);
}

bool DeviceSession::EnsureProfiles() {
    // The model's defaults are copied from the current description before the setup uses m_model.
    m_model.defaults = Description().defaults;
    ProfileSetup setup = MakeProfileSetup(m_store);
    const int profile = setup.Run(m_model);
    // A profile of 0 or less counts as failure, and the current profile stays as it was.
    if (profile <= 0) return false;
    SetCurrentProfile(profile);
    return true;
}

void DeviceSession::SetCurrentProfile(int profile) {
    m_model.current_profile = profile;
    m_current_profile = profile;
    m_events.ProfileChanged(profile);
}

void DeviceSession::SetCurrentDeviceType(int device_type) {
    m_current_device_type = device_type;
    m_devices.SetCurrentType(device_type);
    // LoadDeviceDescription finds the model through this value. Without a registry the write fails
    // and the read gives 0, so no model is found.
    WriteRegistryInt(kDeviceTypeValue, device_type);
}

void DeviceSession::RefreshDeviceList() {
    const int remembered = ReadRegistryInt(kDeviceTypeValue);

    m_devices.CloseAll();
    m_devices.EnumerateDevice();
    m_devices.SetOpen(true);
    // Entries are gathered with current type 0, then the remembered type is set back.
    m_devices.SetCurrentType(0);
    std::vector<DeviceEntry> entries;
    m_devices.GetEntriesOfCurrentType(entries);
    m_devices.SetCurrentType(remembered);

    DeviceListUpdate update;
    for (const auto& entry : entries) {
        // Entries with a type of 0 or less are left out of the list, but they still count for
        // `present` below.
        if (entry.device_type <= 0) continue;
        update.entries.push_back({entry.device_type, entry.mode, entry.online, entry.release_number});
    }
    if (!update.entries.empty()) {
        // The remembered model when it is online, else the first online model of the catalogue.
        auto online = [&update](int type) {
            for (const auto& e : update.entries) {
                if (e.device_type == type && e.online != 0) return true;
            }
            return false;
        };
        // Example: remembered 3 is in the catalogue but offline, and the catalogue models are 2
        // then 5 with only 5 online, so 5 is chosen. If no model is online, a known remembered
        // type stays chosen and an unknown one gives 0.
        int selected = m_catalog.FindModel(remembered) ? remembered : 0;
        if (selected == 0 || !online(selected)) {
            for (const auto& model : m_catalog.Models()) {
                if (online(model.device_type)) {
                    selected = model.device_type;
                    break;
                }
            }
        }
        update.selected_type = selected;
        // Written before LoadDeviceDescription, which reads the type back from the registry.
        SetCurrentDeviceType(selected);
        LoadDeviceDescription();
    }

    update.present = !entries.empty();
    update.connection_kind = update.present ? m_devices.GetConnectionKind() : -1;
    m_state.present = update.present;
    m_state.connected = update.connection_kind != -1;
    m_events.DeviceListChanged(update);
}

void DeviceSession::LoadDeviceDescription() {
    const CatalogRecord* model = m_catalog.FindModel(ReadRegistryInt(kDeviceTypeValue));
    // Name and key are set before the read, so a failed read still leaves the new model's name and
    // key in place.
    const std::string model_key = model ? model->model_key : std::string();
    {
        std::lock_guard lock(m_description_mutex);
        m_description.model_name = model ? model->name : std::string();
        m_description.model_key = model_key;
    }

    // The settings database follows the model; without a model there is nothing to store.
    m_store.CloseDatabase();
    // The database is closed first; with an empty key none is opened.
    if (!model_key.empty()) m_store.OpenDatabase(model_key);
    // A settings file the store had to move aside is reported once, with its new path.
    if (const std::string moved = m_store.TakeMovedAside(); !moved.empty()) m_events.SettingsFileReplaced(moved);

    ModelEvent loaded;
    loaded.description = Description();
    if (!loaded.description.Read(DescriptionPath(), &loaded.found)) {
        // The previous model's flags stay; its defaults do not.
        std::lock_guard lock(m_description_mutex);
        m_description.defaults = loaded.description.defaults;
        return;
    }

    std::vector<KeyAssignment> defaults;
    for (const auto& button : loaded.description.buttons) {
        KeyAssignment key;
        key.key_code = button.key_value;
        key.layout_value = button.key_value;
        key.layout_desc = button.name;
        key.macro_type = button.func_type;
        key.macro_value = button.func_value;
        key.macro_desc = button.func_desc;
        defaults.push_back(std::move(key));
    }
    {
        std::lock_guard lock(m_description_mutex);
        m_description = loaded.description;
        // The default key list is replaced only when the file had a buttons section; otherwise the
        // previous list stays.
        if (loaded.found.buttons) m_default_keys = std::move(defaults);
    }
    m_state.model_has_lighting = loaded.description.lighting == 1;
    m_events.ModelLoaded(loaded);
}

// ---------------------------------------------------------------------------------------------
// State

DeviceDescription DeviceSession::Description() const {
    std::lock_guard lock(m_description_mutex);
    return m_description;
}

std::vector<KeyAssignment> DeviceSession::DefaultKeyAssignments() const {
    std::lock_guard lock(m_description_mutex);
    return m_default_keys;
}

std::string DeviceSession::DescriptionPath() const {
    // The model key comes from config.xml: a key that is not a plain name reads no file.
    const std::string key = Description().model_key;
    // Keys that are not plain file names give an empty path, and Read is then asked to read "".
    if (!text::IsPlainFileName(key)) return std::string();
    return m_settings.install_folder + "device/" + key + ".xml";
}

int DeviceSession::ReadRegistryInt(std::string_view name) const {
    // Without a registry every read gives 0.
    if (!m_settings.registry) return 0;
    return corvatt::ReadRegistryInt(*m_settings.registry, m_settings.app_key, name);
}

bool DeviceSession::WriteRegistryInt(std::string_view name, int value) const {
    // Without a registry every write reports false.
    if (!m_settings.registry) return false;
    return WriteRegistryDecimal(*m_settings.registry, m_settings.app_key, name, value);
}

}  // namespace corvatt
