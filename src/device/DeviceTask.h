#pragma once

namespace corvatt {

// Codes of the operations queued to the worker thread.
enum class DeviceTask : int {
    kFullRescan = 1,           // RescanDevices, then the refresh sequence without pause
    kRescanAfterArrival = 2,   // RescanDevices, then the refresh sequence after 1 ms
    kRefreshAfterRemoval = 3,  // refresh sequence after 500 ms
    kReReadDevice = 4,         // re-read sequence
    kSendAllSettings = 5,
    kSendButtons = 6,
    kUnused7 = 7,
    kSendLighting = 8,
    kSendDpiStages = 9,
    kSendDpiColours = 10,
    kSendReportRate = 11,
    kSendSensorOptions = 12,  // lift-off distance and the sensor options
    kSendPowerOptions = 13,   // sleep, motion wake-up, lights off while moving, response time
    kNothing14 = 14,
    kNothing15 = 15,
    kNothing16 = 16,
    kResetLighting = 17,       // command 0x0E, 100 ms, read the lighting back
    kRestoreDpiDefaults = 18,  // the model's DPI defaults stored, then stages and colours sent
    kNothing19 = 19,
    kFactoryReset = 20,
    kNothing21 = 21,
    kUnused22 = 22,
    kSoftwareVersionCheck = 23,
    kFirmwareVersionCheck = 24,
    kNothing25 = 25,
    kSoftwareDownload = 26,
    kFirmwareUpgrade = 27,
};

inline constexpr int kFirstDeviceTask = 1;
inline constexpr int kLastDeviceTask = 27;

constexpr int ToCode(DeviceTask task) { return static_cast<int>(task); }

// Codes that are taken from the queue and dropped.
constexpr bool IsNoOpTask(int code) {
    for (DeviceTask task : {DeviceTask::kNothing14, DeviceTask::kNothing15, DeviceTask::kNothing16,
                            DeviceTask::kNothing19, DeviceTask::kNothing21, DeviceTask::kNothing25}) {
        if (code == ToCode(task)) return true;
    }
    return false;
}

}  // namespace corvatt
