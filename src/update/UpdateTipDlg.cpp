/*
 * Builds the firmware upgrade's progress popup with a warning, a progress line and a bar, and
 * records every progress update so that the history, the current text and the value can be read
 * back.
 */
#include "update/UpdateTipDlg.h"

#include "common/text/Text.h"
#include "common/ui/MProgress.h"
#include "common/ui/MText.h"
#include "common/ui/Messages.h"

namespace corvatt {

namespace {
constexpr std::uint32_t kBackColor = 0xF2F2F2u;
constexpr std::uint32_t kProgressColor = 0xFF333333u;  // dark on the light background
constexpr const char* kBackground = "img_upgrade_bkg.png";
}  // namespace

bool UpdateTipDlg::CreateOver(dui::MWindow* owner, const std::string& title) {
    if (!Create(owner, "MWindow", dui::WS_POPUP, {0, 0, kWidth, kHeight}, kWindowName, dui::WS_EX_TOOLWINDOW)) {
        return false;
    }
    SetDisplayTitle(title);
    CenterWindow();
    return true;
}

void UpdateTipDlg::InitUI() {
    SetLayeredWindow(true);
    SetBackColor(kBackColor);
    LoadBKImage(kBackground);
    auto* warning = Create<dui::MText>(kText, {20, 10, kWidth - 20, 60}, m_warning);
    warning->SetTextColor(kWarningColor);
    warning->SetAlignment(dui::kAlignCenter | dui::kAlignVCenter | dui::kAlignWordBreak);
    // The progress line shares the id kText with the warning, so it is kept as a pointer and
    // reached through that pointer rather than by id.
    m_progress_text = Create<dui::MText>(kText, {20, 60, kWidth - 20, 80});
    m_progress_text->SetTextColor(kProgressColor);
    m_progress_text->SetAlignment(dui::kAlignLeft | dui::kAlignVCenter | dui::kAlignSingleLine);
    Create<dui::MProgress>(kBar, {20, 80, kWidth - 20, 116})->SetRange(0, 100);
}

void UpdateTipDlg::SetUpgradeProgress(int percent, const std::string& text) {
    if (m_progress_text) m_progress_text->SetTitle(text::Format("%s: %d%%", text, percent));
    if (auto* bar = GetControl<dui::MProgress>(kBar)) bar->SetPos(percent);
    // The history is changed only under its own mutex; with percent 40 and text Upgrading, the
    // line shows Upgrading: 40% and the history gains 40 Upgrading.
    std::lock_guard lock(m_history_mutex);
    m_history.push_back(std::to_string(percent) + " " + text);
}

std::vector<std::string> UpdateTipDlg::History() const {
    std::lock_guard lock(m_history_mutex);
    return m_history;
}

// Empty before InitUI, while no progress line exists yet.
std::string UpdateTipDlg::ProgressText() const { return m_progress_text ? m_progress_text->GetTitle() : std::string(); }

int UpdateTipDlg::ProgressValue() const {
    auto* bar = GetControl<dui::MProgress>(kBar);
    return bar ? bar->GetPos() : 0;
}

}  // namespace corvatt
