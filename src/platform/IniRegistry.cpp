/*
 * Implements the Registry interface over an INI-style text file. Each public call takes the mutex,
 * loads the whole tree, works on the copy and saves it back whole. Load, Save and Detach take no
 * lock and rely on the caller holding m_mutex. Once Detach switches to memory, every later call
 * reads and writes m_memory and never touches the file again. Parse skips lines it cannot place,
 * so a damaged file loads what it can.
 */
#include "platform/IniRegistry.h"

#include "common/text/Text.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/Log.h"

namespace corvatt {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Backslash and control characters are escaped so every value stays on one line.
std::string EscapeValue(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Undoes EscapeValue. A backslash that does not start a valid "\\" or "\xHH" is kept literally, as
// is a "\x" with fewer than two characters after it.
std::string UnescapeValue(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            if (text[i + 1] == '\\') {
                out += '\\';
                ++i;
                continue;
            }
            if (text[i + 1] == 'x' && i + 3 < text.size()) {
                const int high = HexDigit(text[i + 2]);
                const int low = HexDigit(text[i + 3]);
                if (high >= 0 && low >= 0) {
                    out += static_cast<char>(high * 16 + low);
                    i += 3;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace

IniRegistry::IniRegistry(std::string file_path) : m_path(std::move(file_path)) {}

std::string IniRegistry::DefaultPath(const Environment& env, std::string_view app_name) {
    return XdgConfigHome(env) + "/" + std::string(app_name) + "/registry.ini";
}

// Sections are separated by a blank line. Only values are escaped; key paths and value names are
// written as they stand.
std::string IniRegistry::Serialize(const RegistryTree& tree) {
    std::string out;
    for (const RegistryTree::Key& key : tree.Keys()) {
        if (!out.empty()) {
            out += '\n';
        }
        out += '[';
        out += key.path;
        out += "]\n";
        for (const RegistryTree::Value& value : key.values) {
            out += value.name;
            out += '=';
            out += EscapeValue(value.text);
            out += '\n';
        }
    }
    return out;
}

RegistryTree IniRegistry::Parse(std::string_view text) {
    RegistryTree tree;
    // A UTF-8 byte order mark at the start is dropped, so it cannot become part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    std::string current;
    bool in_key = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // A header with an invalid key path clears in_key. Its lines are then dropped instead of
        // joining the previous key, as are lines before any header and lines without '='.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = std::string(line.substr(1, line.size() - 2));
            in_key = RegistryTree::IsValidKeyPath(current);
            if (in_key) {
                tree.AddKey(current);
            }
            continue;
        }
        const std::size_t eq = line.find('=');
        if (!in_key || eq == std::string_view::npos) {
            continue;
        }
        // The name ends at the first '=', so a value may itself contain '='. A line the tree
        // refuses is dropped silently.
        tree.SetValue(current, line.substr(0, eq), UnescapeValue(line.substr(eq + 1)));
    }
    return tree;
}

// A missing file clears the tree and returns kNotFound without touching m_memory. A read error
// switches to memory starting from the tree last read, which is empty if no read has succeeded.
RegistryStatus IniRegistry::Load(RegistryTree& tree) {
    if (m_in_memory) {
        tree = m_memory;
        return RegistryStatus::kOk;
    }
    std::string content;
    switch (ReadWholeFile(m_path, content)) {
        case FileReadResult::kOk: tree = Parse(content); break;
        case FileReadResult::kMissing: tree.Clear(); return RegistryStatus::kNotFound;
        case FileReadResult::kError:
            Detach(m_memory, "cannot be read");
            tree = m_memory;
            break;
    }
    // Records the file as just read, so a later Detach keeps these values.
    m_memory = tree;
    return RegistryStatus::kOk;
}

bool IniRegistry::Save(const RegistryTree& tree) {
    // Save always returns true: when writing fails, the tree is kept in memory instead, and
    // callers see success.
    if (!m_in_memory && WriteFileAtomically(m_path, Serialize(tree))) {
        m_memory = tree;
        return true;
    }
    Detach(tree, "cannot be written");
    return true;
}

void IniRegistry::Detach(const RegistryTree& tree, const char* what) {
    // The warning is logged only on the first switch, since m_in_memory stays true afterwards.
    if (!m_in_memory) {
        Log::Warn(text::Format("settings file %s %s; settings are kept until the program ends", m_path, what));
    }
    m_in_memory = true;
    m_memory = tree;
}

bool IniRegistry::InMemory() const {
    std::lock_guard lock(m_mutex);
    return m_in_memory;
}

// Creates nothing. A missing file reads as an empty tree, so any key gives kNotFound.
RegistryStatus IniRegistry::OpenKey(std::string_view key) {
    std::lock_guard lock(m_mutex);
    RegistryTree tree;
    Load(tree);
    return tree.HasKey(key) ? RegistryStatus::kOk : RegistryStatus::kNotFound;
}

bool IniRegistry::CreateKey(std::string_view key) {
    // The path is checked before locking. A key that already exists returns true without writing.
    if (!RegistryTree::IsValidKeyPath(key)) {
        return false;
    }
    std::lock_guard lock(m_mutex);
    RegistryTree tree;
    Load(tree);
    if (tree.HasKey(key)) {
        return true;
    }
    tree.AddKey(key);
    return Save(tree);
}

RegistryStatus IniRegistry::QueryValue(std::string_view key, std::string_view name, std::string& value) {
    std::lock_guard lock(m_mutex);
    RegistryTree tree;
    Load(tree);
    const RegistryTree::Value* found = tree.FindValue(key, name);
    if (found == nullptr) {
        return RegistryStatus::kNotFound;
    }
    value = found->text;
    return RegistryStatus::kOk;
}

bool IniRegistry::SetValue(std::string_view key, std::string_view name, std::string_view value) {
    if (!RegistryTree::IsValidValueName(name)) {
        return false;
    }
    std::lock_guard lock(m_mutex);
    RegistryTree tree;
    // A missing file makes Load return kNotFound, so no value can be set until something such as
    // CreateKey has saved the file.
    if (Load(tree) != RegistryStatus::kOk || !tree.SetValue(key, name, value)) {
        return false;
    }
    return Save(tree);
}

bool IniRegistry::DeleteValue(std::string_view key, std::string_view name) {
    std::lock_guard lock(m_mutex);
    RegistryTree tree;
    Load(tree);
    // Deleting a value that is not there counts as success and writes nothing.
    if (tree.FindValue(key, name) == nullptr) {
        return true;
    }
    tree.DeleteValue(key, name);
    return Save(tree);
}

}  // namespace corvatt
