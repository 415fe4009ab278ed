/*
 * Provides TempInstall, a per-test installation folder made with mkdtemp under the system temp
 * directory. Language files sit in its language/ sub-folder as <id>.lan, and the whole folder is
 * removed when the object is destroyed.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace corvatt::test {

// A temporary installation folder with a language/ sub-folder, removed afterwards.
class TempInstall {
public:
    TempInstall() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvatt-lang-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) m_root = pattern;
        std::filesystem::create_directories(m_root / "language");
    }
    ~TempInstall() {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    // Copying is disabled so that only one object ever removes the folder.
    TempInstall(const TempInstall&) = delete;
    TempInstall& operator=(const TempInstall&) = delete;

    std::string Folder() const { return m_root.string() + "/"; }
    std::string LanguageFile(int id) const { return (m_root / "language" / (std::to_string(id) + ".lan")).string(); }
    // The file is truncated, so each call replaces the whole file. Bytes go out unchanged, which
    // lets tests write byte-order marks and UTF-16 data.
    void Write(int id, std::string_view bytes) const {
        std::ofstream out(LanguageFile(id), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void Remove(int id) const { std::filesystem::remove(LanguageFile(id)); }

private:
    std::filesystem::path m_root;
};

}  // namespace corvatt::test
