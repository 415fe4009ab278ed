#pragma once
// Profile files: one profile's button assignments, lighting rows, DPI stages and performance
// settings in an XML file, written and read back into a profile of any store.

#include <cstddef>
#include <string>

namespace corvatt {

class ConfigStore;

// Larger files are refused unread: a real profile file is a few kilobytes.
inline constexpr std::size_t kMaxProfileFileBytes = std::size_t{1} << 20;
// Items read from one section at most; a mouse has far fewer buttons and lighting modes.
inline constexpr int kMaxProfileFileItems = 256;

// The document text of a profile, named display_name. Lighting rows only when has_lighting.
std::string BuildProfileDocument(ConfigStore& store, int profile, const std::string& display_name, bool has_lighting);
// Writes BuildProfileDocument to path; false when the whole file could not be written.
bool ExportProfileFile(ConfigStore& store, int profile, const std::string& display_name, bool has_lighting,
                       const std::string& path);

enum class ProfileImport {
    kImported,
    kMissing,     // no file at the path: nothing changed
    kUnreadable,  // cannot be read, not a regular file or too large: nothing changed
    kNotProfile,  // not well-formed, or its root is not `profile`: nothing changed
};

// Reads the file into profile: renames it after the file, replaces its button assignments,
// updates the lighting rows it has (only when has_lighting) and the settings keys it has.
// Values are stored as read. Checks the whole file before it changes anything.
ProfileImport ImportProfileFile(ConfigStore& store, int profile, bool has_lighting, const std::string& path);

// The file name without its folder and its last four characters ("backup.xml" -> "backup");
// a name of fewer than five characters gives "".
std::string ProfileNameFromPath(const std::string& path);

}  // namespace corvatt
