/*
 * Times macro library export and import and the import of the largest single-macro file the
 * default limits accept, against real database stores. BenchFolder makes a temporary folder under
 * the user's data folder and hands out empty stores in numbered sub-folders of it; Fill gives a
 * store synthetic macros of kEventsPerMacro events. Each import gets a fresh store, created and
 * destroyed with timing paused, so only the import is measured and no run sees an earlier run's
 * macros.
 */
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "macro/MacroFiles.h"
#include "platform/Environment.h"
#include "platform/Folders.h"
#include "store/ConfigStore.h"

namespace corvatt {
namespace {

constexpr int kEventsPerMacro = 200;

// A temporary folder beside the program's data folder (the disk the user's settings live on)
// holding stores and files.
class BenchFolder {
public:
    // The data folder is created first so mkdtemp has a parent; when mkdtemp fails m_root stays
    // empty and Ok is false.
    BenchFolder() {
        const std::string data_home = XdgDataHome(Environment::FromProcess());
        CreateFolderTree(data_home);
        std::string pattern = data_home + "/corvatt-bench-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) m_root = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
    }
    bool Ok() const { return !m_root.empty(); }
    std::string Path(const std::string& name) const { return (m_root / name).string(); }
    // A new, empty store in its own sub-folder.
    std::unique_ptr<ConfigStore> NewStore() {
        // Each call takes the next number, giving store1/, store2/ and so on; the db sub-folder
        // must exist before OpenDatabase, and a store that fails to open is returned as null.
        const std::string folder = Path("store" + std::to_string(++m_stores)) + "/";
        std::filesystem::create_directories(folder + "db");
        auto store = std::make_unique<ConfigStore>();
        if (!store->OpenDatabase(folder, "corvatt_v1")) return nullptr;
        return store;
    }

private:
    std::filesystem::path m_root;
    int m_stores = 0;
};

// `count` macros of kEventsPerMacro recorded-looking events each: key down, delay, key up...
void Fill(ConfigStore& store, int count) {
    // One vector of records is reused for every macro; each field is rewritten for each event, so
    // nothing carries over from the last macro.
    std::vector<MacroRecord> records(kEventsPerMacro);
    for (int m = 0; m < count; ++m) {
        MacroData macro;
        macro.name = "Custom " + std::to_string(m + 1);
        macro.play_times = 1;
        macro.delay_type = 1;
        // The id returned by the store is written into every record of this macro.
        const int id = store.AddMacro(macro);
        for (int i = 0; i < kEventsPerMacro; ++i) {
            MacroRecord& r = records[i];
            r.macro_id = id;
            r.record_index = i;
            // Every four events are key down, delay, key up, delay; the key moves one letter each
            // four events, so event 5 has (5 / 4) % 26 = 1, value 0x42, while the description text
            // stays the same.
            switch (i % 4) {
                case 0: r.type = 2, r.value = 0x41 + (i / 4) % 26, r.desc = "↓  A"; break;
                case 2: r.type = 3, r.value = 0x41 + (i / 4) % 26, r.desc = "↑  A"; break;
                default: r.type = 1, r.value = 10 + i, r.desc = std::to_string(10 + i) + " ms"; break;
            }
            r.delay_time = 1000 + i;
        }
        store.AddMacroRecords(records);
    }
}

// Limits far enough for ten times the usual library, so the larger run measures the work.
MacroFileLimits Limits(int count) {
    MacroFileLimits limits;
    // Above 1000 macros the bounds rise to 1 GiB and 100,000,000 elements so the import is not
    // refused; up to 1000 the default bounds apply.
    if (count > 1000) {
        limits.max_bytes = std::size_t{1} << 30;
        limits.max_elements = 100'000'000;
    }
    return limits;
}

// A new store holding `count` macros; null (and the benchmark skipped) when none can be made.
std::unique_ptr<ConfigStore> FilledStore(benchmark::State& state, BenchFolder& folder, int count) {
    // A folder that could not be made and a store that could not be opened both end in a skipped
    // benchmark.
    std::unique_ptr<ConfigStore> store = folder.Ok() ? folder.NewStore() : nullptr;
    if (!store) {
        state.SkipWithError("no database");
        return nullptr;
    }
    Fill(*store, count);
    return store;
}

void BM_ExportMacroLibrary(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    BenchFolder folder;
    std::unique_ptr<ConfigStore> store = FilledStore(state, folder, count);
    if (!store) return;
    const std::string path = folder.Path("library.xml");
    for (auto _ : state) {
        // Each iteration writes the same path again, so the file size reported is that of the last
        // export.
        if (!ExportMacroLibrary(*store, path).Ok()) state.SkipWithError("export failed");
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

void BM_ImportMacroLibrary(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    BenchFolder folder;
    const std::string path = folder.Path("library.xml");
    {
        std::unique_ptr<ConfigStore> source = FilledStore(state, folder, count);
        if (!source) return;
        if (!ExportMacroLibrary(*source, path).Ok()) {
            state.SkipWithError("export failed");
            return;
        }
    }
    for (auto _ : state) {
        // Store creation and destruction are done with timing paused; a fresh empty store means
        // each import adds the whole library, not a second copy.
        state.PauseTiming();
        std::unique_ptr<ConfigStore> target = folder.NewStore();
        state.ResumeTiming();
        const MacroFileResult result = ImportMacroLibrary(*target, path, Limits(count));
        // The import must report one new id per macro exported.
        if (!result.Ok() || static_cast<int>(result.macro_ids.size()) != count) state.SkipWithError("import failed");
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

// The worst file the default bounds let through: one macro with as many events as the
// element bound allows, in a file just under the size bound.
void BM_ImportLargestAccepted(benchmark::State& state) {
    BenchFolder folder;
    const MacroFileLimits limits;
    const std::string path = folder.Path("largest.xml");
    {
        std::string text = "<macro>\r\n<macroitems>\r\n";
        // Items are added while three elements of room remain below the element bound and 100
        // bytes below the size bound; each line adds one element of about 45 bytes.
        for (std::size_t i = 0; i + 3 < limits.max_elements && text.size() + 100 < limits.max_bytes; ++i) {
            text += "<item index=\"" + std::to_string(i) + "\" type=\"1\" value=\"5\"/>\r\n";
        }
        text += "</macroitems>\r\n</macro>\r\n";
        // Binary mode writes the \r\n line ends unchanged.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::size_t events = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<ConfigStore> target = folder.NewStore();
        state.ResumeTiming();
        const MacroFileResult result = ImportSingleMacro(*target, path, limits);
        if (!result.Ok()) state.SkipWithError("import failed");
        state.PauseTiming();
        std::vector<MacroRecord> records;
        // The event count is read back with timing paused and reported as a counter.
        if (result.Ok()) events = static_cast<std::size_t>(target->GetMacroRecords(result.macro_ids.at(0), records));
        target.reset();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    state.counters["events"] = static_cast<double>(events);
}

// Two iterations each, at 1000 and 10000 macros; 10000 is the case the raised limits in Limits are
// for.
BENCHMARK(BM_ExportMacroLibrary)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImportMacroLibrary)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImportLargestAccepted)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace corvatt

BENCHMARK_MAIN();
