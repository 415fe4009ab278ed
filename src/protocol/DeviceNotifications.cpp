/*
 * Reads one report the device sends on its own and acts on it by its first byte. PollNotifications
 * fills a zeroed buffer through DeviceManager and passes it to HandleReport. A DPI state report
 * becomes a stage count and index for SessionEvents. A receiver status report updates the shared
 * connected flag, the online state and the observer, and on a new link starts a second information
 * read through ProtocolTasks. The class keeps no state of its own beyond its references.
 */
#include "protocol/DeviceNotifications.h"

#include <array>

#include "common/text/Text.h"
#include "platform/Log.h"

namespace corvatt {

namespace {

constexpr const char* kNotifyLine = "mouse notify data: %02X %02X %02X %02X %02X %02X";
constexpr const char* kStatusLine = "上报dongle和设备的连接状态: %d";

}  // namespace

DeviceNotifications::DeviceNotifications(DeviceManager& devices, DeviceState& state, ProtocolTasks& tasks,
                                         SessionEvents& events)
    : m_devices(devices), m_state(state), m_tasks(tasks), m_events(events) {}

int DeviceNotifications::PollNotifications() {
    // Zero-filled, so when ReadDeviceReport leaves nothing, byte 0 stays 0 and both HandleReport
    // and the caller see "no report".
    std::array<std::uint8_t, kReportSize> report{};
    int device_type = 0;
    m_devices.ReadDeviceReport(report.data(), device_type);
    HandleReport(report.data(), device_type);
    return report[0];
}

void DeviceNotifications::HandleReport(const std::uint8_t* report, int device_type) {
    // A first byte of 0 means no report, so it is dropped before logging.
    if (report == nullptr || report[0] == 0) return;
    Log::Diag(text::Format(kNotifyLine, report[0], report[1], report[2], report[3], report[4], report[5]));
    if (report[0] == kDpiState) {
        OnDpiState(report[1]);
    } else if (report[0] == kReceiverStatus) {
        OnReceiverStatus(report, device_type);
    }
}

void DeviceNotifications::OnDpiState(std::uint8_t state) {
    // The low nibble is the stage count and the high nibble is the current index; for example 0x13
    // gives count 3 and index 1.
    const int count = state & 0x0F;
    // A count the page cannot list is not taken over.
    if (count < 1 || count > kMaxStageCount) return;
    m_events.DpiStateChanged(count, state >> 4);
}

void DeviceNotifications::OnReceiverStatus(const std::uint8_t* report, int device_type) {
    Log::Diag(text::Format(kStatusLine, report[3]));
    LinkEvent link;
    link.device_type = device_type;
    link.receiver = m_devices.GetConnectionKind() == 1;

    // A byte 1 of 1 means linked; any other value is taken as the link being lost. Pages are
    // reloaded before and after the second information read, so they first show stored values and
    // then the values read back. Firmware versions are announced only when that read succeeded.
    if (report[1] == 1) {
        const int mode = link.receiver ? 1 : 0;
        link.linked = true;
        m_state.connected = true;
        m_events.LinkChanged(link);
        m_devices.SetOnlineState(device_type, mode, 1);
        m_events.SettingsReloaded(SettingsScope::kAll);
        const bool read = m_tasks.ReadDeviceInfoAgain();
        m_events.SettingsReloaded(SettingsScope::kAll);
        if (read) m_events.FirmwareVersionsChanged();
    } else {
        m_devices.SetOnlineState(device_type, 1, 0);
        m_devices.PollReceiverStatus();
        m_events.LinkChanged(link);
        // Last, so that whoever waits on the flag finds the link's loss shown.
        m_state.connected = false;
    }

    // A battery event is sent only when byte 2 is nonzero, for a link and for a loss alike.
    if (report[2] != 0) m_events.BatteryChanged({device_type, report[2], report[3], false, 0, 0});
}

}  // namespace corvatt
