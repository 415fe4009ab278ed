// From a raw packet delivered by the capture service (on its own thread) to the translated key
// handed to the capturing page on the window thread: the post as WM_INPUT, the window's message
// queue, the translation and the dispatch. The window thread polls its queue, so the wake-up of
// a real event loop is not part of the figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "app/KeyCaptureRouter.h"
#include "common/ui/HeadlessHost.h"
#include "common/ui/MDialog.h"
#include "common/ui/Messages.h"
#include "pages/Page.h"
#include "platform/MemoryKeyCapture.h"

namespace corvatt {
namespace {

using Clock = std::chrono::steady_clock;

class InputWindow : public dui::MDialog {
public:
    KeyCaptureRouter* router = nullptr;

protected:
    intptr_t OnWindowMessage(unsigned msg, uintptr_t wparam, intptr_t lparam, bool& handled) override {
        if (msg != dui::WM_INPUT || !router) return MDialog::OnWindowMessage(msg, wparam, lparam, handled);
        router->OnInput(wparam, lparam);
        handled = true;
        return 1;
    }
};

class TimingPage : public Page {
public:
    PageRoute Route() const override { return PageRoute::kNone; }
    int LayoutId() const override { return 0; }
    void CreateControls(dui::MControl*) override {}
    int OnPageMessage(int, int, intptr_t) override { return 0; }
    bool OnCapturedKey(int, const CapturedKey& key) override {
        received_at = Clock::now();
        last_code = key.code;
        received.fetch_add(1, std::memory_order_release);
        return true;
    }
    Clock::time_point received_at;
    uint32_t last_code = 0;
    std::atomic<int> received{0};
};

// Shift, letters, keypad keys with and without E0, down and up in turn.
std::vector<RawKeyPacket> Keys() {
    const RawKeyPacket keys[] = {{1, RawKeyPacket::kKeyDown, 0x10, 0x2A, 0},
                                 {1, RawKeyPacket::kKeyDown, 0x41, 0x1E, 0},
                                 {1, RawKeyPacket::kKeyUp, 0x41, 0x1E, RawKeyPacket::kFlagBreak},
                                 {1, RawKeyPacket::kKeyUp, 0x10, 0x2A, RawKeyPacket::kFlagBreak},
                                 {1, RawKeyPacket::kKeyDown, 0x24, 0x47, 0},
                                 {1, RawKeyPacket::kKeyUp, 0x24, 0x47, RawKeyPacket::kFlagBreak},
                                 {1, RawKeyPacket::kKeyDown, 0x0D, 0x1C, RawKeyPacket::kFlagE0},
                                 {1, RawKeyPacket::kKeyUp, 0x0D, 0x1C, RawKeyPacket::kFlagE0 | 1}};
    return {std::begin(keys), std::end(keys)};
}

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// The memory capture, a window that routes WM_INPUT like the main window, and a capturing page.
struct Rig {
    Rig() {
        window.Create(nullptr, "MWindow", dui::WS_POPUP, {0, 0, 100, 100}, "Keys");
        window.router = &router;
        router.Start(page, kCaptureRecording);
    }
    ~Rig() {
        window.router = nullptr;
        window.DestroyWindow();
    }
    // The service hands over the next key, with left Shift down while it is pressed. The time is
    // stamped before the hand-over, which publishes it to the window thread.
    void Feed(std::size_t index) {
        const RawKeyPacket& key = keys[index % keys.size()];
        capture.SetKeyDown(0xA0, key.vkey == 0x10 && key.message == RawKeyPacket::kKeyDown);
        sent_at = Clock::now();
        capture.Feed(key);
    }
    void Record(benchmark::State& state) {
        const double us = std::chrono::duration<double, std::micro>(page.received_at - sent_at).count();
        latencies_us.push_back(us);
        state.SetIterationTime(us / 1e6);
    }
    void Report(benchmark::State& state) {
        if (page.received.load() != static_cast<int>(latencies_us.size())) state.SkipWithError("a key went missing");
        state.counters["median_us"] = Percentile(latencies_us, 0.5);
        state.counters["p99_us"] = Percentile(latencies_us, 0.99);
    }

    dui::HeadlessHost host;
    MemoryKeyCapture capture;
    InputWindow window;
    KeyCaptureRouter router{&capture, [this](uintptr_t wparam, intptr_t lparam) {
                                return window.PostMessage(dui::WM_INPUT, wparam, lparam);
                            }};
    TimingPage page;
    const std::vector<RawKeyPacket> keys = Keys();
    Clock::time_point sent_at;
    std::vector<double> latencies_us;
};

void BM_CapturedKeyToPage(benchmark::State& state) {
    Rig rig;
    std::atomic<int> requested{0};
    std::atomic<bool> stop{false};
    // The service's thread: one packet per request, stamped as it is handed over.
    std::thread service([&] {
        int done = 0;
        while (!stop.load(std::memory_order_acquire)) {
            if (requested.load(std::memory_order_acquire) == done) {
                std::this_thread::yield();
                continue;
            }
            rig.Feed(static_cast<std::size_t>(done++));
        }
    });
    for (auto _ : state) {
        const int before = rig.page.received.load(std::memory_order_acquire);
        requested.fetch_add(1, std::memory_order_release);
        while (rig.page.received.load(std::memory_order_acquire) == before) rig.host.PumpMessages();
        rig.Record(state);
    }
    stop.store(true, std::memory_order_release);
    service.join();
    rig.Report(state);
}
BENCHMARK(BM_CapturedKeyToPage)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same path with the packet delivered on the window's own thread: the cost of the code
// alone, without the hand-over between two threads that a busy machine may delay.
void BM_CapturedKeyToPageOneThread(benchmark::State& state) {
    Rig rig;
    std::size_t next = 0;
    for (auto _ : state) {
        rig.Feed(next++);
        rig.host.PumpMessages();
        rig.Record(state);
    }
    rig.Report(state);
}
BENCHMARK(BM_CapturedKeyToPageOneThread)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvatt

BENCHMARK_MAIN();
