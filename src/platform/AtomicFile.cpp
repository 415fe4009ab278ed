/*
 * Reads whole files through a bounded regular-file reader, folding its failure kinds into one
 * error. It replaces files by writing a hidden temporary file in the target's folder, syncing it
 * and renaming it over the target. Any failure after the temporary file exists unlinks it.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "common/text/BoundedFile.h"
#include "platform/Folders.h"
#include "platform/UniqueFd.h"

namespace corvatt {

FileReadResult ReadWholeFile(const std::string& path, std::string& content) {
    switch (text::ReadRegularFile(path, content)) {
        case text::FileRead::kOk: return FileReadResult::kOk;
        case text::FileRead::kMissing: return FileReadResult::kMissing;
        case text::FileRead::kNotRegular:
        case text::FileRead::kTooLarge:
        case text::FileRead::kError: break;
    }
    // Any failure leaves content empty rather than holding part of a read.
    content.clear();
    return FileReadResult::kError;
}

bool WriteFileAtomically(const std::string& path, std::string_view content, unsigned mode) {
    const std::size_t slash = path.rfind('/');
    // A path with no slash is taken as relative to the current folder, so "a.xml" gives
    // "./.a.xml.XXXXXX". "/a" gives an empty folder, which skips folder creation and yields
    // "/.a.XXXXXX".
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty()) {
        return false;
    }
    if (!folder.empty()) {
        CreateFolderTree(folder);
    }
    // mkostemp replaces the trailing six X characters in place in a writable buffer, so the final
    // name is copied back into temp for rename and unlink.
    std::string temp = folder + "/." + base + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd.Valid()) {
        return false;
    }
    temp.assign(name.data());
    bool ok = ::fchmod(fd.Get(), static_cast<mode_t>(mode)) == 0;
    std::size_t written = 0;
    while (ok && written < content.size()) {
        const ssize_t n = ::write(fd.Get(), content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
        } else {
            written += static_cast<std::size_t>(n);
        }
    }
    ok = ok && ::fsync(fd.Get()) == 0;
    const int close_result = ::close(fd.Release());
    ok = ok && close_result == 0;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
    }
    return ok;
}

}  // namespace corvatt
