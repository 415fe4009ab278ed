// The macro-file importers (one macro and the library) into a store of their own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzScratch.h"
#include "macro/MacroFiles.h"
#include "store/ConfigStore.h"

// Static locals give each fuzzing process one scratch folder and one opened store, reused by every
// input; the folder name carries the process id, so parallel runs keep apart.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = FuzzScratchFolder("fuzz-macro");
    static corvatt::ConfigStore store;
    static const bool opened = store.OpenDatabase(folder, "fuzz");
    FUZZ_CHECK(opened);
    const std::string path = folder + "input.xml";
    if (!WriteFuzzInput(path, data, size)) return 0;

    // Each input goes through both importers in turn. The single-macro importer, when it succeeds,
    // must store at most one macro, while the library importer may store any number.
    for (const bool library : {false, true}) {
        const corvatt::MacroFileResult result =
            library ? corvatt::ImportMacroLibrary(store, path) : corvatt::ImportSingleMacro(store, path);
        FUZZ_CHECK(!result.Ok() || library || result.macro_ids.size() <= 1);
        for (const int id : result.macro_ids) {
            // Every stored event is one the mouse can play.
            std::vector<corvatt::MacroRecord> records;
            store.GetMacroRecords(id, records);
            for (const corvatt::MacroRecord& record : records) FUZZ_CHECK(record.type >= 1 && record.type <= 5);
            // Removing each imported macro right after checking it keeps the store empty between
            // inputs, which the closing GetMacros check relies on.
            store.RemoveMacro(id);
        }
    }
    std::vector<corvatt::MacroData> left;
    FUZZ_CHECK(store.GetMacros(left) == 0);
    return 0;
}
