// The package unpacker: whatever the archive says, nothing is written outside its folder.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "FuzzCheck.h"
#include "FuzzScratch.h"
#include "platform/UnpackPackage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const std::string root = FuzzScratchFolder("fuzz-zip");
    const std::string zip = root + "input.zip";
    const std::string out = root + "out";
    if (!WriteFuzzInput(zip, data, size)) return 0;

    corvatt::UnpackLimits limits;
    limits.max_total_bytes = 1 << 20;
    limits.max_entries = 64;
    corvatt::UnpackPackage(zip, out, limits);

    // Only the archive and the target folder may exist beside each other.
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        FUZZ_CHECK(name == "input.zip" || name == "out" || name == "db");
    }
    std::error_code ignored;
    fs::remove_all(out, ignored);
    return 0;
}
