/*
 * Carries out the worker's device tasks. It builds reports with the Reports.h builders, exchanges
 * them through DeviceManager, and moves values between the device and the ConfigStore entries of
 * the current profile. ReadInfo queries the information block, stores the derived values in
 * DeviceState and notifies SessionEvents. On the first read per device type in a run, it also
 * reads each setting back into the store. Each write task reads its settings from the store,
 * builds one report and passes it to SendSetting. On failure SendSetting logs and runs
 * OnLinkFailure. ForEachTask hands the write operations to the task dispatcher as code and
 * callback pairs.
 */
#include "protocol/ProtocolTasks.h"

#include <thread>

#include "common/text/Text.h"
#include "device/DeviceTask.h"
#include "platform/Log.h"
#include "protocol/ButtonTable.h"
#include "protocol/MacroEncoder.h"
#include "protocol/Reports.h"
#include "store/SettingsKeys.h"

namespace corvatt {
namespace {

constexpr const char* kColoursFailed = "0x04: 设置鼠标DPI颜色数据失败";
constexpr const char* kReportRateFailed = "0x02: 设置回报率失败";
constexpr const char* kPowerOptionsFailed = "0x07: 设置睡眠时间、移动关闭灯效使能";
constexpr const char* kButtonTableFailed = "0x09: 设置按键功能失败";
constexpr const char* kMacroFailed = "0x08: 设置按键宏数据失败!";
constexpr const char* kLightingFailed = "0x05: 设置灯光模式失败";

constexpr int kLightingResetPauseMs = 100;
constexpr int kMacroAssignment = 4;

std::string StageKey(const char* format, int stage) { return text::Format(format, stage); }

// Little-endian 16-bit value; for example bytes 0x20, 0x03 give 800.
int U16(const std::uint8_t* bytes, int at) { return bytes[at] | (bytes[at + 1] << 8); }

}  // namespace

ProtocolTasks::ProtocolTasks(DeviceManager& devices, ConfigStore& store, DeviceState& state, ModelContext& model,
                             SessionEvents& events)
    : m_devices(devices), m_store(store), m_state(state), m_model(model), m_events(events) {
    // Real sleep by default, used only by ResetLighting's pause.
    m_sleep = [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
}

void ProtocolTasks::SetSleepFunction(SleepFunction sleep) {
    // An empty function is ignored, so m_sleep stays callable.
    if (sleep) m_sleep = std::move(sleep);
}

// The callbacks capture this, so they must not be called after this object is gone.
void ProtocolTasks::ForEachTask(const std::function<void(DeviceTask, std::function<void()>)>& each) {
    each(DeviceTask::kSendAllSettings, [this] { SendAllSettings(); });
    each(DeviceTask::kSendButtons, [this] { SendButtons(); });
    each(DeviceTask::kSendLighting, [this] { SendLighting(); });
    each(DeviceTask::kSendDpiStages, [this] { SendDpiStages(); });
    each(DeviceTask::kSendDpiColours, [this] { SendDpiColours(); });
    each(DeviceTask::kSendReportRate, [this] { SendReportRate(); });
    each(DeviceTask::kSendSensorOptions, [this] { SendSensorOptions(); });
    each(DeviceTask::kSendPowerOptions, [this] { SendPowerOptions(); });
    each(DeviceTask::kResetLighting, [this] { ResetLighting(); });
    each(DeviceTask::kRestoreDpiDefaults, [this] { RestoreDpiDefaults(); });
}

// ---- Reading the device ------------------------------------------------------

bool ProtocolTasks::ReadDeviceInfo() { return ReadInfo(true); }

bool ProtocolTasks::ReadDeviceInfoAgain() { return ReadInfo(false); }

bool ProtocolTasks::ReadInfo(bool first_read) {
    const int device_type = m_devices.GetCurrentType();
    DeviceInfoValues info = m_state.Info();
    if (first_read) {
        // On the first read, the battery display is fed the previous values before the query. The
        // link state is zeroed so that other threads reading Info see "not linked" until the block
        // arrives.
        m_events.BatteryChanged({device_type, info.battery_b, 100, true, info.battery_a, 100});
        info.link_state = 0;
        m_state.SetInfo(info);
    }

    // Without a handle nothing is queried, and false is returned after OnLinkFailure.
    if (m_devices.GetCurrentHandle() == nullptr) {
        // Nothing reachable: never linked, whatever an earlier read left.
        m_state.ClearLinkState();
        OnLinkFailure();
        return false;
    }

    InfoBlock block{};
    // Bytes 10 to 14 of the block hold the sensor code, the capability byte, the two battery bytes
    // and the link state.
    m_devices.QueryDeviceInfo(block.data(), nullptr);
    info.sensor = LookupSensor(block[10]);
    // slider_second_value is only ever raised to 2 here, never reset.
    if (info.sensor.sets_second_value) info.slider_second_value = 2;
    info.highest_rate_code = HighestRateCode(block[11]);
    info.battery_a = block[12];
    info.battery_b = block[13];
    info.link_state = block[14];
    m_state.SetInfo(info);

    m_events.InformationRead(device_type, info);
    m_events.BatteryChanged({device_type, info.battery_b, info.battery_a, true, info.battery_a, info.battery_b});

    // A link state of 0 stops here, so no settings are read back for a mouse the receiver cannot
    // reach.
    if (info.link_state == 0) {
        OnLinkFailure();
        return false;
    }
    // The type is marked before the read-back, so a partly failed read-back is not repeated in
    // this run while the type stays in the set.
    if (m_state.read_types.count(device_type) != 0) return true;
    m_state.read_types.insert(device_type);

    ReadSettingsBack(info.sensor);
    // The receiver version is read only on the first read and only for connection kind 1;
    // ReadDeviceInfoAgain skips it.
    if (first_read && m_devices.GetConnectionKind() == 1) ReadReceiverVersion();
    return true;
}

void ProtocolTasks::ReadSettingsBack(const SensorCaps& sensor) {
    OutputReport hello = BuildReadRequest(command::kReadHello);
    // Its result is ignored; each later read checks its own exchange, and the reply overwrites the
    // request buffer.
    Exchange(hello);

    OutputReport rate = BuildReadRequest(command::kReadReportRate);
    // The one rate byte is stored under both rate keys.
    if (Exchange(rate)) {
        StoreInt(keys::kReportRate, rate[4]);
        StoreInt(keys::kReportRateWireless, rate[4]);
    }

    OutputReport stages = BuildReadRequest(command::kReadDpiStages);
    if (Exchange(stages)) {
        // The low nibble gives both flag and count, and the high nibble the index; for example
        // 0x24 stores count 4 and index 2.
        StoreInt(keys::kDpiFlag, stages[4] & 0x0F);
        StoreInt(keys::kDpiCount, stages[4] & 0x0F);
        StoreInt(keys::kDpiIndex, stages[4] >> 4);
        for (int n = 0; n < kDpiStageCount; ++n) {
            const int dpi = DecodeDpi(sensor.sensor_code, U16(stages.data(), kDpiReadOffsets[n]));
            // Decoded values below 50 are not stored, so that stage keeps its stored value.
            if (dpi >= 50) StoreInt(StageKey(keys::kDpiStageValueFormat, n), dpi);
        }
    }

    OutputReport colours = BuildReadRequest(command::kReadDpiColours);
    if (Exchange(colours)) {
        for (int n = 0; n < kDpiStageCount; ++n) {
            // Three bytes per stage from byte 4: red, green, blue.
            StoreInt(StageKey(keys::kDpiStageColourFormat, n),
                     Rgb(colours[4 + 3 * n], colours[5 + 3 * n], colours[6 + 3 * n]));
        }
    }

    ReadLightingBack();

    OutputReport options = BuildReadRequest(command::kReadSensorOptions);
    if (Exchange(options)) {
        StoreInt(keys::kLiftOffHeight, options[4]);
        // Packs the two option bytes as bits 8 and 4, the inverse of BuildSensorOptionsReport;
        // both bytes 1 give 12.
        StoreInt(keys::kSensorFlag, (options[5] == 1 ? 8 : 0) + (options[6] == 1 ? 4 : 0));
    }

    OutputReport power = BuildReadRequest(command::kReadPowerOptions);
    if (Exchange(power)) {
        StoreInt(keys::kSleepLight, power[4]);
        StoreInt(keys::kMoveWakeup, power[5]);
        StoreInt(keys::kMoveCloseLight, power[6]);
        StoreInt(keys::kButtonRespondTime, power[7]);
    }
}

bool ProtocolTasks::ReadLightingBack() {
    OutputReport lighting = BuildReadRequest(command::kReadLighting);
    if (!Exchange(lighting)) return false;
    // The mode goes to DeviceState as well, so a later SendLighting sends this mode.
    const int mode = lighting[4];
    m_state.light_mode = mode;
    m_store.SetActiveLight(Profile(), mode);
    LightRecord light;
    if (m_store.GetLight(Profile(), mode, light)) {
        // The high nibble is brightness and the low nibble is speed, the inverse of
        // BuildLightingReport's brightness * 16 + speed. The record is updated only if the store
        // has one for this mode.
        light.brightness = lighting[5] >> 4;
        light.speed = lighting[5] & 0x0F;
        m_store.UpdateLight(mode, light);
    }
    return true;
}

void ProtocolTasks::ReadReceiverVersion() {
    OutputReport request = BuildReadRequest(command::kReadReceiverVersion);
    if (!Exchange(request)) return;
    // Bytes 0x01 and 0x05 give "105".
    const std::string version = text::Format("%X%02X", request[4], request[5]);
    // A fresh copy is taken so that only receiver_version changes in the stored values.
    DeviceInfoValues info = m_state.Info();
    info.receiver_version = version;
    m_state.SetInfo(info);
    m_events.ReceiverVersionRead(version);
}

// ---- Writing the settings -----------------------------------------------------

void ProtocolTasks::SendAllSettings() {
    // Pages reload before the writes; each write below that fails runs its own failure handling
    // and does not stop the rest.
    m_events.SettingsReloaded(SettingsScope::kAll);
    SendButtonTable();
    if (m_state.model_has_lighting) {
        // The profile's own active mode, not the one the page showed for the profile before.
        LightRecord active;
        const int mode = m_store.GetActiveLightMode(Profile());
        // The profile's mode replaces light_mode only when its record exists with status 1;
        // otherwise the current light_mode is sent.
        if (m_store.GetLight(Profile(), mode, active) && active.status == 1) m_state.light_mode = mode;
        SendLighting();
    }
    SendDpiStages();
    SendDpiColours();
    SendReportRate();
    SendSensorOptions();
    SendPowerOptions();
}

void ProtocolTasks::SendButtons() {
    // exchange clears the flag, and pending_button goes back to -1, so one binding downloads once.
    if (m_state.pending_macro.exchange(false)) {
        const int button = m_state.pending_button.exchange(-1);
        std::vector<KeyAssignment> assignments;
        m_store.GetKeyAssignments(Profile(), 0, assignments);
        for (const KeyAssignment& a : assignments) {
            // Only the first assignment of that button with the macro type is used, and only if
            // its macro id is among the stored macros.
            if (a.macro_type != kMacroAssignment || a.key_code != button) continue;
            std::vector<MacroData> macros;
            m_store.GetMacros(macros);
            for (const MacroData& macro : macros) {
                if (macro.macro_id == a.macro_value) {
                    SendMacro(button, macro.macro_id);
                    break;
                }
            }
            break;
        }
    }
    // The table is sent whether or not the macro download ran or succeeded.
    SendButtonTable();
}

bool ProtocolTasks::SendButtonTable() {
    std::vector<KeyAssignment> assignments;
    m_store.GetKeyAssignments(Profile(), 0, assignments);
    std::vector<MacroData> macros;
    m_store.GetMacros(macros);
    // Assignments overlay the default table in store order; one that has no slot is logged and
    // left out.
    ButtonTable table = DefaultButtonTable();
    for (const KeyAssignment& a : assignments) {
        if (!ApplyAssignment(table, a, macros)) {
            Log::Diag(text::Format("0x09: button code %d has no place in the table, skipped", a.key_code));
        }
    }
    return SendSetting(BuildButtonTableReport(table), kButtonTableFailed);
}

int ProtocolTasks::EncodeMacro(int macro_id, std::vector<std::uint8_t>& events) {
    std::vector<MacroRecord> records;
    m_store.GetMacroRecords(macro_id, records);
    return EncodeMacroRecords(records, events);
}

bool ProtocolTasks::SendMacro(int button_code, int macro_id) {
    std::vector<std::uint8_t> events;
    const int count = EncodeMacro(macro_id, events);
    bool cut = false;
    const std::vector<std::uint8_t> data = BuildMacroData(button_code, events, &cut);
    if (cut) {
        Log::Diag(
            text::Format("0x08: macro %d has %d events, only the first %d are sent", macro_id, count, kMaxMacroEvents));
    }
    bool all_sent = true;
    // Each report is copied because the exchange writes the reply into it. Every chunk is tried
    // even after one fails, and a failed chunk does not run OnLinkFailure.
    for (OutputReport report : BuildMacroReports(data)) {
        if (!Exchange(report)) {
            Log::Diag(kMacroFailed);
            all_sent = false;
        }
    }
    return all_sent;
}

bool ProtocolTasks::SendLighting() {
    const int mode = m_state.light_mode;
    // The active mode is stored even when no record for it exists and nothing is sent.
    m_store.SetActiveLight(Profile(), mode);
    LightRecord light;
    if (!m_store.GetLight(Profile(), mode, light)) return false;
    return SendSetting(BuildLightingReport(light), kLightingFailed);
}

bool ProtocolTasks::ResetLighting() {
    OutputReport reset = BuildLightingResetReport();
    Exchange(reset);
    m_sleep(std::chrono::milliseconds(kLightingResetPauseMs));
    // The result is that of the read-back; the reset exchange's own result is ignored.
    const bool read = ReadLightingBack();
    m_events.SettingsReloaded(SettingsScope::kLighting);
    return read;
}

bool ProtocolTasks::SendDpiStages() {
    // Sensor caps come from the last information read and bound the stage values in the builder.
    const SensorCaps sensor = m_state.Info().sensor;
    const int index = IntSetting(keys::kDpiIndex);
    const int count = IntSetting(keys::kDpiCount);
    std::array<int, kDpiStageCount> values{};
    for (int n = 0; n < kDpiStageCount; ++n) values[n] = IntSetting(StageKey(keys::kDpiStageValueFormat, n));
    // No failure text: a failed write logs nothing here but still runs OnLinkFailure.
    return SendSetting(BuildDpiStageReport(sensor, index, count, values), nullptr);
}

bool ProtocolTasks::SendDpiColours() {
    std::array<int, kDpiStageCount> colours{};
    for (int n = 0; n < kDpiStageCount; ++n) colours[n] = IntSetting(StageKey(keys::kDpiStageColourFormat, n));
    return SendSetting(BuildDpiColourReport(colours), kColoursFailed);
}

bool ProtocolTasks::SendReportRate() {
    // The highest rate code read from the device is passed so the builder can hold the stored rate
    // within it.
    return SendSetting(BuildReportRateReport(IntSetting(keys::kReportRate), m_state.Info().highest_rate_code),
                       kReportRateFailed);
}

bool ProtocolTasks::SendSensorOptions() {
    const int liftoff = IntSetting(keys::kLiftOffHeight);
    return SendSetting(BuildSensorOptionsReport(liftoff, IntSetting(keys::kSensorFlag)), nullptr);
}

bool ProtocolTasks::SendPowerOptions() {
    const int sleep_light = IntSetting(keys::kSleepLight);
    const int wakeup = IntSetting(keys::kMoveWakeup);
    const int close_light = IntSetting(keys::kMoveCloseLight);
    const int respond = IntSetting(keys::kButtonRespondTime);
    return SendSetting(BuildPowerOptionsReport(sleep_light, wakeup, close_light, respond), kPowerOptionsFailed);
}

void ProtocolTasks::RestoreDpiDefaults() {
    // Defaults go to the store first, so pages and the two writes all use the same values.
    m_store.ApplyDeviceDefaults(m_model, true);
    m_events.SettingsReloaded(SettingsScope::kDpi);
    SendDpiStages();
    SendDpiColours();
}

bool ProtocolTasks::SendFactoryReset() {
    OutputReport report = BuildFactoryResetReport();
    // A failure here does not run OnLinkFailure.
    return Exchange(report);
}

void ProtocolTasks::OnLinkFailure() {
    // Only connection kind 1 acts, so failure.receiver below is always true.
    if (m_devices.GetConnectionKind() != 1) return;
    LinkFailureEvent failure;
    failure.device_type = m_devices.GetCurrentType();
    // Records whether the flag was set and leaves it set.
    failure.was_connected = m_state.connected.exchange(true);
    failure.receiver = m_devices.GetConnectionKind() == 1;
    m_events.LinkFailed(failure);
}

// ---- Helpers -------------------------------------------------------------------

bool ProtocolTasks::Exchange(OutputReport& report) { return m_devices.ExchangeReport(report.data(), report.size()); }

bool ProtocolTasks::SendSetting(OutputReport report, const char* failure_text) {
    if (Exchange(report)) return true;
    if (failure_text != nullptr) Log::Diag(failure_text);
    OnLinkFailure();
    return false;
}

int ProtocolTasks::IntSetting(const std::string& key) {
    std::string value;
    m_store.GetConfigValue(Profile(), key, value);
    // The result of GetConfigValue is not checked; whatever text it leaves is parsed.
    return text::ToInt(value);
}

bool ProtocolTasks::StoreInt(const std::string& key, int value) {
    // Values are stored as decimal text, which IntSetting parses back.
    return m_store.SetConfigValue(Profile(), key, text::Format("%d", value));
}

}  // namespace corvatt
