#pragma once

#include <cstdint>
#include <functional>

#include "device/DeviceManager.h"
#include "protocol/DeviceState.h"
#include "protocol/ProtocolTasks.h"
#include "protocol/SessionEvents.h"

namespace corvatt {

// The reports the mouse and its receiver send by themselves, read while the worker is idle.
// What they say goes to the device state and to the session's observer.
//
// Threads: PollNotifications and HandleReport run on the worker thread only.
class DeviceNotifications {
public:
    static constexpr std::uint8_t kDpiState = 0xC2;
    static constexpr std::uint8_t kReceiverStatus = 0xC0;
    static constexpr std::size_t kReportSize = 65;
    static constexpr int kMaxStageCount = 6;

    DeviceNotifications(DeviceManager& devices, DeviceState& state, ProtocolTasks& tasks, SessionEvents& events);

    // The idle step: one ReadDeviceReport (at most 100 ms, or 10 ms per receiver), then the
    // report it left, if any. Returns byte 0 of that report (0 when nothing came).
    int PollNotifications();
    // One report as ReadDeviceReport leaves it (byte 0 = the device's first byte, at least
    // 6 bytes); device_type = the type of the interface that sent it.
    void HandleReport(const std::uint8_t* report, int device_type);

private:
    void OnDpiState(std::uint8_t state);
    void OnReceiverStatus(const std::uint8_t* report, int device_type);

    DeviceManager& m_devices;
    DeviceState& m_state;
    ProtocolTasks& m_tasks;
    SessionEvents& m_events;
};

}  // namespace corvatt
