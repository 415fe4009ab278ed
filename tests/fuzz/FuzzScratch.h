#pragma once
// A private scratch folder per fuzzing process, and the input written to a file in it.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string FuzzScratchFolder(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path folder = std::filesystem::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") /
                                         (std::string("corvatt-") + name + "-" + std::to_string(::getpid()));
    // db/ holds a store's settings file.
    std::filesystem::create_directories(folder / "db");
    return folder.string() + "/";
}

inline bool WriteFuzzInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool whole = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && whole;
}
