#pragma once
// Whole-file reads with a size bound, for every file the program reads in full.

#include <cstddef>
#include <string>

namespace corvatt::text {

enum class FileRead {
    kOk,
    kMissing,     // no such file (a path through something that is not a folder is an error)
    kNotRegular,  // a folder, FIFO, socket or device (also when reached through a link)
    kTooLarge,    // more than the bound
    kError,       // cannot be opened or read
};

// Bound for configuration, description and language files: far above any real one, far
// below what would exhaust memory.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{16} << 20;  // 16 MiB

// Reads the regular file at `path` into `bytes`. The file is opened without blocking, so a
// FIFO cannot hold the caller up; anything but a regular file, and a file larger than
// `max_bytes` (also one that grows past it while it is read), is refused with `bytes` left
// empty.
FileRead ReadRegularFile(const std::string& path, std::string& bytes, std::size_t max_bytes = kMaxTextFileBytes);

}  // namespace corvatt::text
