/*
 * Performs hidraw report I/O on raw file descriptors, with reads waiting in poll() so they honour
 * a timeout. ReadWakeEvent wraps a nonblocking eventfd shared by a back end and its handles:
 * Signal raises it, and an idle read that sees it consumes it with Take and returns 0 with woken
 * set.
 */
#include "device/HidrawHandle.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace corvatt {

ReadWakeEvent::ReadWakeEvent() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ReadWakeEvent::~ReadWakeEvent() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

void ReadWakeEvent::Signal() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(m_fd, &one, sizeof one);
}

// Reading an eventfd returns its whole counter and resets it, so several Signals give one wake;
// with nothing pending the nonblocking read fails and Take returns false.
bool ReadWakeEvent::Take() {
    std::uint64_t count = 0;
    return read(m_fd, &count, sizeof count) == static_cast<ssize_t>(sizeof count) && count > 0;
}

HidrawHandle::HidrawHandle(int fd, std::shared_ptr<ReadWakeEvent> wake, std::string product)
    : m_fd(fd), m_wake(std::move(wake)), m_product(std::move(product)) {
    // Without a usable eventfd the handle drops the event, so CanWakeIdleRead is false and its
    // idle reads act as plain reads.
    if (m_wake && m_wake->Fd() < 0) {
        m_wake.reset();  // no eventfd: idle reads are not woken
    }
}

HidrawHandle::~HidrawHandle() { close(m_fd); }

int HidrawHandle::Write(const std::uint8_t* data, std::size_t len) {
    ssize_t n;
    do {
        n = write(m_fd, data, len);
    } while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : static_cast<int>(n);
}

int HidrawHandle::Read(std::uint8_t* data, std::size_t len, int timeout_ms) {
    return ReadWaiting(data, len, timeout_ms, nullptr);
}

int HidrawHandle::ReadIdle(std::uint8_t* data, std::size_t len, int timeout_ms, bool& woken) {
    woken = false;
    return ReadWaiting(data, len, timeout_ms, m_wake ? &woken : nullptr);
}

int HidrawHandle::ReadWaiting(std::uint8_t* data, std::size_t len, int timeout_ms, bool* woken) {
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, and each retry after EINTR or EAGAIN polls only for the time
    // left, rounded up. A negative timeout is a single immediate check.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {woken != nullptr ? m_wake->Fd() : -1, POLLIN, 0}};
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const int ready = poll(fds, woken != nullptr ? 2 : 1, static_cast<int>(std::max<long long>(left, 0)));
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (ready == 0) {
            return 0;
        }
        // A pending wake takes priority over ready data; if Take finds nothing, the data is still
        // handled below.
        if (woken != nullptr && (fds[1].revents & POLLIN) != 0 && m_wake->Take()) {
            *woken = true;
            return 0;
        }
        const bool gone = (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
        if ((fds[0].revents & POLLIN) != 0) {
            const ssize_t n = read(m_fd, data, len);
            if (n > 0) {
                return static_cast<int>(n);
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                continue;
            }
            // A zero-length read counts as a timeout unless poll also flagged POLLERR, POLLHUP or
            // POLLNVAL, which makes it -1.
            return n == 0 && !gone ? 0 : -1;
        }
        if (gone) {
            return -1;  // the device went away
        }
    }
}

}  // namespace corvatt
