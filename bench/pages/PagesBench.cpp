/*
 * Measures the time from a DPI value typed into stage 2 of the performance page until a simulated
 * v1 wired mouse holds its code. Rig fills a fresh settings database from the device description,
 * plugs the simulator, opens the page on a headless window and starts a worker thread. Rig
 * implements PageHost and hands itself to the page, and its QueueTask pushes onto the queue that
 * the worker drains. The worker bumps `done` after each dispatched task, and the benchmark thread
 * waits on that counter. The destructor stops and joins the worker before it tears down anything
 * the worker uses.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ProtocolDispatcher.h"
#include "common/text/Text.h"
#include "common/ui/DPIControl.h"
#include "common/ui/HeadlessHost.h"
#include "common/ui/MDialog.h"
#include "device/DeviceManager.h"
#include "device/TaskQueue.h"
#include "pages/PageHost.h"
#include "pages/PerformancePage.h"
#include "protocol/DeviceNotifications.h"
#include "protocol/ProtocolTasks.h"
#include "protocol/SensorTable.h"
#include "protocol/SessionEvents.h"
#include "sim/VirtualHidBackend.h"
#include "sim/VirtualModel.h"
#include "store/ConfigStore.h"
#include "store/ProfileSetup.h"

namespace corvatt {
namespace {

// The page follows the mouse's own DPI reports; nothing else watches the session.
struct QuietUi : SessionEvents {
    // The count and stage go to the page only once Rig has set `page`. Reports that arrive before
    // then are dropped.
    void DpiStateChanged(int count, int stage) override {
        if (page) page->OnDpiState(count, stage);
    }
    Page* page = nullptr;
};

class PageWindow : public dui::MDialog {
public:
    // Control messages reach the page's handler. Until a page is attached they return 0.
    int OnMessage(int id, int event, intptr_t param) override {
        return page != nullptr ? page->OnPageMessage(id, event, param) : 0;
    }
    Page* page = nullptr;
};

// A v1 mouse by cable in real time, a settings database, the DPI page on a window, and a worker
// like the main window's: tasks from the queue, else the idle poll of the device's reports.
struct Rig : PageHost {
    // The page is created, loaded and wired to `ui` before the worker thread starts, so dispatch
    // and polling never run against a page that is not ready yet.
    Rig() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvatt-bench-pages-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place with a unique name and creates that folder. On
        // failure it returns null and `root` stays empty.
        if (mkdtemp(pattern.data()) != nullptr) root = pattern;
        std::filesystem::create_directories(root / "db");
        store.OpenDatabase(root.string() + "/", "corvatt_v1");
        description.Read(std::string(CORVATT_TEST_DATA) + "/device/corvatt_v1.xml");
        model.defaults = description.defaults;
        // Profile names come from the id, so profile 1 is named "T1".
        ProfileSetup setup(store, [](int id) { return text::Format("T%d", id); });
        setup.Run(model);

        devices.AddBackend(sim);
        // Every virtual model's ids are registered so that enumeration recognises the device the
        // simulator plugs next.
        for (const VirtualModel& m : VirtualModels()) {
            devices.AddSupportedId(m.vendor_id, m.product_id, m.device_type, m.mode, m.identity);
        }
        mouse_id = sim->Plug("v1-wired");
        devices.EnumerateDevice();
        devices.SetOpen(true);
        devices.SetCurrentType(FindVirtualModel("v1-wired")->device_type);
        // This runs on the constructing thread, before any worker exists, so it does not compete
        // with polling.
        tasks.ReadDeviceInfo();

        window.Create(nullptr, "MWindow", dui::WS_POPUP, {0, 0, 1300, 788}, "Corvatt");
        window.page = &page;
        page.CreateControls(nullptr);
        page.Load();
        ui.page = &page;

        // A push wakes any idle read in progress, and the interrupt ends a read as soon as a task
        // is waiting or stop is set. Without both, a queued task could sit behind a poll.
        queue.SetPushHook([this] { devices.WakeIdleRead(); });
        devices.SetReadInterrupt([this] { return !queue.Empty() || stop.load(); });
        // Each step holds the device lock across exactly one task or one poll, so the two never
        // interleave on the device. Between steps the worker waits up to 2 ms unless stop is set.
        worker = std::thread([this] {
            while (!stop.load()) {
                {
                    auto step = devices.LockStep();
                    if (auto code = queue.TryPop()) {
                        dispatcher.Run(*code);
                        // The count rises only after Run returns, which is the moment the
                        // benchmark treats as done.
                        done.fetch_add(1);
                    } else {
                        notifications.PollNotifications();
                    }
                }
                queue.WaitFor(std::chrono::milliseconds(2), [this] { return stop.load(); });
            }
        });
    }
    // Shutdown order: set stop, wake both the queue wait and any idle read so the loop exits, then
    // join. Only after that are the interrupt, window, devices and database released.
    ~Rig() override {
        stop = true;
        queue.Wake();
        devices.WakeIdleRead();
        worker.join();
        devices.SetReadInterrupt(nullptr);
        window.DestroyWindow();
        devices.CloseAll();
        store.CloseDatabase();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    dui::MDialog& Window() override { return window; }
    ConfigStore& Store() override { return store; }
    int CurrentProfile() const override { return model.current_profile; }
    DeviceDescription Description() const override { return description; }
    DeviceInfoValues DeviceInfo() const override { return state.Info(); }
    void QueueTask(DeviceTask task) override { queue.Push(task); }
    void ShowSaveWait() override {}
    void ShowDpiNotice(int) override {}
    double LayoutScale() const override { return 1.0; }

    dui::HeadlessHost host;
    std::filesystem::path root;
    ConfigStore store;
    ModelContext model;
    DeviceDescription description;
    DeviceState state;
    std::shared_ptr<VirtualHidBackend> sim = std::make_shared<VirtualHidBackend>();
    DeviceManager devices;
    QuietUi ui;
    ProtocolTasks tasks{devices, store, state, model, ui};
    DeviceNotifications notifications{devices, state, tasks, ui};
    // Members are built in declaration order, so tasks, notifications and dispatcher find devices,
    // store, state, model and ui already constructed. The page comes after the window, and the
    // worker is default-built until the constructor starts it.
    TaskDispatcher dispatcher = testing::ProtocolDispatcher(tasks);
    PageWindow window;
    PerformancePage page{*this};
    TaskQueue queue;
    std::atomic<bool> stop{false};
    std::atomic<int> done{0};
    std::thread worker;
    int mouse_id = 0;
};

// A typed DPI value for stage 2, from the page's handler to the mouse holding its code.
void BM_TypedDpiToMouse(benchmark::State& state) {
    Rig rig;
    auto* stages = rig.window.GetControl<dui::DPIControl>(PerformancePage::kDpiStages);
    std::vector<double> samples;
    int mismatches = 0;
    int n = 0;
    for (auto _ : state) {
        // For example, n=0 gives 1000, n=199 gives 20900, and n=200 wraps back to 1000.
        // Consecutive values always differ, so each commit is a real change.
        const int dpi = 1000 + (n++ % 200) * 100;  // 1000 .. 20900, each one a change
        // The count is taken before the commit, and the loop below spins until the worker has
        // finished at least one more task.
        const int before = rig.done.load();
        const auto start = std::chrono::steady_clock::now();
        stages->CommitEdit(2, text::Format("%d", dpi));
        while (rig.done.load() == before) std::this_thread::yield();
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        // Manual time, so only the span from commit to task completion counts.
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1000.0);
        // The stage-2 code the mouse holds is compared with EncodeDpi(17, dpi). A miss is counted
        // in not_held instead of failing the run.
        if (rig.sim->State(rig.mouse_id)->settings.dpi_codes[2] != EncodeDpi(17, dpi)) ++mismatches;
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["median_ms"] = samples[samples.size() / 2];
        // With 1000 samples the median is index 500 and p99 is min(999, 990), which is 990.
        state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
        state.counters["max_ms"] = samples.back();
    }
    state.counters["not_held"] = mismatches;
}
// The run is fixed at 1000 iterations, timed by the manual spans above.
BENCHMARK(BM_TypedDpiToMouse)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvatt

BENCHMARK_MAIN();
