#pragma once

#include <cstdint>
#include <string>

namespace corvatt {

struct UnpackLimits {
    std::uint64_t max_total_bytes = 256ull << 20;  // everything unpacked together
    int max_entries = 4096;
};

// Extracts every entry of the zip archive, in archive order and under its stored name, into
// folder. False when the archive cannot be opened or is refused: an entry whose name is absolute
// or climbs out of the folder, more entries or more unpacked bytes than the limits allow (what
// was written of such an archive is removed again). An entry that cannot be written is skipped.
bool UnpackPackage(const std::string& zip_path, const std::string& folder, const UnpackLimits& limits = {});

// The name is relative and stays inside the folder it is unpacked into.
bool IsSafeEntryName(const std::string& name);

}  // namespace corvatt
