#include "pages/ButtonPage.h"

#include <algorithm>

#include "common/text/Text.h"
#include "common/ui/MDialog.h"
#include "common/ui/MPicture.h"
#include "common/ui/MouseCtrl.h"
#include "common/ui/MouseKeyCtrl.h"
#include "pages/PageLabel.h"

namespace corvatt {

namespace {

using dui::Rect;

constexpr Rect kPageRect{220, 112, 1300, 740};
constexpr Rect kCaptionRect{250, 126, 900, 156};
constexpr Rect kSubCaptionRect{250, 156, 900, 180};
// The picture with its labels on the left, the list on the right; the list's height follows
// the number of buttons.
constexpr Rect kPictureRect{240, 190, 880, 730};
constexpr int kListLeft = 910;
constexpr int kListRight = 1270;
constexpr int kListTop = 190;
constexpr int kRowPitch = 64;  // a row of the list with its gap
constexpr int kTextCaption = 100;
constexpr int kTextSubCaption = 101;
constexpr int kTextPictureName = 645;
constexpr int kTextListName = 646;

}  // namespace

void ButtonPage::CreateControls(dui::MControl* layout) {
    dui::MDialog& window = m_host.Window();
    // The page's own background hides the device picture, which the picture control draws with
    // the buttons' labels.
    window.Create<dui::MPicture>(0, kPageRect, "img_page_bkg.png", 0, 0, layout);
    CreatePageLabel(m_host, layout, kCaption, kCaptionRect, kTextCaption, 14, true);
    CreatePageLabel(m_host, layout, kSubCaption, kSubCaptionRect, kTextSubCaption, 12, false);
    NameForScreenReader(m_host, window.Create<dui::MouseCtrl>(kPicture, kPictureRect, {}, 0, 0, layout),
                        kTextPictureName);
    NameForScreenReader(
        m_host,
        window.Create<dui::MouseKeyCtrl>(kList, Rect{kListLeft, kListTop, kListRight, kListTop + 58}, {}, 0, 0, layout),
        kTextListName);
}

int ButtonPage::OnPageMessage(int id, int event, intptr_t param) {
    (void)event;
    (void)param;
    auto* picture = m_host.Window().GetControl<dui::MouseCtrl>(kPicture);
    auto* list = m_host.Window().GetControl<dui::MouseKeyCtrl>(kList);
    if (!picture || !list || (id != kPicture && id != kList)) return 0;
    if (id == kPicture) {
        list->SetSelectItem(list->FindItem(picture->GetItemKeyValue()));
    } else {
        picture->SetSelectItem(picture->FindItem(list->GetItemKeyValue()));
    }
    return 1;
}

void ButtonPage::ApplyDescription(const ModelEvent& model) {
    if (model.found.buttons) Fill(model.description, false);
    if (model.found.image) {
        if (auto* picture = m_host.Window().GetControl<dui::MouseCtrl>(kPicture)) {
            picture->SetImage(model.description.mouse_image);
        }
    }
}

void ButtonPage::ApplyTexts() { Fill(m_host.Description(), true); }

void ButtonPage::Fill(const DeviceDescription& description, bool keep_selection) {
    auto* picture = m_host.Window().GetControl<dui::MouseCtrl>(kPicture);
    auto* list = m_host.Window().GetControl<dui::MouseKeyCtrl>(kList);
    if (!picture || !list) return;
    auto text = [this](const std::string& id) { return m_host.LanguageText(text::ToInt(id)); };
    const int selected = keep_selection ? std::max(0, list->GetSelectItem()) : 0;
    picture->DeleteAllItems();
    list->DeleteAllItems();
    for (const auto& button : description.buttons) {
        picture->AddItem(text(button.name), button.key_value, button.direction, {button.line_from_x, button.line_y},
                         {button.line_to_x, button.line_y}, button.dashed);
        list->AddItem(text(button.name), text(button.func_desc), button.key_value);
    }
    const int count = list->GetItemCount();
    const int select = selected < count ? selected : 0;
    picture->SetSelectItem(count > 0 ? select : -1);
    list->SetSelectItem(count > 0 ? select : -1);
    m_host.SetDesignRect(list, {kListLeft, kListTop, kListRight, kListTop + std::max(1, count) * kRowPitch - 6});
}

}  // namespace corvatt
