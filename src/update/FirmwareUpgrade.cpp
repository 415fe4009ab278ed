/*
 * Runs the firmware part of the information page. ShowFirmwareVersions fills the version lines and
 * buttons from the device manager. The check button queues the worker's version check, which
 * stores the server version, records which device was checked and posts a notice. The UI thread
 * then asks the user and runs a modal dialog while the worker's upgrade task downloads and streams
 * the image and posts the result back. m_mutex guards the versions, the checked ids and the
 * dialog, which both threads touch.
 */
#include "update/FirmwareUpgrade.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/text/Text.h"
#include "common/ui/MButton.h"
#include "common/ui/MDialog.h"
#include "common/ui/MText.h"
#include "device/DeviceManager.h"
#include "pages/InformationPage.h"
#include "update/FirmwareImage.h"
#include "update/SoftwareUpdate.h"

namespace corvatt {

namespace fs = std::filesystem;

namespace {
// kReceiver is the connection kind treated as a receiver; any other kind except kNoConnection is
// handled as a direct connection.
constexpr int kReceiver = 1;
constexpr int kNoConnection = -1;
constexpr int kCloseDelayMs = 100;
}  // namespace

FirmwareUpgrade::FirmwareUpgrade(PageHost& host, UpdateContext& context) : m_host(host), m_context(context) {}

void FirmwareUpgrade::RegisterTasks() {
    m_host.RegisterTask(DeviceTask::kFirmwareVersionCheck, [this] { CheckFirmwareUpdate(); });
    m_host.RegisterTask(DeviceTask::kFirmwareUpgrade, [this] { RunUpgradeTask(); });
}

std::string FirmwareUpgrade::LatestVersion() const {
    std::lock_guard lock(m_mutex);
    return m_latest;
}

std::string FirmwareUpgrade::DeviceVersion() const {
    std::lock_guard lock(m_mutex);
    return m_device_version;
}

std::string FirmwareUpgrade::PackageName(const std::string& version) {
    return text::Format("firmware-%s.zip", version);
}

std::string FirmwareUpgrade::ImageName(const std::string& version) {
    return text::Format("firmware     -%s.bin", version);
}

std::string FirmwareUpgrade::ShownVersion(const std::string& version) {
    // Only the first character and the last two are used, so "103" becomes "V1.03".
    return text::Format("V%s.%s", text::Left(version, 1), text::Right(version, 2));
}

std::string FirmwareUpgrade::FirmwareBase() const {
    const std::string url = m_host.Description().firmware_url;
    // An empty address is returned as is, and callers treat it as "no firmware". A relative
    // address is appended to upgrade_url with no separator added.
    if (url.empty() || text::Find(url, "://") != std::string::npos) return url;
    return m_context.upgrade_url + url;
}

void FirmwareUpgrade::SetLine(int id, const std::string& text, int text_id) {
    if (auto* line = m_host.Window().GetControl<dui::MText>(id)) {
        line->SetTextId(text_id);
        line->SetTitle(text);
    }
}

void FirmwareUpgrade::EnableButton(int id, bool enabled) {
    if (auto* button = m_host.Window().GetControl<dui::MButton>(id)) button->SetEnabled(enabled);
}

int FirmwareUpgrade::OnCheckButton(int id) {
    if (id == InformationPage::kReceiverCheck) {
        if (m_host.Description().firmware_url.empty()) {
            m_host.ShowMessage(m_host.LanguageText(kTextLatest), m_host.LanguageText(kTextFirmware),
                               PageHost::kMessageOk);
        } else {
            m_host.QueueTask(DeviceTask::kFirmwareVersionCheck);
        }
        // Handled even when only a message was shown, because no firmware address is configured.
        return 1;
    }
    if (id == InformationPage::kMouseCheck) {
        m_host.ShowMessage(m_host.LanguageText(kTextLatest), m_host.LanguageText(kTextSecondFirmware),
                           PageHost::kMessageOk);
        return 1;
    }
    return 0;
}

void FirmwareUpgrade::ShowFirmwareVersions() {
    const std::string label = m_host.LanguageText(kTextFirmware);
    SetLine(InformationPage::kReceiverVersion, label, kTextFirmware);
    SetLine(InformationPage::kMouseVersion, m_host.LanguageText(kTextSecondFirmware), kTextSecondFirmware);
    SetLine(InformationPage::kReceiverStatus, "");
    SetLine(InformationPage::kMouseStatus, "");
    // A missing device manager counts as no connection.
    const int kind = m_context.devices ? m_context.devices->GetConnectionKind() : kNoConnection;
    if (kind == kNoConnection) {
        // No device: nothing to show or check.
        EnableButton(InformationPage::kReceiverCheck, false);
        EnableButton(InformationPage::kMouseCheck, false);
        return;
    }
    int release = 0;
    // A failed read shows release 0. %X prints hex, so release 0x103 gives "103" and is shown as
    // "V1.03".
    if (!m_context.devices->GetReleaseNumber(release, kind)) release = 0;
    const std::string version = text::Format("%X", static_cast<unsigned>(release));
    // For a receiver, the version compared with the server is the receiver_version from device
    // info. The release number is kept only as m_second_version and shown on the second line.
    if (kind == kReceiver) {
        const std::string receiver = m_host.DeviceInfo().receiver_version;
        {
            std::lock_guard lock(m_mutex);
            m_second_version = version;
            m_device_version = receiver;
        }
        // The version the receiver reported stays shown above its own release number.
        if (!receiver.empty()) SetLine(InformationPage::kReceiverVersion, label + ": " + ShownVersion(receiver));
        SetLine(InformationPage::kMouseVersion, label + ": " + ShownVersion(version));
        SetLine(InformationPage::kMouseStatus, m_host.LanguageText(kTextLatest), kTextLatest);
        EnableButton(InformationPage::kReceiverCheck, false);
        EnableButton(InformationPage::kMouseCheck, true);
    } else {
        {
            std::lock_guard lock(m_mutex);
            m_device_version = version;
        }
        SetLine(InformationPage::kReceiverVersion, label + ": " + ShownVersion(version));
        SetLine(InformationPage::kReceiverStatus, m_host.LanguageText(kTextLatest), kTextLatest);
        EnableButton(InformationPage::kReceiverCheck, true);
        EnableButton(InformationPage::kMouseCheck, false);
    }
}

void FirmwareUpgrade::CheckFirmwareUpdate() {
    {
        std::lock_guard lock(m_mutex);
        // Cleared first so that a failed or unusable answer leaves no version for UpgradeFirmware,
        // which then reports a download failure.
        m_latest.clear();
    }
    const std::string base = FirmwareBase();
    if (base.empty() || !m_context.http) return;
    std::string answer;
    if (WebGetText(*m_context.http, base + "/mouse/version", answer) != kWebDone) return;
    if (!IsUsableVersion(answer, 9)) return;
    const std::string device = DeviceVersion();
    {
        std::lock_guard lock(m_mutex);
        m_latest = answer;
    }
    // The server version stays published even when there is no device version to compare with.
    if (device.empty()) return;
    if (CompareVersions(device, answer) >= 1) {
        int vendor = -1;
        int product = -1;
        // When the ids cannot be read, the check ends without touching the status line or buttons.
        if (!m_context.devices || !m_context.devices->GetCurrentIds(vendor, product)) return;
        {
            std::lock_guard lock(m_mutex);
            // SendImage later refuses any device whose vendor and product differ from these.
            m_checked_vendor = vendor;
            m_checked_product = product;
        }
        SetLine(InformationPage::kReceiverStatus,
                text::Format("%s: %s", m_host.LanguageText(kTextNewVersion), ShownVersion(answer)));
        EnableButton(InformationPage::kReceiverCheck, true);
        // Posting hands the question to the UI thread; OnWindowMessage turns it into AskToUpgrade.
        m_host.Window().PostMessage(kMsgUpdateNotice, kNoticeFirmware, 1);
    } else {
        SetLine(InformationPage::kReceiverStatus, m_host.LanguageText(kTextLatest), kTextLatest);
        EnableButton(InformationPage::kReceiverCheck, false);
    }
}

bool FirmwareUpgrade::OnWindowMessage(unsigned msg, std::uintptr_t wparam, intptr_t lparam) {
    if (msg == kMsgUpdateNotice && wparam == kNoticeFirmware) {
        AskToUpgrade();
        return true;
    }
    if (msg == kMsgUpdateFinished && wparam == kNoticeFirmware) {
        // m_failure is set before DoOK ends the modal run, so AskToUpgrade reads it once ShowModal
        // returns.
        m_failure = static_cast<int>(lparam);
        std::lock_guard lock(m_mutex);
        if (m_dialog) m_dialog->DoOK();
        return true;
    }
    return false;
}

void FirmwareUpgrade::AskToUpgrade() {
    const std::string latest = LatestVersion();
    const std::string question =
        text::Format("%s:V%s.%s, %s", m_host.LanguageText(kTextNewVersion), text::Left(latest, 1),
                     text::Right(latest, 2), m_host.LanguageText(kTextUpdateNow));
    if (m_host.ShowMessage(question, m_host.LanguageText(kTextFirmware), PageHost::kMessageConfirmCancel) !=
        PageHost::kMessageConfirmed) {
        return;
    }
    // The dialog is created under the lock, but ShowModal runs on a raw pointer outside it. This
    // lets the worker's Progress take the lock during the modal run.
    UpdateTipDlg* dialog = nullptr;
    {
        std::lock_guard lock(m_mutex);
        // A second confirmation while a dialog exists does nothing.
        if (m_dialog) return;  // an upgrade is already under way
        m_dialog = std::make_unique<UpdateTipDlg>(m_host.LanguageText(kTextUpgradeWarning));
        if (!m_dialog->CreateOver(&m_host.Window(), m_host.LanguageText(kTextFirmware))) {
            m_dialog.reset();
            return;
        }
        dialog = m_dialog.get();
    }
    // Reset before queueing, so a stale failure cannot be shown after a successful run.
    m_failure = 0;
    // The worker closes the dialog through a posted message, which arrives inside the modal run.
    m_host.QueueTask(DeviceTask::kFirmwareUpgrade);
    dialog->ShowModal(true);
    std::unique_ptr<UpdateTipDlg> done;
    {
        std::lock_guard lock(m_mutex);
        // Moving the dialog out under the lock makes any later Progress call find null before the
        // window is destroyed.
        done = std::move(m_dialog);
    }
    done->DestroyWindow();
    if (m_failure != 0) {
        m_host.ShowMessage(m_host.LanguageText(m_failure), m_host.LanguageText(kTextFirmware), PageHost::kMessageOk);
    }
}

void FirmwareUpgrade::Progress(int percent, int text_id) {
    const std::string text = m_host.LanguageText(text_id);
    std::lock_guard lock(m_mutex);
    if (m_dialog) m_dialog->SetUpgradeProgress(percent, text);
}

void FirmwareUpgrade::RunUpgradeTask() {
    const int failure = UpgradeFirmware();
    // The interface is closed whatever the outcome, including failures before it was opened. The
    // pauses around the posted result give the close time to finish.
    if (m_context.devices) m_context.devices->CloseUpgradeInterface();
    m_context.Sleep(kCloseDelayMs);
    m_host.Window().PostMessage(kMsgUpdateFinished, kNoticeFirmware, failure);
    m_context.Sleep(kCloseDelayMs);
}

// 0 when the whole image went to the mouse, else the text that says what went wrong.
int FirmwareUpgrade::UpgradeFirmware() {
    // The bar runs 5 while downloading, 7 when unpacking starts, 10 before sending, then 10 to 100
    // from StreamImage.
    Progress(5, kTextDownloading);
    const std::string latest = LatestVersion();
    const std::string base = FirmwareBase();
    if (latest.empty() || base.empty() || !m_context.devices) {
        return kTextDownloadFailed;
    }
    const std::string address = text::Format("%s//mouse//%s", base, PackageName(latest));
    const int failure = m_context.FetchPackage(m_host.Window(), address, PackageName(latest), ImageName(latest),
                                               kTextFirmwareNotSecure, [this] { Progress(7, kTextUnpacking); });
    if (failure != 0) return failure;
    std::error_code error;
    const std::string image_path = m_context.DownloadFolder() + ImageName(latest);
    // From here on, the image file is removed on every path, whether it is rejected or read.
    if (!fs::is_regular_file(image_path, error)) return kTextImageMissing;

    std::vector<std::uint8_t> image;
    {
        std::ifstream in(image_path, std::ios::binary);
        const auto size = fs::file_size(image_path, error);
        // Accepts 1 to kMaxImageSize bytes, that is 65536 * 16 = 1048576.
        if (!in || error || size == 0 || size > kMaxImageSize) {
            fs::remove(image_path, error);
            return kTextImageSize;
        }
        image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::remove(image_path, error);
    // Checked again on the bytes actually read, which may differ from the size reported before
    // reading.
    if (image.empty() || image.size() > kMaxImageSize) return kTextImageSize;
    Progress(10, kTextUnpacking);
    return SendImage(image);
}

int FirmwareUpgrade::SendImage(const std::vector<std::uint8_t>& image) {
    DeviceManager& devices = *m_context.devices;
    int vendor = -1;
    int product = -1;
    int checked_vendor = -2;
    int checked_product = -2;
    {
        std::lock_guard lock(m_mutex);
        checked_vendor = m_checked_vendor;
        checked_product = m_checked_product;
    }
    // Only the device whose version was checked gets the image.
    if (!devices.GetCurrentIds(vendor, product) || vendor != checked_vendor || product != checked_product) {
        return kTextOtherDevice;
    }
    if (!devices.OpenUpgradeInterface(vendor, product)) return kTextNoUpgradeInterface;
    UpgradePacket start = StartPacket();
    // A refused start packet ends the upgrade before any image data is sent.
    if (!devices.ExchangeUpgradeReport(start.data())) return kTextStartRefused;
    StreamCallbacks callbacks;
    // devices is captured by reference and only used during StreamImage, while SendImage's frame
    // is alive.
    callbacks.exchange = [&devices](std::uint8_t* packet) { return devices.ExchangeUpgradeReport(packet); };
    callbacks.sleep = [this](int ms) { m_context.Sleep(ms); };
    callbacks.progress = [this](int percent) { Progress(percent, kTextUpgrading); };
    // A cut stream is not closed with the end packet: the mouse must not take a partial image.
    if (!StreamImage(image.data(), image.size(), callbacks)) return kTextStreamFailed;
    UpgradePacket end = EndPacket();
    // The end packet's result is not checked; once the stream has gone through, the upgrade counts
    // as done.
    devices.ExchangeUpgradeReport(end.data());
    Progress(100, kTextUpgradeComplete);
    return 0;
}

}  // namespace corvatt
