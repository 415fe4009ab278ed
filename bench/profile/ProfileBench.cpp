// Profile switch from the click in the list to the virtual mouse holding the new profile (the
// whole window and its worker, idle polling on), and export and import of a profile file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/DeviceMainDlg.h"
#include "common/ui/CDeviceList.h"
#include "common/ui/DListBox.h"
#include "common/ui/HeadlessHost.h"
#include "common/ui/Manager.h"
#include "device/DeviceManager.h"
#include "lang/Language.h"
#include "platform/MemoryLauncher.h"
#include "platform/MemoryRegistry.h"
#include "profile/ProfileDlg.h"
#include "profile/ProfileFile.h"
#include "sim/VirtualHidBackend.h"
#include "store/ConfigStore.h"
#include "store/ProfileSetup.h"
#include "store/SettingsKeys.h"

namespace corvatt {
namespace {

using Clock = std::chrono::steady_clock;
// The v1 mouse's id as both the device list and its click message take it.
constexpr int kV1 = 102;

class TempFolder {
public:
    // Makes a unique temporary folder with a db subfolder. The path stays empty if mkdtemp fails.
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvatt-bench-profile-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
        std::filesystem::create_directories(m_path / "db");
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // Ends with a slash, the form OpenDatabase and context.data_folder are given.
    std::string Folder() const { return m_path.string() + "/"; }

private:
    std::filesystem::path m_path;
};

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const std::size_t i = std::min(values.size() - 1, static_cast<std::size_t>(p * (values.size() - 1) + 0.5));
    return values[i];
}

void Summarise(benchmark::State& state, const std::vector<double>& ms) {
    // Empty when the first pass already failed and broke out, so no counters are set.
    if (ms.empty()) return;
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["max_ms"] = Percentile(ms, 1.0);
}

// The main window over one virtual v1 mouse, opened, with the worker running.
struct WindowRig {
    // Builds the real main window on the shared DeviceManager and ConfigStore instances. It waits
    // until the v1 mouse is online and the session has settled, then selects it in list 57 and
    // sends the click. It waits for the session to settle again before taking the first plugged
    // id.
    WindowRig() {
        const std::string install = std::string(CORVATT_TEST_DATA) + "/";
        dui::Manager::Instance().SetDeviceName("Corvatt");
        dui::Manager::Instance().SetSkinRoot(install + "skins/default/");
        Language::Instance().SetInstallFolder(install);
        Language::Instance().SetCurrentLanguage(1033);
        registry.CreateKey("SOFTWARE\\Corvatt");
        sim = VirtualHidBackend::Create("v1-wired");
        DeviceMainDlg::Context context;
        context.devices = &DeviceManager::Instance();
        context.store = &ConfigStore::Instance();
        context.registry = &registry;
        context.launcher = &launcher;
        context.install_folder = install;
        context.install_folder_no_slash = CORVATT_TEST_DATA;
        context.data_folder = data.Folder();
        context.backends = {sim};
        window = std::make_unique<DeviceMainDlg>(context);
        window->MWindow::Create(nullptr, "MWindow", dui::WS_POPUP | dui::WS_VISIBLE, {0, 0, 1300, 788}, "Corvatt");
        auto* list = window->GetControl<dui::CDeviceList>(57);
        // Both conditions must hold in the same check. The boolean result is not used here.
        WaitFor([&] { return list->IsDeviceOnline(kV1) && window->Session().Settled(); });
        list->SetSelectDevice(kV1);
        window->OnMessage(57, dui::kEventClick, kV1);
        WaitFor([&] { return window->Session().Settled(); });
        mouse = sim->PluggedIds().front();
    }
    // The window is destroyed before the shared database it was given is closed.
    ~WindowRig() {
        window.reset();
        ConfigStore::Instance().CloseDatabase();
    }
    template <class Condition>
    bool WaitFor(Condition condition) {
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < end) {
            host.PumpMessages();
            if (condition()) return true;
        }
        return false;
    }

    // Declared first, so it is destroyed last and the folder is removed only after the window and
    // database are closed.
    TempFolder data;
    dui::HeadlessHost host;
    MemoryRegistry registry;
    MemoryLauncher launcher;
    std::shared_ptr<VirtualHidBackend> sim;
    std::unique_ptr<DeviceMainDlg> window;
    int mouse = 0;
};

// From the click on a profile in the list until the mouse holds that profile's last setting and
// the worker has nothing left: task 5 with the page reloads and every report.
void BM_ProfileSwitch(benchmark::State& state) {
    WindowRig rig;
    ConfigStore& store = ConfigStore::Instance();
    struct Target {
        int profile;
        int respond_time;
        int dpi_count;
    };
    // The two targets alternate, so each switch changes both the respond time and the DPI count
    // the mouse must end up with.
    const Target targets[] = {{2, 10, 2}, {3, 16, 3}};
    for (const Target& t : targets) {
        // Each profile's values are written before timing starts, so the mouse's state can be
        // matched against the profile that was picked.
        store.SetConfigValue(t.profile, keys::kButtonRespondTime, std::to_string(t.respond_time));
        store.SetConfigValue(t.profile, keys::kDpiCount, std::to_string(t.dpi_count));
        store.EnsureDefaultLights(t.profile, {true, true, true, true, true, true});
    }
    std::vector<double> ms;
    std::size_t n = 0;
    for (auto _ : state) {
        const Target& t = targets[n++ % 2];
        // Idle polling runs between switches, as when the user opens the list.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The script acts on the next modal window, a ProfileDlg, and activates the zero-based
        // item profile - 1, so profile 2 becomes item 1.
        rig.host.ScriptModal([&t](dui::MWindow& w) {
            auto& dialog = dynamic_cast<ProfileDlg&>(w);
            dialog.GetControl<dui::DListBox>(ProfileDlg::kList)->ActivateItem(t.profile - 1);
            return 0;
        });
        // The clock starts after the script is set, so only the click through to the held settings
        // is timed.
        const auto start = Clock::now();
        rig.window->OnMessage(45, dui::kEventClick, 0);
        // Counts only when the session has settled and the virtual mouse holds both of the
        // target's values.
        const bool held = rig.WaitFor([&] {
            if (!rig.window->Session().Settled()) return false;
            const VirtualSettings s = rig.sim->State(rig.mouse)->settings;
            return s.button_respondtime == t.respond_time && s.dpi_count == t.dpi_count;
        });
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // On a 5 s timeout the whole benchmark stops with an error, and this pass's time is not
        // recorded.
        if (!held) {
            state.SkipWithError("the mouse did not take the profile");
            break;
        }
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000.0);
    }
    Summarise(state, ms);
}
BENCHMARK(BM_ProfileSwitch)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// A profile as a user leaves it: assignments on every button, six lighting rows.
struct StoreRig {
    // Profile 1 gets lights and eight key assignments with codes 1 to 8, then is exported once to
    // profile.xml, so the import and overwrite runs have a file ready.
    StoreRig() {
        store.OpenDatabase(data.Folder(), "corvatt_v1");
        ProfileSetup setup(store, [](int) { return std::string("Profile"); });
        ModelContext model;
        setup.Run(model);
        store.EnsureDefaultLights(1, {true, true, true, true, true, true});
        for (int code = 1; code <= 8; ++code) {
            KeyAssignment key;
            key.profile = 1;
            key.key_code = code;
            key.macro_type = 2;
            key.macro_value = code;
            key.macro_desc = "Button " + std::to_string(code);
            store.SaveKeyAssignment(key);
        }
        path = data.Folder() + "profile.xml";
        ExportProfileFile(store, 1, "Profile 1", true, path);
    }
    TempFolder data;
    ConfigStore store;
    std::string path;
};

// Arg 0: a new file each time; 1: the same file overwritten (the file system flushes a file that
// was cut short and written again when it is closed).
void BM_ExportProfile(benchmark::State& state) {
    StoreRig rig;
    // Arg 0 writes export-0.xml, export-1.xml and so on. Arg 1 rewrites rig.path each pass.
    const bool overwrite = state.range(0) != 0;
    std::vector<double> ms;
    std::size_t n = 0;
    for (auto _ : state) {
        const std::string path = overwrite ? rig.path : rig.data.Folder() + "export-" + std::to_string(n++) + ".xml";
        const auto start = Clock::now();
        // A failed export still has its time recorded for this pass.
        if (!ExportProfileFile(rig.store, 1, "Profile 1", true, path)) state.SkipWithError("not written");
        // The milliseconds feed the median, p99 and max counters. Without manual time, the
        // library's own timing also covers the path building above.
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    Summarise(state, ms);
}
BENCHMARK(BM_ExportProfile)->ArgName("overwrite")->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_ImportProfile(benchmark::State& state) {
    StoreRig rig;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = Clock::now();
        // Each pass imports the same file into profile 1, over what the previous pass wrote.
        if (ImportProfileFile(rig.store, 1, true, rig.path) != ProfileImport::kImported)
            state.SkipWithError("not read");
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    Summarise(state, ms);
}
BENCHMARK(BM_ImportProfile)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvatt

BENCHMARK_MAIN();
