/*
 * Keeps one parsed IniFile per language id behind one mutex and answers text lookups from it.
 * OwnTexts stats the file at every lookup. It parses the file again only when the stamp differs,
 * or when the bytes differ while the modification is still recent. Texts switches to the fallback
 * language when a file has no LAN section and logs this once per run of failures. SetInstallFolder
 * drops the whole cache, because every path depends on the folder.
 */
#include "lang/Language.h"

#include <sys/stat.h>

#include <chrono>

#include "common/text/BoundedFile.h"
#include "common/text/Text.h"
#include "platform/Log.h"

namespace corvatt {

namespace {

constexpr const char* kSection = "LAN";

const std::shared_ptr<const IniFile>& EmptyFile() {
    // Shared empty file, so that a missing language never yields a null pointer.
    static const std::shared_ptr<const IniFile> empty = std::make_shared<const IniFile>();
    return empty;
}

}  // namespace

Language& Language::Instance() {
    static Language language;
    return language;
}

void Language::SetInstallFolder(std::string folder_with_slash) {
    std::lock_guard lock(m_mutex);
    m_install_folder = std::move(folder_with_slash);
    // Cached entries were read from the old folder; clearing them forces the files of the new
    // folder to be read again.
    m_cache.clear();
}

std::string Language::InstallFolder() const {
    std::lock_guard lock(m_mutex);
    return m_install_folder;
}

void Language::SetCurrentLanguage(int language_id) {
    std::lock_guard lock(m_mutex);
    m_current = language_id;
}

int Language::CurrentLanguage() const {
    std::lock_guard lock(m_mutex);
    return m_current;
}

std::string Language::FilePath(int language_id) const {
    std::lock_guard lock(m_mutex);
    return m_install_folder + text::Format("language/%d.lan", language_id);
}

std::uint64_t Language::ParseCount() const {
    std::lock_guard lock(m_mutex);
    return m_parse_count;
}

bool Language::Stat(const std::string& path, FileStamp& stamp) {
    struct stat st {};
    // Anything that is not a regular file counts as missing.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    stamp.size = static_cast<std::int64_t>(st.st_size);
    // Seconds and nanoseconds are joined into one count: 10 s and 5 ns give 10000000005.
    stamp.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.ctime_ns = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    return true;
}

bool Language::ReadBytes(const std::string& path, std::string& bytes) {
    // Refuses a folder, FIFO or device even when the file changed after Stat, and any file
    // above the bound.
    return text::ReadRegularFile(path, bytes) == text::FileRead::kOk;
}

bool Language::IsRacy(const FileStamp& stamp) {
    // File times move in steps of a clock tick; two writes within one step look alike.
    constexpr std::int64_t kWindowNs = 2'000'000'000;
    const std::int64_t now_ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // A file written 1.5 s ago is racy and one written 3 s ago is not; either time inside the
    // window is enough.
    return now_ns - stamp.mtime_ns < kWindowNs || now_ns - stamp.ctime_ns < kWindowNs;
}

std::shared_ptr<const IniFile> Language::Texts(int language_id) {
    std::shared_ptr<const IniFile> own = OwnTexts(language_id);
    const bool usable = own->HasSection(kSection);
    {
        std::lock_guard lock(m_mutex);
        bool& noted = m_fallback_noted[language_id];
        if (usable || language_id == kFallbackLanguage) {
            // Reset on success, so a later failure of the same language is logged again.
            noted = false;
            return own;
        }
        if (!noted) {
            Log::Diag(text::Format("language file %slanguage/%d.lan is missing or holds no texts; using %d",
                                   m_install_folder, language_id, kFallbackLanguage));
            noted = true;
        }
    }
    return OwnTexts(kFallbackLanguage);
}

std::shared_ptr<const IniFile> Language::OwnTexts(int language_id) {
    std::lock_guard lock(m_mutex);
    const std::string path = m_install_folder + text::Format("language/%d.lan", language_id);
    FileStamp stamp;
    const bool present = Stat(path, stamp);
    Cached& cached = m_cache[language_id];
    // The file is still missing and was already known to be missing, so the cached empty file is
    // returned without reading.
    if (cached.file && !present && !cached.present) return cached.file;

    std::string bytes;
    bool have_bytes = false;
    if (cached.file && present && cached.present && cached.stamp == stamp) {
        if (!cached.racy) return cached.file;
        have_bytes = ReadBytes(path, bytes);
        if (have_bytes && bytes == cached.bytes) {
            // Recomputed at each match: once the window has passed, the entry stops being racy and
            // later lookups skip the read.
            cached.racy = IsRacy(stamp);
            return cached.file;
        }
    }
    // The stamp is taken before reading: a change made while the file is read gives another
    // stamp (or other bytes) at the next lookup, which reads it again.
    cached.stamp = stamp;
    cached.present = false;
    cached.racy = false;
    cached.bytes.clear();
    // The entry is reset first, so a failed read leaves an empty, not-present entry that the next
    // lookup tries again.
    cached.file = EmptyFile();
    // have_bytes saves a second read when the racy check has already read the file.
    if (present && (have_bytes || ReadBytes(path, bytes))) {
        auto file = std::make_shared<IniFile>();
        file->Parse(bytes);
        ++m_parse_count;
        cached.present = true;
        cached.racy = IsRacy(stamp);
        cached.bytes = std::move(bytes);
        cached.file = std::move(file);
    }
    return cached.file;
}

std::shared_ptr<const IniFile> Language::CurrentTexts() { return Texts(CurrentLanguage()); }

std::string Language::Text(int language_id, int id) {
    return Texts(language_id)->Get(kSection, text::Format("%d", id));
}

std::string Language::Text(int id) { return Text(CurrentLanguage(), id); }

std::string GetLanguageText(int id) { return Language::Instance().Text(id); }

}  // namespace corvatt
