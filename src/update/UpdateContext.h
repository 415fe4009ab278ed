#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "lang/TextIds.h"
#include "update/WebOperations.h"

namespace corvatt {

class DeviceManager;
class HttpClient;
class Launcher;
namespace dui {
class MDialog;
}

// Window messages of the updates.
inline constexpr unsigned kMsgUpdateNotice = 1692;      // wParam 1 program, 2 firmware
inline constexpr unsigned kMsgDownloadProgress = 1694;  // lParam percentage
inline constexpr unsigned kMsgUpdateFinished = 0x8010;  // wParam 1 program, 2 firmware; lParam text or 0
inline constexpr std::uintptr_t kNoticeProgram = 1;
inline constexpr std::uintptr_t kNoticeFirmware = 2;

// Texts of the updates.
inline constexpr int kTextFirmware = TextId(551);
inline constexpr int kTextSecondFirmware = TextId(552);
inline constexpr int kTextLatest = TextId(580);
inline constexpr int kTextSoftwareUpdate = TextId(581);
inline constexpr int kTextNewVersion = TextId(582);
inline constexpr int kTextUpdateNow = TextId(583);
inline constexpr int kTextDownloading = TextId(590);
inline constexpr int kTextUnpacking = TextId(591);
inline constexpr int kTextUpgrading = TextId(592);
inline constexpr int kTextUpgradeComplete = TextId(593);
inline constexpr int kTextDownloadFailed = TextId(594);
inline constexpr int kTextUnpackFailed = TextId(595);
inline constexpr int kTextUpgradeWarning = TextId(596);
inline constexpr int kTextProgramNotSecure = TextId(810);
inline constexpr int kTextInstallerMissing = TextId(811);
inline constexpr int kTextInstallerNotStarted = TextId(812);
inline constexpr int kTextImageMissing = TextId(813);
inline constexpr int kTextImageSize = TextId(814);
inline constexpr int kTextOtherDevice = TextId(815);
inline constexpr int kTextNoUpgradeInterface = TextId(816);
inline constexpr int kTextStartRefused = TextId(817);
inline constexpr int kTextStreamFailed = TextId(818);
inline constexpr int kTextFirmwareNotSecure = TextId(819);

// What the update features use besides their PageHost. Start-up provides it.
struct UpdateContext {
    DeviceManager* devices = nullptr;
    HttpClient* http = nullptr;
    Launcher* launcher = nullptr;
    Downloader* downloader = nullptr;  // one for the window, shared by both updates
    std::string data_folder;           // with trailing "/"
    std::string installed_version;     // config.xml
    std::string upgrade_url;           // config.xml
    // Ends the program with 0 (the installer took over).
    std::function<void()> end_program;
    std::function<void(std::chrono::milliseconds)> sleep;

    std::string DownloadFolder() const { return data_folder + "temp/"; }
    void Sleep(int ms) const;

    // Downloads address into the download folder as package (progress posted to window) and
    // unpacks it there; an earlier file named expected is removed first, so that only the
    // package's own can be found. 0 when done, else the text that says why not: the download
    // failed, it did not come over a verified HTTPS connection (not_secure_text), or it did not
    // unpack. unpacking runs between the download and the unpacking. The zip is removed.
    int FetchPackage(dui::MDialog& window, const std::string& address, const std::string& package,
                     const std::string& expected, int not_secure_text, const std::function<void()>& unpacking) const;
};

}  // namespace corvatt
