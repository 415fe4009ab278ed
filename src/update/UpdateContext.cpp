/*
 * Holds the update context's two worker helpers: a wait that uses the injected sleep function when
 * one is set, and a package fetch that downloads a zip into the download folder, checks that it
 * came over a verified connection and unpacks it there.
 */
#include "update/UpdateContext.h"

#include <filesystem>
#include <thread>

#include "common/ui/MDialog.h"
#include "platform/UnpackPackage.h"

namespace corvatt {

namespace fs = std::filesystem;

void UpdateContext::Sleep(int ms) const {
    if (sleep) {
        sleep(std::chrono::milliseconds(ms));
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

int UpdateContext::FetchPackage(dui::MDialog& window, const std::string& address, const std::string& package,
                                const std::string& expected, int not_secure_text,
                                const std::function<void()>& unpacking) const {
    if (!http || !downloader) return kTextDownloadFailed;
    const std::string folder = DownloadFolder();
    std::error_code error;
    fs::create_directories(folder, error);
    const std::string zip = folder + package;
    fs::remove(zip, error);

    bool verified = false;
    const int result = downloader->Download(
        *http, address, zip, [&window](int percent) { window.PostMessage(kMsgDownloadProgress, 0, percent); },
        &verified);
    if (result != kWebDone || !fs::exists(zip, error)) return kTextDownloadFailed;
    // A zip that came over an unverified connection is deleted before anything reads it, so it is
    // never unpacked.
    if (!verified) {
        fs::remove(zip, error);
        return not_secure_text;
    }
    if (unpacking) unpacking();
    // The old file is removed now so that, after unpacking, a file of that name can only be one
    // the package brought.
    fs::remove(folder + expected, error);
    const bool unpacked = UnpackPackage(zip, folder);
    fs::remove(zip, error);
    return unpacked ? 0 : kTextUnpackFailed;
}

}  // namespace corvatt
