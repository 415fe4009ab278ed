#pragma once
// Ids the profile list shares with the main window.

namespace corvatt::profile {

// The main window's profile button; its title is the current profile's display name.
inline constexpr int kProfileButton = 45;

// Posted by the list to the main window: (operation, profile id).
inline constexpr unsigned kMsgProfileResult = 1705;
enum ProfileOperation : unsigned {
    kSwitchProfile = 0,
    kImportProfile = 1,
    kExportProfile = 2,
};

// Texts.
inline constexpr int kTextImport = 26;
inline constexpr int kTextExport = 27;
inline constexpr int kTextConnectFirst = 57;
inline constexpr int kTextNotice = 576;
inline constexpr int kTextImportFailed = 800;
inline constexpr int kTextExportFailed = 801;

}  // namespace corvatt::profile
