/*
 * Tests how HidrawHandle writes and reads reports, how its wake event works, and how it fails once
 * the device end is gone. Pair puts a socket pair where the hidraw node would be and shares a
 * ReadWakeEvent with the handle. ReadIdle ends early on a signalled wake and reports it through
 * its flag, while Read ignores the wake and leaves it pending.
 */
#include "device/HidrawHandle.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <thread>
#include <vector>

namespace corvatt {
namespace {

// A handle on one end of a packet socket pair (one report per message, as on a hidraw
// node); the test plays the device on the other end.
struct Pair {
    Pair() {
        int fds[2] = {-1, -1};
        // SOCK_SEQPACKET keeps message boundaries, so each write on one end arrives as one read on
        // the other, as reports do.
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
        // The handle gets fds[0]; only the device end is closed by this struct.
        handle = std::make_unique<HidrawHandle>(fds[0], wake, "Mouse");
        device = fds[1];
    }
    ~Pair() {
        if (device >= 0) close(device);
    }
    void Send(std::vector<std::uint8_t> report) const {
        ASSERT_EQ(write(device, report.data(), report.size()), static_cast<ssize_t>(report.size()));
    }
    std::vector<std::uint8_t> Received() const {
        // A failed or empty read gives an empty vector rather than a negative size.
        std::vector<std::uint8_t> data(65);
        const ssize_t n = read(device, data.data(), data.size());
        data.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return data;
    }

    std::shared_ptr<ReadWakeEvent> wake = std::make_shared<ReadWakeEvent>();
    std::unique_ptr<HidrawHandle> handle;
    int device = -1;
};

TEST(HidrawHandle, ReportsGoBothWaysOneAtATime) {
    Pair pair;
    EXPECT_TRUE(pair.handle->CanWakeIdleRead());
    EXPECT_EQ(pair.handle->ProductString(), "Mouse");
    const std::uint8_t request[] = {0x00, 0x10, 0x00};
    EXPECT_EQ(pair.handle->Write(request, sizeof request), 3);
    EXPECT_EQ(pair.Received(), (std::vector<std::uint8_t>{0x00, 0x10, 0x00}));

    // Two reports are queued before any read, so the test shows they come back one per read, 2
    // bytes and then 3, and are not merged.
    pair.Send({0xC2, 0x25});
    pair.Send({0x10, 0x00, 0x01});
    std::uint8_t data[65] = {};
    // woken starts true, so the check below proves ReadIdle clears it when data, not a wake, ended
    // the read.
    bool woken = true;
    EXPECT_EQ(pair.handle->ReadIdle(data, sizeof data, 100, woken), 2);
    EXPECT_FALSE(woken);
    EXPECT_EQ(data[0], 0xC2);
    EXPECT_EQ(pair.handle->Read(data, sizeof data, 100), 3);
    EXPECT_EQ(data[0], 0x10);
    EXPECT_EQ(pair.handle->Read(data, sizeof data, 0), 0) << "nothing left: a timeout";
}

TEST(HidrawHandle, AWakeEndsTheNextIdleReadOnly) {
    Pair pair;
    std::uint8_t data[65] = {};
    bool woken = false;
    pair.wake->Signal();
    EXPECT_EQ(pair.handle->Read(data, sizeof data, 0), 0) << "an exchange read leaves the wake alone";
    // The wake was signalled before both reads. Read left it pending, so this idle read returns 0
    // at once despite the 30 s timeout.
    EXPECT_EQ(pair.handle->ReadIdle(data, sizeof data, 30000, woken), 0);
    EXPECT_TRUE(woken);
    EXPECT_EQ(pair.handle->ReadIdle(data, sizeof data, 0, woken), 0);
    EXPECT_FALSE(woken) << "one wake, one read";
}

TEST(HidrawHandle, AWakeFromAnotherThreadEndsAWaitingIdleRead) {
    Pair pair;
    std::uint8_t data[65] = {};
    bool woken = false;
    int n = -2;
    std::thread reader([&] { n = pair.handle->ReadIdle(data, sizeof data, 30000, woken); });
    pair.wake->Signal();  // before or during the wait: either way it ends it
    reader.join();
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(woken);
}

TEST(HidrawHandle, AGoneDeviceFailsReadsAndWrites) {
    Pair pair;
    // Closing the peer makes the handle's reads and writes fail with -1 instead of waiting out the
    // 30 s timeouts.
    close(pair.device);
    pair.device = -1;
    std::uint8_t data[65] = {};
    bool woken = false;
    EXPECT_EQ(pair.handle->ReadIdle(data, sizeof data, 30000, woken), -1);
    EXPECT_EQ(pair.handle->Read(data, sizeof data, 30000), -1);
    std::signal(SIGPIPE, SIG_IGN);  // a socket, unlike a hidraw node, would raise it
    EXPECT_EQ(pair.handle->Write(data, 33), -1);
}

}  // namespace
}  // namespace corvatt
