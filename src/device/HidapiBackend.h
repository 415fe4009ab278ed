#pragma once

#include <memory>
#include <mutex>

#include "device/HidBackend.h"
#include "device/HidrawHandle.h"

namespace corvatt {

// The system's HID interfaces: hidapi (hidraw) enumerates and checks them, the reports
// go through the hidraw node directly (HidrawHandle), so WakeReaders can end an idle
// read. The library is initialised on first use and released with the back end.
class HidapiBackend : public HidBackend {
public:
    HidapiBackend() = default;
    ~HidapiBackend() override;

    std::vector<HidDeviceInfo> Enumerate() override;
    std::unique_ptr<HidHandle> Open(const std::string& path) override;
    // Finds the node from a "hidrawN" token in the path (any case) and reads
    // /sys/class/hidraw/hidrawN/device/report_descriptor.
    bool ReadReportDescriptor(const std::string& path, std::vector<std::uint8_t>& descriptor) override;
    void WakeReaders() override;

    // The "hidrawN" name in a path, or empty.
    static std::string HidrawNodeName(const std::string& path);
    // A report descriptor file: a regular file of at most kMaxDescriptorBytes (the kernel's
    // 4096, with room to spare).
    static constexpr std::size_t kMaxDescriptorBytes = 65536;
    static bool ReadDescriptorFile(const std::string& file, std::vector<std::uint8_t>& descriptor);

private:
    bool EnsureInit();

    std::mutex m_mutex;
    bool m_initialised = false;
    bool m_failed = false;
    std::shared_ptr<ReadWakeEvent> m_wake = std::make_shared<ReadWakeEvent>();
};

}  // namespace corvatt
