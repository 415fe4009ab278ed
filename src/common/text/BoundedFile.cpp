/*
 * Reads a whole regular file into memory up to a size bound, and returns the reason when it
 * refuses. The path is opened once and the open descriptor is checked with fstat, so the type and
 * size checked belong to the file that is then read. Descriptor closes it on every return.
 */
#include "common/text/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace corvatt::text {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

FileRead ReadRegularFile(const std::string& path, std::string& bytes, std::size_t max_bytes) {
    bytes.clear();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) return errno == ENOENT ? FileRead::kMissing : FileRead::kError;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return FileRead::kError;
    if (!S_ISREG(st.st_mode)) return FileRead::kNotRegular;
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > max_bytes) return FileRead::kTooLarge;

    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        // One byte more than allowed is enough to tell a file that grew past the bound.
        const std::size_t room = max_bytes - std::min(bytes.size(), max_bytes) + 1;
        const ssize_t n = ::read(fd.Get(), buffer, std::min(sizeof buffer, room));
        if (n < 0) {
            if (errno == EINTR) continue;
            // A failed read drops the partial bytes, so the caller is left with an empty string.
            bytes.clear();
            return FileRead::kError;
        }
        if (n == 0) return FileRead::kOk;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > max_bytes) {
            bytes.clear();
            bytes.shrink_to_fit();
            return FileRead::kTooLarge;
        }
    }
}

}  // namespace corvatt::text
