#include "platform/UnpackPackage.h"

#include <minizip/unzip.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace corvatt {

namespace {

namespace fs = std::filesystem;

struct ZipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using ZipHandle = std::unique_ptr<void, ZipCloser>;

struct Entry {
    std::string name;
    std::uint64_t size = 0;
};

bool ListEntries(unzFile zip, const UnpackLimits& limits, std::vector<Entry>& entries) {
    int status = unzGoToFirstFile(zip);
    std::uint64_t total = 0;
    while (status == UNZ_OK) {
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK) return false;
        if (info.size_filename >= sizeof(name) || !IsSafeEntryName(name)) return false;
        total += info.uncompressed_size;
        if (total > limits.max_total_bytes) return false;
        if (static_cast<int>(entries.size()) >= limits.max_entries) return false;
        entries.push_back({name, info.uncompressed_size});
        status = unzGoToNextFile(zip);
    }
    return status == UNZ_END_OF_LIST_OF_FILE;
}

}  // namespace

bool IsSafeEntryName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    std::string part;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            if (part == "..") return false;
            part.clear();
        } else if (name[i] == '\0') {
            return false;
        } else {
            part += name[i];
        }
    }
    return true;
}

bool UnpackPackage(const std::string& zip_path, const std::string& folder, const UnpackLimits& limits) {
    ZipHandle zip(unzOpen64(zip_path.c_str()));
    if (!zip) return false;
    std::vector<Entry> entries;
    if (!ListEntries(zip.get(), limits, entries)) return false;

    const fs::path root(folder);
    std::vector<fs::path> written;
    auto refuse = [&] {
        std::error_code ignored;
        for (const fs::path& path : written) fs::remove(path, ignored);
        return false;
    };
    std::uint64_t total = 0;
    std::vector<char> buffer(64 * 1024);
    int status = unzGoToFirstFile(zip.get());
    for (const Entry& entry : entries) {
        if (status != UNZ_OK) break;
        std::string relative = entry.name;
        for (char& c : relative) {
            if (c == '\\') c = '/';
        }
        const fs::path target = root / relative;
        std::error_code error;
        if (relative.back() == '/') {
            fs::create_directories(target, error);
        } else if (unzOpenCurrentFile(zip.get()) == UNZ_OK) {
            fs::create_directories(target.parent_path(), error);
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            if (out) written.push_back(target);
            int n = 0;
            // The stored sizes may lie: count what really comes out.
            while ((n = unzReadCurrentFile(zip.get(), buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
                total += static_cast<std::uint64_t>(n);
                if (total > limits.max_total_bytes) {
                    out.close();
                    unzCloseCurrentFile(zip.get());
                    return refuse();
                }
                if (out) out.write(buffer.data(), n);
            }
            unzCloseCurrentFile(zip.get());
        }
        status = unzGoToNextFile(zip.get());
    }
    return true;
}

}  // namespace corvatt
