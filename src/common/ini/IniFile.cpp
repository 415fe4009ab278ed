/*
 * Loads INI-style text into a map from lower-cased section names to maps of lower-cased keys and
 * their values. Load stats the file, reads it through ReadRegularFile and hands the bytes to
 * Parse. Only then does it record the path, size and modification time that IsUpToDate later
 * compares with the file on disk. Parse turns the bytes into UTF-8 by their byte-order mark and
 * then scans them line by line. Find, which Get and Has use, trims and lower-cases the names it
 * looks up the same way Parse did for the names it stored.
 */
#include "common/ini/IniFile.h"

#include <sys/stat.h>

#include "common/text/BoundedFile.h"
#include "common/text/Text.h"

namespace corvatt {

namespace {

bool StatFile(const std::string& path, std::int64_t& size, std::int64_t& mtime_ns) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    size = static_cast<std::int64_t>(st.st_size);
    // Kept in nanoseconds, so two writes within one second still differ where the file system
    // records finer times.
    mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

std::string DecodeFileText(std::string_view bytes) {
    std::string utf8;
    // FF FE is the little-endian UTF-16 mark and FE FF the big-endian one; each mark is dropped
    // before decoding.
    if (bytes.starts_with("\xEF\xBB\xBF")) return text::SanitizeUtf8(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE")) {
        text::DecodeCodePage(bytes.substr(2), 1200, utf8);
        return utf8;
    }
    if (bytes.starts_with("\xFE\xFF")) {
        text::DecodeCodePage(bytes.substr(2), 1201, utf8);
        return utf8;
    }
    // Text without a mark is kept as it is when it is already valid UTF-8; otherwise it goes
    // through DecodeCodePage with 0.
    if (text::IsValidUtf8(bytes)) return std::string(bytes);
    text::DecodeCodePage(bytes, 0, utf8);
    return utf8;
}

// A value enclosed in a pair of single or double quotes loses the quotes.
std::string Unquote(std::string value) {
    // Both ends must carry the same quote: "abc" gives abc, while "abc' is kept as written.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

void IniFile::Clear() {
    m_sections.clear();
    m_path.clear();
    // An empty path together with size -1 means nothing is loaded; IsUpToDate then reports false.
    m_size = -1;
    m_mtime_ns = 0;
}

bool IniFile::Load(const std::string& path) {
    Clear();
    std::int64_t size = -1;
    std::int64_t mtime = 0;
    // Size and time are taken before the read, so a write during the read makes a later IsUpToDate
    // report false.
    if (!StatFile(path, size, mtime)) return false;
    // A folder, FIFO, device or a file above the bound is refused like an unreadable one.
    std::string bytes;
    if (text::ReadRegularFile(path, bytes) != text::FileRead::kOk) return false;
    Parse(bytes);
    m_path = path;
    m_size = size;
    m_mtime_ns = mtime;
    return true;
}

void IniFile::Parse(std::string_view bytes) {
    m_sections.clear();
    const std::string content = DecodeFileText(bytes);
    const std::string_view all(content);
    Section* current = nullptr;  // null: before the first section, or a repeated section
    std::size_t pos = 0;
    while (pos < all.size()) {
        std::size_t end = all.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = all.size();
        const std::string line = text::Trim(all.substr(pos, end - pos));
        pos = end;
        // Consumes \r\n, a lone \r or a lone \n as one line end.
        if (pos < all.size() && all[pos] == '\r') ++pos;
        if (pos < all.size() && all[pos] == '\n') ++pos;

        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            const std::size_t close = line.find(']');
            // A missing ']' makes the rest of the line the name; "[ Main ]" gives "main".
            const std::string name = text::ToLowerAscii(text::Trim(
                std::string_view(line).substr(1, close == std::string::npos ? std::string::npos : close - 1)));
            auto [it, inserted] = m_sections.try_emplace(name);
            // A repeated section name sets current to null, so its keys are dropped and the first
            // section's keys stay.
            current = inserted ? &it->second : nullptr;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (current == nullptr || eq == std::string::npos) continue;
        std::string key = text::ToLowerAscii(text::Trim(std::string_view(line).substr(0, eq)));
        if (key.empty()) continue;
        std::string value = Unquote(text::Trim(std::string_view(line).substr(eq + 1)));
        if (value.size() > kMaxValueChars) value = text::Left(value, kMaxValueChars);
        // try_emplace leaves an existing key as it is, so the first value of a repeated key is
        // kept.
        current->values.try_emplace(std::move(key), std::move(value));
    }
}

const std::string* IniFile::Find(std::string_view section, std::string_view key) const {
    const auto s = m_sections.find(text::ToLowerAscii(text::Trim(section)));
    if (s == m_sections.end()) return nullptr;
    const auto k = s->second.values.find(text::ToLowerAscii(text::Trim(key)));
    if (k == s->second.values.end()) return nullptr;
    return &k->second;
}

std::string IniFile::Get(std::string_view section, std::string_view key) const {
    const std::string* value = Find(section, key);
    return value ? *value : std::string();
}

bool IniFile::Has(std::string_view section, std::string_view key) const { return Find(section, key) != nullptr; }

bool IniFile::HasSection(std::string_view section) const {
    const auto s = m_sections.find(text::ToLowerAscii(text::Trim(section)));
    // A section present without keys counts as absent here.
    return s != m_sections.end() && !s->second.values.empty();
}

bool IniFile::IsUpToDate() const {
    if (m_path.empty()) return false;
    std::int64_t size = -1;
    std::int64_t mtime = 0;
    // A file that can no longer be stat'ed counts as changed.
    return StatFile(m_path, size, mtime) && size == m_size && mtime == m_mtime_ns;
}

std::string ReadIniString(const std::string& path, std::string_view section, std::string_view key) {
    IniFile file;
    if (!file.Load(path)) return std::string();
    return file.Get(section, key);
}

}  // namespace corvatt
