/*
 * Checks for and installs a new version of the program. The worker's version check reads
 * upgrade_url + "version", stores the result, shows it on the settings page and posts a notice
 * when it is newer. On the UI thread, AskToUpdate confirms with the user, shows a modal progress
 * dialog and queues the download task. The worker fetches the package, starts the installer and
 * ends the program, or posts a failure text that ends the modal run. m_dialog is used only from
 * the UI thread, so unlike the firmware side it takes no lock.
 */
#include "update/SoftwareUpdate.h"

#include <filesystem>

#include "common/text/Text.h"
#include "common/ui/MButton.h"
#include "common/ui/MDialog.h"
#include "common/ui/MText.h"
#include "pages/SettingsPage.h"
#include "platform/Launcher.h"

namespace corvatt {

namespace fs = std::filesystem;

// Counts characters, not bytes, so bytes of 0x80 and above pass. Rejecting control bytes, slashes,
// "." and ".." keeps the version a single file-name part for PackageName and InstallerName inside
// the download folder.
bool IsUsableVersion(const std::string& answer, std::size_t max_chars) {
    const std::size_t chars = text::CharCount(answer);
    if (chars < 1 || chars > max_chars) return false;
    for (unsigned char c : answer) {
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    }
    return answer != "." && answer != "..";
}

SoftwareUpdate::SoftwareUpdate(PageHost& host, UpdateContext& context) : m_host(host), m_context(context) {}

void SoftwareUpdate::RegisterTasks() {
    m_host.RegisterTask(DeviceTask::kSoftwareVersionCheck, [this] { CheckSoftwareUpdate(); });
    m_host.RegisterTask(DeviceTask::kSoftwareDownload, [this] { DownloadSoftwarePackage(); });
}

std::string SoftwareUpdate::LatestVersion() const {
    std::lock_guard lock(m_mutex);
    return m_latest;
}

std::string SoftwareUpdate::PackageName(const std::string& version) {
    return text::Format("Mouse-Setup-%s.zip", version);
}

std::string SoftwareUpdate::InstallerName(const std::string& version) {
    return text::Format("Mouse-Setup-%s.exe", version);
}

void SoftwareUpdate::CheckSoftwareUpdate() {
    {
        std::lock_guard lock(m_mutex);
        m_latest.clear();
    }
    if (!m_context.http) return;
    std::string answer;
    if (WebGetText(*m_context.http, m_context.upgrade_url + "version", answer) != kWebDone) return;
    if (!IsUsableVersion(answer, 10)) return;
    // Newer when CompareVersions returns 1 or more for the installed version against the server's
    // answer.
    const bool newer = CompareVersions(m_context.installed_version, answer) >= 1;
    {
        std::lock_guard lock(m_mutex);
        m_latest = answer;
        m_newer = newer;
        m_checked = true;
    }
    ShowStatus();
    if (newer) m_host.Window().PostMessage(kMsgUpdateNotice, kNoticeProgram, 1);
}

void SoftwareUpdate::ShowStatus() {
    bool checked = false;
    bool newer = false;
    std::string latest;
    {
        std::lock_guard lock(m_mutex);
        checked = m_checked;
        newer = m_newer;
        latest = m_latest;
    }
    // Before the first successful check, nothing is changed, so switching the language early
    // leaves the controls as they are.
    if (!checked) return;
    dui::MDialog& window = m_host.Window();
    if (auto* button = window.GetControl<dui::MButton>(SettingsPage::kCheckUpdate)) button->SetEnabled(newer);
    if (auto* status = window.GetControl<dui::MText>(SettingsPage::kStatus)) {
        // Text id 0 comes before the title, so the line shows exactly the composed text.
        status->SetTextId(0);
        status->SetTitle(newer ? text::Format("%s: v%s", m_host.LanguageText(kTextNewVersion), latest)
                               : m_host.LanguageText(kTextLatest));
    }
}

void SoftwareUpdate::ApplyTexts() { ShowStatus(); }

bool SoftwareUpdate::OnWindowMessage(unsigned msg, std::uintptr_t wparam, intptr_t lparam) {
    if (msg == kMsgUpdateNotice && wparam == kNoticeProgram) {
        AskToUpdate();
        return true;
    }
    // Download progress is taken regardless of wparam, and is ignored when no dialog is open.
    if (msg == kMsgDownloadProgress) {
        if (m_dialog) m_dialog->SetDownloadProgress(static_cast<int>(lparam));
        return true;
    }
    if (msg == kMsgUpdateFinished && wparam == kNoticeProgram) {
        // Stored before EndModal, so AskToUpdate reads the failure right after ShowModal returns.
        m_failure = static_cast<int>(lparam);
        if (m_dialog) m_dialog->EndModal(0);
        return true;
    }
    return false;
}

void SoftwareUpdate::AskToUpdate() {
    const std::string question = text::Format("%s:V%s, %s", m_host.LanguageText(kTextNewVersion), LatestVersion(),
                                              m_host.LanguageText(kTextUpdateNow));
    if (m_host.ShowMessage(question, m_host.LanguageText(kTextSoftwareUpdate), PageHost::kMessageConfirmCancel) !=
        PageHost::kMessageConfirmed) {
        return;
    }
    // Prevents a second dialog and download while one is running.
    if (m_dialog) return;  // a download is already under way
    m_failure = 0;
    m_dialog = std::make_unique<UpdateProcessDlg>(m_host.LanguageText(kTextDownloading));
    if (!m_dialog->CreateOver(&m_host.Window(), m_host.LanguageText(kTextSoftwareUpdate))) {
        m_dialog.reset();
        return;
    }
    // The worker's end of the download is a posted message: it arrives inside the modal run.
    m_host.QueueTask(DeviceTask::kSoftwareDownload);
    m_dialog->ShowModal(true);
    m_dialog->DestroyWindow();
    m_dialog.reset();
    if (m_failure != 0) {
        m_host.ShowMessage(m_host.LanguageText(m_failure), m_host.LanguageText(kTextSoftwareUpdate),
                           PageHost::kMessageOk);
    }
}

void SoftwareUpdate::Finish(int failure_text) {
    m_host.Window().PostMessage(kMsgUpdateFinished, kNoticeProgram, failure_text);
}

void SoftwareUpdate::DownloadSoftwarePackage() {
    const int failure = Download();
    // Only failures post a message. On success, the installer has been started and end_program was
    // called.
    if (failure != 0) Finish(failure);
}

// 0 when the installer was started (the program then ends), else the text that says why not.
int SoftwareUpdate::Download() {
    const std::string latest = LatestVersion();
    if (latest.empty()) return kTextDownloadFailed;
    const std::string address = text::Format("%s//%s", m_context.upgrade_url, PackageName(latest));
    const std::string installer = InstallerName(latest);
    const int failure = m_context.FetchPackage(m_host.Window(), address, PackageName(latest), installer,
                                               kTextProgramNotSecure, nullptr);
    if (failure != 0) return failure;
    std::error_code error;
    const std::string path = m_context.DownloadFolder() + installer;
    if (!fs::is_regular_file(path, error)) return kTextInstallerMissing;
    // A missing launcher counts the same as a launch that failed.
    if (!m_context.launcher || !ShellOpen(*m_context.launcher, path)) return kTextInstallerNotStarted;
    if (m_context.end_program) m_context.end_program();
    return 0;
}

}  // namespace corvatt
