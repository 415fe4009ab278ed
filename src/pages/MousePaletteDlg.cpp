/*
 * Runs a modal colour picker in which a palette, three numeric red/green/blue fields and eight
 * preset buttons all edit one stored colour. Pick builds the dialog, seeds the colour, shows it
 * modally and reads the colour back only when the dialog ended with 1. Each input writes the
 * colour through SetColor and then updates the other views from it. SetColor and GetColor hold the
 * manager's UI lock around the colour. The close button zeroes the colour before cancelling, so a
 * cancelled pick reads as 0.
 */
#include "pages/MousePaletteDlg.h"

#include "common/ui/CArea.h"
#include "common/ui/CColorButton.h"
#include "common/ui/CImageButton.h"
#include "common/ui/MButton.h"
#include "common/ui/MEdit.h"
#include "common/ui/MPalette.h"
#include "common/ui/MText.h"
#include "common/ui/Manager.h"
#include "common/ui/Messages.h"
#include "pages/ColourFields.h"

namespace corvatt {

namespace {

constexpr const char* kPresetGroup = "DEFAULTCOLOR";
// Listed in the order the preset buttons are placed, left to right.
constexpr std::uint32_t kPresets[8] = {0x0000FF, 0xFF0000, 0x00FF00, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFF00FF, 0xFFFFFF};
constexpr const char* kFieldLabels[3] = {"R:", "G:", "B:"};
// Starting texts only; InitUI ends with ShowColour, which shows the given colour in the fields.
constexpr const char* kFieldTexts[3] = {"255", "5", "5"};

}  // namespace

MousePaletteDlg::MousePaletteDlg(dui::TextLookup text) : m_text(std::move(text)) {}

void MousePaletteDlg::SetColor(std::uint32_t colour) {
    std::lock_guard lock(dui::Manager::Instance().UiLock());
    // Only the low 24 bits are kept, so 0xFF123456 is stored as 0x123456.
    m_colour = colour & 0xFFFFFFu;
}

std::uint32_t MousePaletteDlg::GetColor() const {
    std::lock_guard lock(dui::Manager::Instance().UiLock());
    return m_colour;
}

std::uint32_t MousePaletteDlg::Pick(dui::MWindow* owner, std::uint32_t colour, const dui::TextLookup& text) {
    MousePaletteDlg dialog(text);
    dialog.SetColor(colour);
    if (!dialog.MWindow::Create(owner, kWindowClass, dui::WS_POPUP, {0, 0, kWidth, kHeight}, kWindowClass,
                                dui::WS_EX_TOOLWINDOW)) {
        // A window that could not be created gives 0, the same as a cancelled pick.
        return 0;
    }
    if (text) dialog.SetDisplayTitle(text(kTitleTextId));
    dialog.CenterWindow();
    const int result = dialog.ShowModal(true);
    dialog.DestroyWindow();
    // Only OK gives a colour; the close button and any other way of closing give none.
    return result == 1 ? dialog.GetColor() : 0;
}

void MousePaletteDlg::InitUI() {
    const int w = kWidth;
    Create<dui::CImageButton>(kClose, {w - 36, 10, w - 6, 40}, "sysbtn_close.png");
    Create<dui::MPalette>(kPalette, {20, 50, w - 20, 210});
    Create<dui::CArea>(kPreview, {20, 222, 80, 262});
    for (int i = 0; i < 3; ++i) {
        // Each label and field pair sits 84 units right of the previous one, at 96, 180 and 264.
        const int left = 96 + i * 84;
        Create<dui::MText>(kRedLabel + i, {left, 226, left + 24, 258}, kFieldLabels[i]);
        auto* field = Create<dui::MEdit>(kRedField + i, {left + 24, 226, left + 74, 258}, kFieldTexts[i]);
        field->SetNumberOnly(true);
        // Three digits hold the largest channel value, 255.
        field->SetMaxLength(3);
    }
    for (int i = 0; i < 8; ++i) {
        const int left = 20 + i * 40;
        auto* preset = Create<dui::CColorButton>(kFirstPreset + i, {left, 284, left + 30, 314});
        preset->SetGroupName(kPresetGroup);
        preset->SetColor(kPresets[i]);
    }
    auto* ok = Create<dui::MButton>(kOk, {w / 2 - 60, 340, w / 2 + 60, 376}, m_text ? m_text(kOkTextId) : "");
    ok->SetTextId(kOkTextId);
    // Fills the fields, the palette selection and the preview from the colour set before creation.
    ShowColour(true);
}

void MousePaletteDlg::ShowColour(bool palette) {
    const std::uint32_t colour = GetColor();
    ShowColourInFields(*this, kRedField, colour);
    if (palette) {
        if (auto* control = GetControl<dui::MPalette>(kPalette)) control->SetSelectColor(colour);
    }
    if (auto* preview = GetControl<dui::CArea>(kPreview)) preview->SetTransparent(colour);
}

void MousePaletteDlg::OnFieldChanged(int id) {
    auto* field = GetControl<dui::MEdit>(id);
    if (field == nullptr) return;
    // Only the palette and the preview follow a typed value. The fields are not rewritten, so the
    // text being typed stays as it is.
    ClampColourField(*field);
    const std::uint32_t colour = ColourFromFields(*this, kRedField);
    SetColor(colour);
    if (auto* palette = GetControl<dui::MPalette>(kPalette)) palette->SetSelectColor(colour);
    if (auto* preview = GetControl<dui::CArea>(kPreview)) preview->SetTransparent(colour);
}

int MousePaletteDlg::OnMessage(int id, int event, intptr_t /*param*/) {
    if (id == kPalette && event == dui::kEventPick) {
        if (auto* palette = GetControl<dui::MPalette>(kPalette)) SetColor(palette->GetSelectColor());
        // false: the palette already shows the picked colour, so only the fields and the preview
        // are updated.
        ShowColour(false);
        return 1;
    }
    if (id >= kFirstPreset && id <= kLastPreset && event == dui::kEventClick) {
        if (auto* preset = GetControl<dui::CColorButton>(id)) SetColor(preset->GetColor());
        ShowColour(true);
        return 1;
    }
    if (id >= kRedField && id <= kBlueField && event == dui::kEventTextChange) {
        OnFieldChanged(id);
        return 1;
    }
    if (id == kOk && event == dui::kEventClick) {
        DoOK();
        return 1;
    }
    if (id == kClose && event == dui::kEventClick) {
        // Zeroed before cancelling so that GetColor reads 0 afterwards, matching Pick's result for
        // a closed dialog.
        SetColor(0);
        DoCancel();
        return 1;
    }
    return 0;
}

}  // namespace corvatt
