#pragma once
// Files a whole-file reader must refuse without crashing or blocking: a folder, a FIFO with no
// writer, a link to an endless device and a sparse file above the size bound.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace corvatt::testfiles {

// A temporary folder, removed with what it holds.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvatt-files-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) m_root = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string Path(const std::string& name) const { return (m_root / name).string(); }

private:
    std::filesystem::path m_root;
};

struct UnreadableFile {
    const char* kind;
    bool (*make)(const std::string& path);
};

inline bool MakeFolder(const std::string& path) { return std::filesystem::create_directory(path); }
inline bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }
inline bool MakeLinkTo(const std::string& target, const std::string& path) {
    return ::symlink(target.c_str(), path.c_str()) == 0;
}
inline bool MakeLinkToZero(const std::string& path) { return MakeLinkTo("/dev/zero", path); }
// 16 MiB and one byte, all of it a hole: nothing is written to the disk.
inline bool MakeOversized(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool sized = ::ftruncate(fd, (off_t{16} << 20) + 1) == 0;
    ::close(fd);
    return sized;
}

inline const std::vector<UnreadableFile>& UnreadableFiles() {
    static const std::vector<UnreadableFile> files = {
        {"folder", MakeFolder},
        {"fifo without writer", MakeFifo},
        {"link to /dev/zero", MakeLinkToZero},
        {"sparse file above 16 MiB", MakeOversized},
    };
    return files;
}

// Runs `read` and reports whether it returned on its own. A read stuck on the FIFO at `path`
// is released by a writer opened after a generous deadline, so a fault fails the test instead
// of hanging it.
inline bool ReturnsWithoutBlocking(const std::string& path, const std::function<void()>& read) {
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return true;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
    done.wait();
    return false;
}

}  // namespace corvatt::testfiles
