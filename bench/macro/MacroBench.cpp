/*
 * Measures the macro page on a headless window backed by a settings database in a temporary
 * folder. Rig is both the page's host, with fixed answers for everything but the window and the
 * store, and the owner of the database, window and page; its constructor must run in full before
 * any benchmark touches the page. One benchmark times each captured key until its row appears in
 * the event list, restarting the recording whenever it stops; the other times filling the macro
 * lists from a large library.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/text/Text.h"
#include "common/ui/CRecordList.h"
#include "common/ui/HeadlessHost.h"
#include "common/ui/MButton.h"
#include "common/ui/MComboBox.h"
#include "common/ui/MDialog.h"
#include "common/ui/MacroList.h"
#include "macro/MacroPage.h"
#include "pages/PageHost.h"
#include "store/ConfigStore.h"

namespace corvatt {
namespace {

class PageWindow : public dui::MDialog {
public:
    // Control messages on the window go to the page; with no page attached they are answered with
    // 0.
    int OnMessage(int id, int event, intptr_t param) override {
        return page != nullptr ? page->OnPageMessage(id, event, param) : 0;
    }
    Page* page = nullptr;
};

// A settings database with `macros` macros and the macro page on a window.
struct Rig : PageHost {
    // The macros are created before the page builds its controls, and the window is created before
    // CreateControls so the page has a window to place them on.
    explicit Rig(int macros) {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvatt-bench-macro-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) root = pattern;
        std::filesystem::create_directories(root / "db");
        store.OpenDatabase(root.string() + "/", "corvatt_v1");
        for (int i = 0; i < macros; ++i) store.CreateMacro(text::Format("Custom %d", i + 1));
        window.Create(nullptr, "MWindow", dui::WS_POPUP, {0, 0, 1300, 788}, "Corvatt");
        window.page = &page;
        page.CreateControls(nullptr);
    }
    // The window goes before the database is closed, and the folder is removed last, after the
    // store has let go of its files.
    ~Rig() override {
        window.DestroyWindow();
        store.CloseDatabase();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    dui::MDialog& Window() override { return window; }
    ConfigStore& Store() override { return store; }
    int CurrentProfile() const override { return 1; }
    DeviceDescription Description() const override { return {}; }
    DeviceInfoValues DeviceInfo() const override { return {}; }
    void QueueTask(DeviceTask) override {}
    void ShowSaveWait() override {}
    void ShowDpiNotice(int) override {}
    double LayoutScale() const override { return 1.0; }
    // Fixed "T<id>" texts give every label some text without any language files.
    std::string LanguageText(int id) const override { return text::Format("T%d", id); }
    // Any question the page asks is answered with 1.
    int ShowMessage(const std::string&, const std::string&, int) override { return 1; }

    // Declared first, so it is destroyed after the window and the page.
    dui::HeadlessHost host;
    std::filesystem::path root;
    ConfigStore store;
    PageWindow window;
    // Declared last: it takes the rig as its host and is destroyed first.
    MacroPage page{*this};
};

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(fraction * values.size()));
    return values[index];
}

// From a key handed to the page to its record in the event list, recording with real delays;
// 1,000 keys per run. A recording stops at its event limit; a new one is started (not timed).
void BM_KeyToEventList(benchmark::State& state) {
    Rig rig(1);
    rig.page.FillMacroLists();
    auto* record = rig.window.GetControl<dui::MButton>(MacroPage::kRecord);
    auto* events = rig.window.GetControl<dui::CRecordList>(MacroPage::kEventList);
    CapturedKey key;
    key.kind = CapturedKey::kKindKeyboard;
    key.code = 0x41;
    key.name = "A";
    std::vector<double> micros;
    micros.reserve(1000);
    for (auto _ : state) {
        micros.clear();
        for (int i = 0; i < 1000; ++i) {
            // A recording that has stopped is cleared and restarted here, before the start stamp,
            // so the restart is never in the measured span.
            if (!rig.page.IsRecording()) {
                rig.page.DeleteAllEvents();
                record->Click();
            }
            // Alternating press and release, as a recording sees a key typed.
            key.direction = i % 2 == 0 ? CapturedKey::kPressed : CapturedKey::kReleased;
            const int before = events->GetItemCount();
            const auto start = std::chrono::steady_clock::now();
            rig.page.OnCapturedKey(kCaptureRecording, key);
            const auto end = std::chrono::steady_clock::now();
            // Each handed key must add at least one row; the count before is read outside the
            // timed span.
            if (events->GetItemCount() <= before) state.SkipWithError("a key left no record");
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    // micros is cleared on every iteration, so the counters describe only the last run of 1000
    // keys.
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p99_us"] = Percentile(micros, 0.99);
}
BENCHMARK(BM_KeyToEventList)->Unit(benchmark::kMillisecond)->Iterations(5);

// The macro list and the button page's box filled from a library of 1,000 macros.
void BM_FillMacroLists(benchmark::State& state) {
    Rig rig(static_cast<int>(state.range(0)));
    // The button page's macro box is added to the window so the fill has that box to fill as well.
    rig.window.Create<dui::MComboBox>(MacroPage::kButtonPageMacroBox, {0, 0, 100, 30});
    for (auto _ : state) rig.page.FillMacroLists();
    // The list must hold exactly the number of macros created in the store.
    if (rig.window.GetControl<dui::MacroList>(MacroPage::kMacroList)->GetItemCount() != state.range(0)) {
        state.SkipWithError("the list does not hold the library");
    }
}
BENCHMARK(BM_FillMacroLists)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvatt
