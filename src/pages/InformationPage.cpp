/*
 * Builds the information page and fills in the receiver's firmware line. CreateControls lays out
 * the background, the caption, five text lines and three buttons, with both check buttons created
 * disabled. ShowReceiverVersion later overwrites the receiver's version and status lines through
 * SetLine.
 */
#include "pages/InformationPage.h"

#include "common/text/Text.h"
#include "common/ui/MButton.h"
#include "common/ui/MDialog.h"
#include "common/ui/MPicture.h"
#include "common/ui/MText.h"
#include "pages/PageLabel.h"

namespace corvatt {

namespace {

using dui::Rect;

constexpr int kLeft = 260;
constexpr Rect kPageRect{220, 112, 1300, 740};
constexpr int kTextTitle = 76;
constexpr int kTextReceiverFirmware = 551;
constexpr int kTextMouseFirmware = 552;
constexpr int kTextFactory = 558;
constexpr int kTextCheck = 578;
constexpr int kTextLatest = 580;

}  // namespace

void InformationPage::CreateControls(dui::MControl* layout) {
    dui::MDialog& window = m_host.Window();
    window.Create<dui::MPicture>(0, kPageRect, "img_page_bkg.png", 0, 0, layout);
    window.Create<dui::MPicture>(0, Rect{kLeft - 20, 130, 1280, 170}, "img_area_caption.png", 0, 0, layout);
    auto* title =
        window.Create<dui::MText>(0, Rect{kLeft, 130, 900, 170}, m_host.LanguageText(kTextTitle), 0, 0, layout);
    // The text id records which language text the caption shows; SetLine sets it to 0 for lines it
    // fills in.
    title->SetTextId(kTextTitle);
    title->SetFont(15, true);

    struct Line {
        int id;
        int text_id;
        Rect rect;
    };
    const Line lines[] = {
        {kReceiverVersion, kTextReceiverFirmware, {kLeft, 200, 900, 232}},
        {kReceiverStatus, kTextLatest, {kLeft, 234, 900, 260}},
        {kMouseVersion, kTextMouseFirmware, {kLeft, 290, 900, 322}},
        {kMouseStatus, kTextLatest, {kLeft, 324, 900, 350}},
        {kFactoryLabel, kTextFactory, {kLeft, 380, 900, 412}},
    };
    for (const auto& line : lines) {
        const bool heading = line.id <= kFactoryLabel;
        CreatePageLabel(m_host, layout, line.id, line.rect, line.text_id, heading ? 13 : 11, false);
    }
    auto button = [&](int id, Rect rect, int text_id) {
        auto* made = window.Create<dui::MButton>(id, rect, m_host.LanguageText(text_id), 0, 0, layout);
        made->SetTextId(text_id);
        return made;
    };
    // Usable once a device's firmware version is shown.
    button(kReceiverCheck, {920, 200, 1120, 240}, kTextCheck)->SetEnabled(false);
    button(kMouseCheck, {920, 290, 1120, 330}, kTextCheck)->SetEnabled(false);
    // Unlike the check buttons, the factory-reset button is created enabled.
    button(kFactoryReset, {kLeft, 470, kLeft + 260, 510}, kTextFactory);
}

void InformationPage::ShowReceiverVersion(const std::string& version) {
    // The first character becomes the major part and the last two the minor part, so "105" shows
    // as "<text 551>: 1.05".
    SetLine(kReceiverVersion, text::Format("%s: %s.%s", m_host.LanguageText(kTextReceiverFirmware),
                                           text::Left(version, 1), text::Right(version, 2)));
    // The status line is set to the latest-version text every time a version is shown.
    SetLine(kReceiverStatus, m_host.LanguageText(kTextLatest));
}

void InformationPage::SetLine(int id, const std::string& text) {
    if (auto* line = m_host.Window().GetControl<dui::MText>(id)) {
        // A filled-in line is not a plain language text any more.
        line->SetTextId(0);
        line->SetTitle(text);
    }
}

}  // namespace corvatt
