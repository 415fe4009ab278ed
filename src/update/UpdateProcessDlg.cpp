/*
 * Builds the progress popup of the program download: CreateOver makes the window and centres it,
 * InitUI adds the text line and a bar with a range of 0 to 100, and SetDownloadProgress updates
 * both.
 */
#include "update/UpdateProcessDlg.h"

#include "common/text/Text.h"
#include "common/ui/MProgress.h"
#include "common/ui/MText.h"
#include "common/ui/Messages.h"

namespace corvatt {

namespace {
constexpr std::uint32_t kBackColor = 0x262626u;
constexpr const char* kBackground = "img_area_content.png";
}  // namespace

bool UpdateProcessDlg::CreateOver(dui::MWindow* owner, const std::string& title) {
    if (!Create(owner, "MWindow", dui::WS_POPUP, {0, 0, kWidth, kHeight}, kWindowName, dui::WS_EX_TOOLWINDOW)) {
        return false;
    }
    SetDisplayTitle(title);
    CenterWindow();
    return true;
}

void UpdateProcessDlg::InitUI() {
    SetLayeredWindow(true);
    SetBackColor(kBackColor);
    LoadBKImage(kBackground);
    auto* text = Create<dui::MText>(kText, {10, 30, kWidth - 20, 50});
    text->SetAlignment(dui::kAlignLeft | dui::kAlignVCenter | dui::kAlignSingleLine);
    auto* bar = Create<dui::MProgress>(kBar, {10, 60, kWidth - 20, 80});
    bar->SetRange(0, 100);
    SetDownloadProgress(0);
}

void UpdateProcessDlg::SetDownloadProgress(int percent) {
    // Each control is looked up by id and skipped if it is absent, so a call before InitUI changes
    // nothing; with percent 42 and the text given as Downloading, the line reads Downloading: 42%.
    if (auto* bar = GetControl<dui::MProgress>(kBar)) bar->SetPos(percent);
    if (auto* text = GetControl<dui::MText>(kText)) text->SetTitle(text::Format("%s: %d%%", m_downloading, percent));
}

}  // namespace corvatt
