#include "profile/ProfileFeature.h"

#include "common/ui/MDialog.h"
#include "lang/DefaultNames.h"
#include "lang/TextIds.h"
#include "profile/ProfileDlg.h"
#include "profile/ProfileFile.h"
#include "profile/ProfileIds.h"
#include "store/ConfigStore.h"

namespace corvatt {

ProfileFeature::ProfileFeature(PageHost& host) : m_host(host) {}

int ProfileFeature::OnPageMessage(int id, int event, intptr_t param) {
    (void)param;
    if (id != profile::kProfileButton || event != dui::kEventClick) return 0;
    OpenList();
    return 1;
}

void ProfileFeature::OpenList() {
    if (!m_host.IsDeviceConnected()) {
        m_host.ShowMessage(m_host.LanguageText(profile::kTextConnectFirst), m_host.LanguageText(profile::kTextNotice),
                           PageHost::kMessageOk);
        return;
    }
    dui::MDialog& window = m_host.Window();
    dui::MControl* button = window.GetControl(profile::kProfileButton);
    if (button == nullptr) return;
    const dui::Rect client = button->GetRect();
    const dui::Point top_left = window.ClientToScreen({client.left, client.top});
    const dui::Rect screen{top_left.x, top_left.y, top_left.x + client.Width(), top_left.y + client.Height()};
    ProfileDlg::Run(
        m_host.Store(), window, [this](int id) { return m_host.LanguageText(id); }, m_host.LayoutScale(),
        m_host.CurrentProfile(), screen);
}

bool ProfileFeature::OnWindowMessage(unsigned msg, std::uintptr_t wparam, intptr_t lparam, intptr_t& result) {
    if (msg != profile::kMsgProfileResult) return false;
    result = 0;
    const int profile = static_cast<int>(lparam);
    switch (wparam) {
        case profile::kSwitchProfile: m_host.SwitchProfile(profile); break;
        case profile::kImportProfile: {
            std::string path;
            dui::FileDialogRequest open{false, m_host.LanguageText(profile::kTextImport), kOpenFilter, {}};
            if (m_host.ChooseFile(open, path)) ImportFrom(path);
            break;
        }
        case profile::kExportProfile: {
            // The save dialog asks before it overwrites a file.
            std::string path;
            dui::FileDialogRequest save{true, m_host.LanguageText(profile::kTextExport), kSaveFilter,
                                        DisplayName(profile) + ".xml"};
            if (m_host.ChooseFile(save, path)) ExportTo(profile, path);
            break;
        }
        default: break;
    }
    return true;
}

void ProfileFeature::ImportFrom(const std::string& path) {
    switch (ImportProfileFile(m_host.Store(), m_host.CurrentProfile(), HasLighting(), path)) {
        case ProfileImport::kImported:
            m_host.ShowProfileName();
            m_host.QueueTask(DeviceTask::kSendAllSettings);
            break;
        case ProfileImport::kMissing: break;  // a path typed into the dialog that names nothing
        case ProfileImport::kUnreadable:
        case ProfileImport::kNotProfile: Tell(profile::kTextImportFailed); break;
    }
}

void ProfileFeature::ExportTo(int profile, const std::string& path) {
    if (!ExportProfileFile(m_host.Store(), profile, DisplayName(profile), HasLighting(), path)) {
        Tell(profile::kTextExportFailed);
    }
}

bool ProfileFeature::HasLighting() const { return m_host.Description().lighting == 1; }

std::string ProfileFeature::DisplayName(int profile) {
    std::string stored;
    m_host.Store().GetProfileName(profile, stored);
    return LocaliseProfileName(stored, m_host.LanguageText(kTextProfileWord));
}

void ProfileFeature::Tell(int text_id) {
    m_host.ShowMessage(m_host.LanguageText(text_id), m_host.LanguageText(profile::kTextNotice), PageHost::kMessageOk);
}

}  // namespace corvatt
