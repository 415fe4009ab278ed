// The profile-file importer into a store with a default profile.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "FuzzScratch.h"
#include "profile/ProfileFile.h"
#include "store/ConfigStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = FuzzScratchFolder("fuzz-profile");
    static corvatt::ConfigStore store;
    // The lambda runs once per process: it opens the store and inserts default configuration 1,
    // the same profile number the import below targets, so there is always something to import
    // into.
    static const bool opened = [] {
        if (!store.OpenDatabase(folder, "fuzz")) return false;
        store.InsertDefaultConfig(1);
        return true;
    }();
    FUZZ_CHECK(opened);
    const std::string path = folder + "input.xml";
    if (!WriteFuzzInput(path, data, size)) return 0;

    const corvatt::ProfileImport result = corvatt::ImportProfileFile(store, 1, true, path);
    // However malformed the input, the import must end in one of these three outcomes; any other
    // result fails the check.
    FUZZ_CHECK(result == corvatt::ProfileImport::kImported || result == corvatt::ProfileImport::kNotProfile ||
               result == corvatt::ProfileImport::kUnreadable);
    return 0;
}
