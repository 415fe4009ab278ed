#pragma once

#include <memory>
#include <string>

#include "device/HidBackend.h"

namespace corvatt {

// An event that ends waiting idle reads: an eventfd that stays readable until a read
// takes the wake. Shared by a back end and its handles.
class ReadWakeEvent {
public:
    ReadWakeEvent();
    ~ReadWakeEvent();
    ReadWakeEvent(const ReadWakeEvent&) = delete;
    ReadWakeEvent& operator=(const ReadWakeEvent&) = delete;

    void Signal();
    // Clears a pending wake; true when there was one.
    bool Take();
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

// A HID interface on an open file descriptor (a hidraw node, one report per read and
// write). Reads wait with poll(); an idle read also wakes on the wake event. Owns the fd.
class HidrawHandle : public HidHandle {
public:
    HidrawHandle(int fd, std::shared_ptr<ReadWakeEvent> wake, std::string product);
    ~HidrawHandle() override;
    HidrawHandle(const HidrawHandle&) = delete;
    HidrawHandle& operator=(const HidrawHandle&) = delete;

    int Write(const std::uint8_t* data, std::size_t len) override;
    int Read(std::uint8_t* data, std::size_t len, int timeout_ms) override;
    int ReadIdle(std::uint8_t* data, std::size_t len, int timeout_ms, bool& woken) override;
    bool CanWakeIdleRead() const override { return m_wake != nullptr; }
    std::string ProductString() override { return m_product; }

private:
    int ReadWaiting(std::uint8_t* data, std::size_t len, int timeout_ms, bool* woken);

    int m_fd;
    std::shared_ptr<ReadWakeEvent> m_wake;
    std::string m_product;
};

}  // namespace corvatt
