// Cross-thread use of DeviceManager; these run under ThreadSanitizer too.
#include "device/DeviceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "SimFixture.h"
#include "device/CThreadBasic.h"
#include "device/OutputReport.h"
#include "device/TaskQueue.h"

namespace corvatt {
namespace {

using namespace std::chrono_literals;

// The worker rescans and exchanges 500 times while this thread keeps querying. Every answer must
// be one that some consistent list could give: kind -1, 0 or 1, and release 0x0105 whenever index
// 1 exists. After the last rescan the cable is current again, giving kind 0.
TEST_F(SimFixture, UiReadsStaySafeWhileTheWorkerRebuildsTheList) {
    sim->Plug("v1-wired");
    sim->Plug("v1-receiver");
    dm.SetCurrentType(102);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 500; ++i) {
            Rescan();
            OutputReport request(0x05);
            dm.ExchangeReport(request.data(), request.size());
        }
        done = true;
    });
    int reads = 0;
    int bad = 0;
    do {
        const int kind = dm.GetConnectionKind();
        int release = 0;
        const bool have_release = dm.GetReleaseNumber(release, 1);
        dm.HasDeviceInfo(102);
        // mid-rebuild the receiver (index 0 in the list) may be there alone
        if (kind != -1 && kind != 0 && kind != 1) {
            ++bad;
        }
        if (have_release && release != 0x0105) {
            ++bad;
        }
        ++reads;
    } while (!done);
    worker.join();
    EXPECT_EQ(bad, 0);
    EXPECT_GT(reads, 0);
    EXPECT_EQ(dm.GetConnectionKind(), 0);
}

// The worker takes the step lock, reads the type, exchanges, yields and then reads the ids. If
// SetCurrentType could run inside a step, the type or the product id would disagree with the value
// read at the start. The check is made over at least 200 steps.
TEST_F(SimFixture, TypeChangeNeverInterleavesWithAStep) {
    sim->Plug("v1-wired");  // type 102, product 0x0001
    sim->Plug("v2-wired");  // type 201, product 0x0003
    Rescan();
    dm.SetCurrentType(102);
    std::atomic<bool> done{false};
    std::atomic<int> steps{0};
    std::atomic<int> mixed{0};
    std::thread worker([&] {
        while (!done) {
            auto step = dm.LockStep();
            const int type = dm.GetCurrentType();
            OutputReport request(0x0C);
            dm.ExchangeReport(request.data(), request.size());
            std::this_thread::yield();
            int vid = 0;
            int pid = 0;
            dm.GetCurrentIds(vid, pid);
            const int expected_pid = type == 102 ? 0x0001 : 0x0003;
            if (dm.GetCurrentType() != type || pid != expected_pid) {
                ++mixed;
            }
            ++steps;
        }
    });
    // The type flips on every pass until the worker has completed 200 steps.
    for (int i = 0; steps.load() < 200; ++i) {
        dm.SetCurrentType(i % 2 == 0 ? 201 : 102);
        std::this_thread::yield();
    }
    done = true;
    worker.join();
    EXPECT_EQ(mixed.load(), 0);
}

// In real time the worker holds a step and sits in an idle read that would last 100 ms.
// SetCurrentType on this thread must wait for that step, and the read has to end early, in under
// 80 ms, for the test to pass.
TEST(DeviceWorker, TypeChangeEndsTheIdleReadOfTheRunningStep) {
    auto sim = std::make_shared<VirtualHidBackend>();  // real time
    DeviceManager dm;
    dm.AddBackend(sim);
    dm.AddSupportedId(0x1209, 0x0001, 102, 0, "CV01");
    sim->Plug("v1-wired");
    dm.EnumerateDevice();
    dm.SetOpen(true);
    dm.SetCurrentType(102);

    std::atomic<bool> in_step{false};
    std::chrono::steady_clock::duration read_time{};
    std::thread worker([&] {
        auto step = dm.LockStep();
        in_step = true;
        std::uint8_t report[65] = {};
        int type = 0;
        const auto start = std::chrono::steady_clock::now();
        dm.ReadDeviceReport(report, type);  // nothing comes: 100 ms unless woken
        read_time = std::chrono::steady_clock::now() - start;
    });
    while (!in_step) {
        std::this_thread::yield();
    }
    // The short sleep lets the worker get inside the read before the type changes.
    std::this_thread::sleep_for(5ms);
    dm.SetCurrentType(201);  // waits for the step
    worker.join();
    EXPECT_EQ(dm.GetCurrentType(), 201);
    EXPECT_LT(read_time, 80ms);
}

// The worker loop the main window runs: a code is taken first, else the present
// device is polled; the idle read ends as soon as a code is queued.
class PollingWorker : public CThreadBasic {
public:
    // The interrupt reports a pending code and every push wakes the idle read, so a queued code
    // ends a poll early instead of waiting out the read.
    PollingWorker(DeviceManager& dm, TaskQueue& queue) : m_dm(dm), m_queue(queue) {
        AttachQueue(&queue);
        m_dm.SetReadInterrupt([this] { return !m_queue.Empty(); });
        m_queue.SetPushHook([this] { m_dm.WakeIdleRead(); });
    }
    // Joining first ensures no step is running when the interrupt, which captures this, is
    // removed.
    ~PollingWorker() override {
        JoinWorker();
        m_dm.SetReadInterrupt(nullptr);
    }

    std::atomic<int> exchanged{0};
    std::atomic<int> polls{0};

protected:
    // One step under the step lock: the oldest queued code, if any, is sent as a request with that
    // code as its command; otherwise one idle read polls the device.
    void RunWorkerStep() override {
        auto step = m_dm.LockStep();
        if (auto code = m_queue.TryPop()) {
            OutputReport request(static_cast<std::uint8_t>(*code));
            if (m_dm.ExchangeReport(request.data(), request.size())) {
                ++exchanged;
            }
            return;
        }
        std::uint8_t report[65] = {};
        int type = 0;
        m_dm.ReadDeviceReport(report, type);
        ++polls;
    }
    bool HasIdleWork() const override { return true; }

private:
    DeviceManager& m_dm;
    TaskQueue& m_queue;
};

// One interface whose idle read waits (up to 30 s) until WakeReaders ends it; it records
// how each idle read ended.
class WakeOnlyBackend : public HidBackend {
public:
    // State shared by the backend and every handle it opens, guarded by mutex. cv signals both a
    // started idle read and a wake.
    struct Shared {
        std::mutex mutex;
        std::condition_variable cv;
        bool wake_pending = false;
        int idle_reads = 0;  // started
        std::vector<int> timeouts;
        std::vector<bool> woken;
    };

    std::vector<HidDeviceInfo> Enumerate() override {
        HidDeviceInfo info;
        info.path = "wake-only";
        info.vendor_id = 0x1209;
        info.product_id = 0x0001;
        info.usage_page = 0xFF01;
        info.usage = 0x0010;
        return {info};
    }
    std::unique_ptr<HidHandle> Open(const std::string& path) override {
        return path == "wake-only" ? std::make_unique<Handle>(m_shared) : nullptr;
    }
    bool ReadReportDescriptor(const std::string&, std::vector<std::uint8_t>&) override { return false; }
    // The wake is kept as a flag, so a wake that comes before the read begins waiting still ends
    // it at once through the wait predicate.
    void WakeReaders() override {
        {
            std::lock_guard lock(m_shared->mutex);
            m_shared->wake_pending = true;
        }
        m_shared->cv.notify_all();
    }

    // Waits until an idle read has started (bounded).
    bool WaitForIdleRead(int count) {
        std::unique_lock lock(m_shared->mutex);
        // Bounded at 5 s, so a read that never starts fails the test instead of hanging it.
        return m_shared->cv.wait_for(lock, 5s, [&] { return m_shared->idle_reads >= count; });
    }
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();

private:
    class Handle : public HidHandle {
    public:
        explicit Handle(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
        int Write(const std::uint8_t*, std::size_t len) override { return static_cast<int>(len); }
        int Read(std::uint8_t* data, std::size_t len, int) override {
            // the information reply: byte 1 = 0, identity "CV01"
            std::fill_n(data, len, 0);
            std::copy_n("CV01", 4, data + 4);
            return static_cast<int>(len);
        }
        // Each idle read counts itself, records its timeout and notifies WaitForIdleRead, then
        // waits up to 30 s for a wake. Clearing the flag makes one wake end one read. It returns 0
        // bytes either way, and woken tells which way the wait ended.
        int ReadIdle(std::uint8_t*, std::size_t, int timeout_ms, bool& woken) override {
            std::unique_lock lock(m_shared->mutex);
            ++m_shared->idle_reads;
            m_shared->timeouts.push_back(timeout_ms);
            m_shared->cv.notify_all();
            woken = m_shared->cv.wait_for(lock, 30s, [&] { return m_shared->wake_pending; });
            m_shared->wake_pending = false;
            m_shared->woken.push_back(woken);
            return 0;
        }
        bool CanWakeIdleRead() const override { return true; }
        std::string ProductString() override { return "wake-only"; }

    private:
        std::shared_ptr<Shared> m_shared;
    };
};

// A manager built over the wake-only backend, already enumerated, open and on type 102, so that
// the next idle read reaches ReadIdle.
struct WakeOnlyRig {
    WakeOnlyRig() {
        dm.AddBackend(backend);
        dm.AddSupportedId(0x1209, 0x0001, 102, 0, "CV01");
        dm.EnumerateDevice();
        dm.SetOpen(true);
        dm.SetCurrentType(102);
    }
    std::shared_ptr<WakeOnlyBackend> backend = std::make_shared<WakeOnlyBackend>();
    DeviceManager dm;
};

// The read must be a single backend read with the full 100 ms timeout, ended by the push hook's
// wake. The interrupt alone is not checked during that read.
TEST(DeviceWorker, AQueuedCodeEndsTheWholeIdleRead) {
    WakeOnlyRig rig;
    TaskQueue queue;
    rig.dm.SetReadInterrupt([&] { return !queue.Empty(); });
    queue.SetPushHook([&] { rig.dm.WakeIdleRead(); });
    bool read = true;
    std::thread worker([&] {
        std::uint8_t report[65] = {};
        int type = 0;
        read = rig.dm.ReadDeviceReport(report, type);
    });
    // Pushing only after the read has started shows that the wake reaches a read that is already
    // waiting.
    ASSERT_TRUE(rig.backend->WaitForIdleRead(1));
    queue.Push(DeviceTask::kSendDpiStages);
    worker.join();
    rig.dm.SetReadInterrupt(nullptr);
    EXPECT_FALSE(read);
    std::lock_guard lock(rig.backend->m_shared->mutex);
    EXPECT_EQ(rig.backend->m_shared->timeouts, (std::vector<int>{100})) << "one read for the whole wait";
    EXPECT_EQ(rig.backend->m_shared->woken, (std::vector<bool>{true}));
}

// StopWorker must make the running step's idle read return. The last recorded read ending by a
// wake, not by the 30 s timeout, proves it.
TEST(DeviceWorker, StopEndsTheIdleReadOfTheRunningStep) {
    WakeOnlyRig rig;
    TaskQueue queue;
    {
        PollingWorker worker(rig.dm, queue);
        ASSERT_TRUE(worker.StartWorker());
        ASSERT_TRUE(rig.backend->WaitForIdleRead(1));
        EXPECT_TRUE(worker.StopWorker()) << "the stop's wake reaches the read (else it waits 30 s)";
    }
    std::lock_guard lock(rig.backend->m_shared->mutex);
    ASSERT_FALSE(rig.backend->m_shared->woken.empty());
    EXPECT_TRUE(rig.backend->m_shared->woken.back());
}

// Twenty codes are pushed 3 ms apart in real time while the worker polls. All of them must be
// exchanged within 5 s, with polls running between them. The device's recorded command 9 shows
// that the codes reached it as requests.
TEST(DeviceWorker, QueuedCodesReachTheDeviceWhileItIsPolled) {
    auto sim = std::make_shared<VirtualHidBackend>();  // real time
    DeviceManager dm;
    dm.AddBackend(sim);
    dm.AddSupportedId(0x1209, 0x0001, 102, 0, "CV01");
    const int id = sim->Plug("v1-wired");
    dm.EnumerateDevice();
    dm.SetOpen(true);
    dm.SetCurrentType(102);

    TaskQueue queue;
    {
        PollingWorker worker(dm, queue);
        ASSERT_TRUE(worker.StartWorker());
        for (int i = 0; i < 20; ++i) {
            queue.Push(DeviceTask::kSendDpiStages);
            std::this_thread::sleep_for(3ms);
            // A UI-thread query that interleaves with the worker's steps.
            dm.GetConnectionKind();  // the UI thread's read
        }
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (worker.exchanged.load() < 20 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(worker.StopWorker());
        EXPECT_EQ(worker.exchanged.load(), 20);
        EXPECT_GT(worker.polls.load(), 0);
    }
    EXPECT_EQ(sim->State(id)->last_request.count(9), 1u);
}

}  // namespace
}  // namespace corvatt
