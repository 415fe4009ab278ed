#include "profile/ProfileDlg.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/ui/DListBox.h"
#include "common/ui/Host.h"
#include "common/ui/MButton.h"
#include "common/ui/MPicture.h"
#include "common/ui/Manager.h"
#include "lang/DefaultNames.h"
#include "lang/TextIds.h"
#include "profile/ProfileIds.h"
#include "store/ConfigStore.h"

namespace corvatt {
namespace {

constexpr int kMargin = 8;
constexpr int kButtonHeight = 40;

int Scaled(int units, double scale) { return static_cast<int>(std::lround(units * scale)); }

}  // namespace

ProfileDlg::ProfileDlg(ConfigStore& store, dui::MWindow& owner, dui::TextLookup text, double scale, int current_profile)
    : m_store(store), m_owner(owner), m_text(std::move(text)), m_scale(scale), m_current_profile(current_profile) {}

dui::Rect ProfileDlg::Place(dui::Rect button, double scale, dui::Rect screen) {
    const int top_gap = Scaled(kDesignTopGap, scale);
    const int bottom_gap = Scaled(kDesignBottomGap, scale);
    const dui::Rect above{button.left, button.top - top_gap, button.right, button.top - bottom_gap};
    const bool screen_known = screen.Width() > 0 && screen.Height() > 0;
    if (!screen_known || above.top >= screen.top) return above;
    return {button.left, button.bottom + bottom_gap, button.right, button.bottom + top_gap};
}

void ProfileDlg::Run(ConfigStore& store, dui::MWindow& owner, const dui::TextLookup& text, double scale,
                     int current_profile, dui::Rect button) {
    ProfileDlg dialog(store, owner, text, scale, current_profile);
    dui::Host* host = dui::Manager::Instance().GetHost();
    const dui::Rect screen = host != nullptr ? host->AvailableScreenRect(owner) : dui::Rect{};
    if (!dialog.MWindow::Create(&owner, kWindowClass, dui::WS_POPUP, Place(button, scale, screen), kWindowClass,
                                dui::WS_EX_TOOLWINDOW | dui::WS_EX_TOPMOST)) {
        return;
    }
    if (text) dialog.SetDisplayTitle(text(kTextProfileWord));
    dialog.ShowModal(true);
    dialog.DestroyWindow();
}

void ProfileDlg::InitUI() {
    const dui::Rect client = GetClientRect();
    const int margin = Scaled(kMargin, m_scale);
    const int button_top = client.bottom - margin - Scaled(kButtonHeight, m_scale);
    Create<dui::MPicture>(kBackground, client, "img_page_bkg.png")->SetFill(true);
    auto* list = Create<dui::DListBox>(kList, {margin, margin, client.right - margin, button_top - margin});
    // Its name for a screen reader.
    list->SetTooltip(m_text ? m_text(kTextProfileWord) : std::string());
    list->SetTooltipId(kTextProfileWord);
    const int middle = client.right / 2;
    auto* import = Create<dui::MButton>(kImport, {margin, button_top, middle - margin / 2, client.bottom - margin},
                                        m_text ? m_text(profile::kTextImport) : std::string());
    auto* export_button =
        Create<dui::MButton>(kExport, {middle + margin / 2, button_top, client.right - margin, client.bottom - margin},
                             m_text ? m_text(profile::kTextExport) : std::string());
    import->SetTextId(profile::kTextImport);
    export_button->SetTextId(profile::kTextExport);
    FillList();
    SetFocusControl(kList);
}

void ProfileDlg::FillList() {
    auto* list = GetControl<dui::DListBox>(kList);
    list->DeleteAllItems();
    std::vector<ProfileRecord> profiles;
    m_store.GetProfiles(profiles);
    const std::string word = m_text ? m_text(kTextProfileWord) : std::string();
    for (const ProfileRecord& record : profiles) {
        list->AddItem(LocaliseProfileName(record.name, word), record.profile);
    }
    list->SelectData(m_current_profile);
}

int ProfileDlg::SelectedProfile() const {
    auto* list = GetControl<dui::DListBox>(kList);
    const int index = list->GetCurSel();
    return index >= 0 ? static_cast<int>(list->GetItemData(index)) : m_current_profile;
}

int ProfileDlg::OnMessage(int id, int event, intptr_t param) {
    auto* list = GetControl<dui::DListBox>(kList);
    if (id == kList && event == dui::kEventKillFocus) {
        OnRenamed(static_cast<int>(param));
        return 1;
    }
    if (event != dui::kEventClick) return 0;
    switch (id) {
        case kList: {
            const int profile = static_cast<int>(list->GetItemData(static_cast<int>(param)));
            list->EndEdit(true);
            Post(profile::kSwitchProfile, profile);
            Close();
            return 1;
        }
        case kImport:
        case kExport: {
            list->EndEdit(true);
            const int profile = SelectedProfile();
            if (m_renamed) Post(profile::kSwitchProfile, profile);
            Post(id == kImport ? profile::kImportProfile : profile::kExportProfile, profile);
            Close();
            return 1;
        }
        default: return 0;
    }
}

void ProfileDlg::OnRenamed(int index) {
    auto* list = GetControl<dui::DListBox>(kList);
    const std::string name = list->GetEditText();
    // An emptied name is not stored.
    if (list->GetCurSel() < 0 || name.empty()) return;
    const int profile = static_cast<int>(list->GetItemData(index));
    if (profile <= 0 || !m_store.RenameProfile(profile, name)) return;
    m_renamed_profile = profile;
    m_renamed = true;
}

void ProfileDlg::OnDeactivate() {
    if (m_closed) return;
    GetControl<dui::DListBox>(kList)->EndEdit(true);
    if (m_renamed) Post(profile::kSwitchProfile, m_renamed_profile);
    Close();
}

bool ProfileDlg::OnEscape() {
    OnDeactivate();
    return true;
}

void ProfileDlg::Post(unsigned operation, int profile) {
    m_owner.PostMessage(profile::kMsgProfileResult, operation, profile);
}

void ProfileDlg::Close() {
    m_closed = true;
    EndModal(0);
}

}  // namespace corvatt
