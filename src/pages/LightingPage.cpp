/*
 * Builds and drives the lighting page: a mode list, brightness and speed sliders, seven effect
 * colour slots, and a colour editor with eight presets, a palette, a preview and three number
 * fields. Refresh fills the mode list from the current profile's light rows and shows the active
 * mode. ShowMode pushes that row into the controls, and ArrangeEditors shows and stacks only the
 * sections that the row's config_func bits enable. Each edit reads the row for the current profile
 * and m_mode through CurrentRow, changes it, and StoreRow writes it back and queues the lighting
 * task.
 */
#include "pages/LightingPage.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "common/text/Text.h"
#include "common/ui/CArea.h"
#include "common/ui/CColorButton.h"
#include "common/ui/CImageButton.h"
#include "common/ui/LightSlider.h"
#include "common/ui/MComboBox.h"
#include "common/ui/MDialog.h"
#include "common/ui/MEdit.h"
#include "common/ui/MPalette.h"
#include "common/ui/MPicture.h"
#include "common/ui/MText.h"
#include "common/ui/Manager.h"
#include "pages/ColourFields.h"
#include "pages/PageLabel.h"
#include "store/ConfigStore.h"

namespace corvatt {

namespace {

using dui::Rect;

constexpr int kTextCaption = 265;
constexpr int kTextMode = 266;
constexpr int kTextReset = 267;
constexpr int kTextBrightness = 268;
constexpr int kTextSpeed = 269;
constexpr int kTextPresets = 270;
constexpr int kTextPalette = 271;
constexpr int kTextSlots = 272;
constexpr int kTextResetQuestion = 275;
constexpr int kTextResetCaption = 276;
constexpr int kTextBrightnessValue = 278;
constexpr int kTextSpeedValue = 279;
// Names for a screen reader.
constexpr int kTextPresetName = 790;  // "Preset colour %d"
constexpr int kTextSlotName = 791;    // "Effect colour %d"
constexpr int kTextRedName = 792;
constexpr int kTextPreviewName = 795;

constexpr const char* kPresetGroup = "DEFAULTCOLOR";
constexpr const char* kSlotGroup = "COLORVALUE";
constexpr const char* kResetImage = "img_btn_reset.png";
// Colours given to the eight preset buttons, in order.
constexpr std::uint32_t kPresets[8] = {0x0000FF, 0xFF00F0, 0xFF0C00, 0xFCFF00, 0x06FF00, 0x00DEFF, 0x0048FF, 0xFFFFFF};
// Indexed by the brightness position clamped to 0..4, so position 2 shows "<text>: 50%"; the
// doubled percent sign becomes a literal percent after formatting.
constexpr const char* kBrightnessFormats[5] = {"%s: 0%%", "%s: 25%%", "%s: 50%%", "%s: 75%%", "%s: 100%%"};
constexpr const char* kFieldLabels[3] = {"R", "G", "B"};
// Each colour field starts out showing 255.
constexpr const char* kFieldStart = "255";
constexpr int kSlotCount = 7;
// The lower area's colour: the theme's surface.
constexpr std::uint32_t kAreaColour = 0x29211D;

// Design rectangles. The mode list and the reset button on top; below them the lower area with
// the sliders and colour slots on the left and the colour editor on the right. The left
// column's sections are placed one under the other by what the mode shows.
constexpr Rect kPageArea{220, 112, 1300, 740};
constexpr Rect kCaptionRect{250, 128, 700, 156};
constexpr Rect kModeLabelRect{250, 172, 330, 204};
constexpr Rect kModeListRect{340, 170, 620, 206};
constexpr Rect kResetLabelRect{760, 172, 1226, 204};
constexpr Rect kResetRect{1240, 177, 1262, 199};
constexpr int kAreaLeft = 250;
constexpr int kAreaTop = 226;
constexpr int kAreaRight = 1270;
constexpr int kNarrowAreaRight = 760;
constexpr int kPadding = 24;
// The left column runs from x 274 to x 736, inside the narrow area.
constexpr int kColumnLeft = kAreaLeft + kPadding;
constexpr int kColumnRight = kNarrowAreaRight - kPadding;
constexpr int kSliderSection = 78;
constexpr int kSlotSection = 88;
constexpr int kSlotSize = 40;
constexpr int kSlotStep = 54;
// The colour editor, at fixed places in the right column.
constexpr int kEditorLeft = 800;
// The editor's right edge is 1246; the eighth preset ends at 800 + 7*58 + 36 = 1242, so it fits.
constexpr int kEditorRight = kAreaRight - kPadding;
constexpr Rect kPresetLabelRect{kEditorLeft, kAreaTop + 24, kEditorRight, kAreaTop + 50};
constexpr int kPresetTop = kAreaTop + 58;
constexpr int kPresetSize = 36;
constexpr int kPresetStep = 58;
constexpr Rect kPaletteLabelRect{kEditorLeft, kAreaTop + 114, kEditorRight, kAreaTop + 140};
constexpr Rect kPaletteRect{kEditorLeft, kAreaTop + 148, kEditorRight, kAreaTop + 318};
constexpr Rect kPreviewRect{kEditorLeft, kAreaTop + 334, kEditorLeft + 80, kAreaTop + 374};
// Field i starts at 900 + 116*i; the third edit ends at 1132 + 96 = 1228.
constexpr int kFieldsLeft = kEditorLeft + 100;
constexpr int kFieldStep = 116;
// The lower area's bottom when the colour editor is shown: 226 + 374 + 24 = 624.
constexpr int kEditorBottom = kAreaTop + 374 + kPadding;

// Keeps the low 24 bits only, so a stored -1 (all bits set) becomes 0xFFFFFF.
std::uint32_t Colour(int32_t stored) { return static_cast<std::uint32_t>(stored) & 0xFFFFFFu; }

}  // namespace

LightingPage::LightingPage(PageHost& host) : m_host(host) {}

void LightingPage::CreateControls(dui::MControl* page) {
    dui::MDialog& w = m_host.Window();
    auto text = [this](int id) { return m_host.LanguageText(id); };
    auto label = [&](int id, Rect rect, int text_id, bool heading) {
        return CreatePageLabel(m_host, page, id, rect, text_id, heading ? 14 : 12, heading);
    };
    auto right_aligned = [](dui::MText* label) {
        if (label != nullptr) label->SetAlignment(dui::kAlignRight | dui::kAlignVCenter | dui::kAlignSingleLine);
    };

    // The page covers the device picture behind it.
    w.Create<dui::MPicture>(0, kPageArea, "img_page_bkg.png", 0, 0, page);
    // Starts at full width and height; ArrangeEditors resizes or hides it once the mode is known.
    auto* area = w.Create<dui::CArea>(0, {kAreaLeft, kAreaTop, kAreaRight, kEditorBottom}, {}, 0, 0, page);
    area->SetColor(kAreaColour);
    // Kept so that ArrangeEditors can resize and hide the area.
    m_area = area;

    label(kCaption, kCaptionRect, kTextCaption, true);
    label(kModeLabel, kModeLabelRect, kTextMode, false);
    NameForScreenReader(m_host, w.Create<dui::MComboBox>(kModeList, kModeListRect, {}, 0, 0, page), kTextMode);
    right_aligned(label(kResetLabel, kResetLabelRect, kTextReset, false));
    auto* reset = w.Create<dui::CImageButton>(kReset, kResetRect, kResetImage, 0, 0, page);
    reset->SetTooltipId(kTextReset);
    reset->SetTooltip(text(kTextReset));

    // Sliders: label, value text and slider; placed by ArrangeEditors.
    for (auto [label_id, text_id] :
         {std::pair{kBrightnessLabel, kTextBrightness}, std::pair{kSpeedLabel, kTextSpeed}}) {
        label(label_id, {}, text_id, true)->SetFont(12, true);
        right_aligned(label(label_id + 1, {}, 0, false));
        NameForScreenReader(m_host, w.Create<dui::LightSlider>(label_id + 2, {}, {}, 0, 0, page), text_id);
    }

    label(kSlotLabel, {}, kTextSlots, true)->SetFont(12, true);
    // Slots get empty rectangles here; ArrangeEditors places them only when the mode has slots.
    for (int i = 0; i < kSlotCount; ++i) {
        auto* slot = w.Create<dui::CColorButton>(kFirstSlot + i, {}, {}, 0, 0, page);
        slot->SetGroupName(kSlotGroup);
    }

    label(kPresetLabel, kPresetLabelRect, kTextPresets, true)->SetFont(12, true);
    for (int i = 0; i < 8; ++i) {
        const int left = kEditorLeft + i * kPresetStep;
        auto* preset = w.Create<dui::CColorButton>(
            kFirstPreset + i, {left, kPresetTop, left + kPresetSize, kPresetTop + kPresetSize}, {}, 0, 0, page);
        preset->SetGroupName(kPresetGroup);
        preset->SetColor(kPresets[i]);
    }
    label(kPaletteLabel, kPaletteLabelRect, kTextPalette, true)->SetFont(12, true);
    NameForScreenReader(m_host, w.Create<dui::MPalette>(kPalette, kPaletteRect, {}, 0, 0, page), kTextPalette);
    NameForScreenReader(m_host, w.Create<dui::CArea>(kPreview, kPreviewRect, {}, 0, 0, page), kTextPreviewName);
    // Label, field and screen-reader name ids step with i from red, so ColourFromFields and
    // ShowColourInFields can address all three fields from kRedField.
    for (int i = 0; i < 3; ++i) {
        const int left = kFieldsLeft + i * kFieldStep;
        const Rect label_rect{left, kPreviewRect.top + 4, left + 20, kPreviewRect.bottom - 4};
        auto* field_label = w.Create<dui::MText>(kRedLabel + i, label_rect, kFieldLabels[i], 0, 0, page);
        field_label->SetFont(12, true);
        field_label->SetAlignment(dui::kAlignLeft | dui::kAlignVCenter | dui::kAlignSingleLine);
        auto* field = w.Create<dui::MEdit>(kRedField + i, {left + 22, kPreviewRect.top, left + 96, kPreviewRect.bottom},
                                           kFieldStart, 0, 0, page);
        field->SetNumberOnly(true);
        // Together with number-only input, at most three digits can be typed; ClampColourField
        // then caps the value at 255.
        field->SetMaxLength(3);
        NameForScreenReader(m_host, field, kTextRedName + i);
    }
    ApplyTexts();
    // With no bits set, every slider, slot and editor section is hidden, and so is the area,
    // because y never moves past its start.
    ArrangeEditors(0);  // until a mode is shown
}

void LightingPage::ApplyTexts() {
    dui::MDialog& w = m_host.Window();
    // The format is filled with a 1-based number, so for kTextPresetName the third preset is named
    // "Preset colour 3".
    for (auto [first, count, text_id] :
         {std::tuple{kFirstPreset, 8, kTextPresetName}, std::tuple{kFirstSlot, kSlotCount, kTextSlotName}}) {
        const std::string format = m_host.LanguageText(text_id);
        for (int i = 0; i < count; ++i) {
            if (auto* button = w.GetControl(first + i)) button->SetAccessibleName(text::Format(format, i + 1));
        }
    }
    // The value texts are rebuilt from each slider's current position so that they pick up the new
    // language.
    for (int slider : {kBrightnessSlider, kSpeedSlider}) {
        if (auto* control = w.GetControl<dui::LightSlider>(slider)) ShowValueText(slider, control->GetProgress());
    }
}

void LightingPage::Reload(SettingsScope scope) {
    // The page refreshes for a lighting reload, or for a full reload only when the device
    // description's lighting value is 1.
    if (scope == SettingsScope::kLighting || (scope == SettingsScope::kAll && m_host.Description().lighting == 1)) {
        Refresh();
    }
}

void LightingPage::Refresh() {
    const int profile = m_host.CurrentProfile();
    ConfigStore& store = m_host.Store();
    // Runs before GetLights, so the rows read below reflect it.
    store.EnsureDefaultLights(profile, m_host.Description().light_enabled);

    auto* list = m_host.Window().GetControl<dui::MComboBox>(kModeList);
    // Without the mode list nothing else is refreshed, and m_mode keeps its old value.
    if (list == nullptr) return;
    list->DelAllItems();
    std::vector<LightRecord> rows;
    store.GetLights(profile, rows);
    // Each item shows the language text whose id is the row's reserved value and carries the row's
    // mode as data; OnModePicked reads that data back.
    for (const LightRecord& row : rows) list->AddItem(m_host.LanguageText(row.reserved), row.mode, row.reserved);

    const int mode = store.GetActiveLightMode(profile);
    // m_mode must be set before ShowMode, because CurrentRow looks the row up by it.
    m_mode = mode;
    m_host.SetLightMode(mode);
    list->SelectData(mode);
    ShowMode();
}

bool LightingPage::CurrentRow(LightRecord& row) {
    // Returns false when the store has no row for this profile and mode; every caller then leaves
    // the row alone.
    return m_host.Store().GetLight(m_host.CurrentProfile(), m_mode.load(), row);
}

void LightingPage::StoreRow(const LightRecord& row) {
    m_host.Store().UpdateLight(row.mode, row);
    // The lighting task is queued only after the row has been written to the store.
    m_host.QueueTask(DeviceTask::kSendLighting);
}

void LightingPage::ShowMode() {
    LightRecord row;
    if (!CurrentRow(row)) return;
    // Showing a mode also records it as the profile's active mode, so a mode picked from the list
    // is kept.
    m_host.Store().SetActiveLight(m_host.CurrentProfile(), row.mode);

    dui::MDialog& w = m_host.Window();
    for (auto [slider_id, value] : {std::pair{kBrightnessSlider, row.brightness}, std::pair{kSpeedSlider, row.speed}}) {
        if (auto* slider = w.GetControl<dui::LightSlider>(slider_id)) slider->SetProgress(value);
        ShowValueText(slider_id, value);
    }
    if (row.config_func & kHasSlots) {
        for (int i = 0; i < kSlotCount; ++i) {
            if (auto* slot = w.GetControl<dui::CColorButton>(kFirstSlot + i)) {
                slot->SetColor(Colour(row.ColorValue(i)));
                // Only slot 0 is checked here, so the next colour applied goes into the first
                // slot.
                if (i == 0) slot->SetCheck(true);
            }
        }
    }
    // The colour the mouse shows first: its single colour, or the checked slot's.
    if (row.config_func & kHasColour) ShowColour(Colour(row.color_value1));
    // Called even when the row lacks slots or a colour, so sections from an earlier mode are
    // hidden.
    ArrangeEditors(row.config_func);
}

void LightingPage::ShowColour(std::uint32_t colour) {
    dui::MDialog& w = m_host.Window();
    if (auto* preview = w.GetControl<dui::CArea>(kPreview)) preview->SetTransparent(colour);
    if (auto* palette = w.GetControl<dui::MPalette>(kPalette)) palette->SetSelectColor(colour);
    ShowColourInFields(w, kRedField, colour);
}

void LightingPage::ArrangeEditors(int config_func) {
    dui::MDialog& w = m_host.Window();
    // The refresh may run on the worker: the view sees the arrangement whole.
    std::lock_guard lock(dui::Manager::Instance().UiLock());
    auto show = [&w](int first, int last, bool visible) {
        for (int id = first; id <= last; ++id) {
            if (auto* control = w.GetControl(id)) control->SetVisible(visible);
        }
    };
    auto place = [&](int id, Rect rect) {
        if (auto* control = w.GetControl(id)) m_host.SetDesignRect(control, rect);
    };

    // y starts at 250 and grows by 78 for each shown slider and by 88 for the slots. For example,
    // brightness plus slots gives a slider at 280..312, slots at 364..404 and y = 416; without the
    // colour editor, the area then ends at 428 and x 760.
    int y = kAreaTop + kPadding;
    for (auto [label_id, bit] : {std::pair{kBrightnessLabel, kHasBrightness}, std::pair{kSpeedLabel, kHasSpeed}}) {
        const bool visible = (config_func & bit) != 0;
        // Shows or hides the label, the value text and the slider together.
        show(label_id, label_id + 2, visible);
        if (!visible) continue;
        place(label_id, {kColumnLeft, y, kColumnLeft + 200, y + 26});
        place(label_id + 1, {kColumnLeft + 200, y, kColumnRight, y + 26});
        place(label_id + 2, {kColumnLeft - 4, y + 30, kColumnRight + 4, y + 62});
        y += kSliderSection;
    }
    const bool slots = (config_func & kHasSlots) != 0;
    // Covers every id from kSlotLabel to kLastSlot.
    show(kSlotLabel, kLastSlot, slots);
    if (slots) {
        place(kSlotLabel, {kColumnLeft, y, kColumnRight, y + 26});
        for (int i = 0; i < kSlotCount; ++i) {
            const int left = kColumnLeft + i * kSlotStep;
            place(kFirstSlot + i, {left, y + 36, left + kSlotSize, y + 36 + kSlotSize});
        }
        y += kSlotSection;
    }

    // The colour editor needs the tall and wide area; without it the area shrinks to the
    // sliders, and without any editor it goes.
    const bool colour = (config_func & kHasColour) != 0;
    show(kPresetLabel, kLastPreset, colour);
    // Covers every id from kPaletteLabel to kBlueField, so the palette, the preview and the number
    // fields go together.
    show(kPaletteLabel, kBlueField, colour);
    const int bottom = colour ? kEditorBottom : y + kPadding / 2;
    if (m_area != nullptr) {
        // The area is hidden only when the mode has no colour editor and no slider or slot section
        // moved y.
        m_area->SetVisible(colour || y > kAreaTop + kPadding);
        m_host.SetDesignRect(m_area, {kAreaLeft, kAreaTop, colour ? kAreaRight : kNarrowAreaRight, bottom});
    }
}

void LightingPage::ShowValueText(int slider_id, int position) {
    const bool brightness = slider_id == kBrightnessSlider;
    auto* value = m_host.Window().GetControl<dui::MText>(brightness ? kBrightnessValue : kSpeedValue);
    if (value == nullptr) return;
    if (brightness) {
        // Out-of-range positions are pinned, so 7 shows 100% and -1 shows 0%.
        const char* format = kBrightnessFormats[std::clamp(position, 0, 4)];
        value->SetTitle(text::Format(format, m_host.LanguageText(kTextBrightnessValue)));
    } else {
        // Speed shows the raw slider position.
        value->SetTitle(text::Format("%s: %d", m_host.LanguageText(kTextSpeedValue), position));
    }
}

int LightingPage::OnPageMessage(int id, int event, intptr_t param) {
    // Sliders, the palette and the fields get every event; for the fields only text changes count.
    // Every other control acts only on a click.
    switch (id) {
        case kBrightnessSlider:
        case kSpeedSlider: return OnSlider(id, event, static_cast<int>(param));
        case kPalette: return OnPalette(event);
        case kRedField:
        case kGreenField:
        case kBlueField: return event == dui::kEventTextChange ? OnField(id) : 0;
        default: break;
    }
    if (event != dui::kEventClick) return 0;
    if (id >= kFirstPreset && id <= kLastPreset) return OnPreset(id);
    if (id >= kFirstSlot && id <= kLastSlot) return OnSlot(id);
    switch (id) {
        case kModeList: return OnModePicked();
        case kReset: return OnReset();
        default: return 0;
    }
}

int LightingPage::OnModePicked() {
    auto* list = m_host.Window().GetControl<dui::MComboBox>(kModeList);
    // The message counts as handled even when no mode is selected.
    if (list == nullptr || list->GetCurSel() < 0) return 1;
    const int mode = static_cast<int>(list->GetCurData());
    m_mode = mode;
    m_host.SetLightMode(mode);
    ShowMode();
    // ShowMode has already stored the active mode; the task then sends it.
    m_host.QueueTask(DeviceTask::kSendLighting);
    return 1;
}

int LightingPage::OnSlider(int id, int event, int position) {
    // Dragging only updates the value text; the row is stored only on a click event.
    if (event == dui::kEventDrag) {
        ShowValueText(id, position);
        return 1;
    }
    if (event != dui::kEventClick) return 0;
    auto* slider = m_host.Window().GetControl<dui::LightSlider>(id);
    LightRecord row;
    if (slider == nullptr || !CurrentRow(row)) return 1;
    // The value comes from the slider itself, not from the message parameter.
    const int value = slider->GetProgress();
    if (id == kBrightnessSlider) {
        row.brightness = value;
    } else {
        row.speed = value;
    }
    ShowValueText(id, value);
    StoreRow(row);
    return 1;
}

int LightingPage::OnPreset(int id) {
    auto* preset = m_host.Window().GetControl<dui::CColorButton>(id);
    if (preset == nullptr) return 1;
    const std::uint32_t colour = preset->GetColor();
    // The fields are updated first; ApplyColour then updates the preview and the row, but not the
    // palette.
    ShowColourInFields(m_host.Window(), kRedField, colour);
    ApplyColour(colour);
    return 1;
}

int LightingPage::OnPalette(int event) {
    dui::MDialog& w = m_host.Window();
    auto* palette = w.GetControl<dui::MPalette>(kPalette);
    if (palette == nullptr) return 0;
    // A palette choice unchecks every preset.
    for (int id = kFirstPreset; id <= kLastPreset; ++id) {
        if (auto* preset = w.GetControl<dui::CColorButton>(id)) preset->SetCheck(false);
    }
    const std::uint32_t colour = palette->GetSelectColor();
    ShowColourInFields(w, kRedField, colour);
    // Other palette events only show the colour in the fields; only a click stores it.
    if (event == dui::kEventClick) ApplyColour(colour);
    return 1;
}

int LightingPage::OnField(int id) {
    dui::MDialog& w = m_host.Window();
    auto* field = w.GetControl<dui::MEdit>(id);
    if (field == nullptr) return 0;
    // Only the edited field is rewritten; all three are then read, clamped again, to form the
    // colour.
    ClampColourField(*field);
    ApplyColour(ColourFromFields(w, kRedField));
    return 1;
}

int LightingPage::OnSlot(int id) {
    // Choosing a slot shows its colour; the next colour goes into it.
    if (auto* slot = m_host.Window().GetControl<dui::CColorButton>(id)) ShowColour(slot->GetColor());
    return 1;
}

void LightingPage::ApplyColour(std::uint32_t colour) {
    dui::MDialog& w = m_host.Window();
    if (auto* preview = w.GetControl<dui::CArea>(kPreview)) preview->SetTransparent(colour);
    LightRecord row;
    if (!CurrentRow(row)) return;
    // The single colour is always replaced, whatever the mode supports.
    row.color_value1 = static_cast<int32_t>(colour);
    if (row.config_func & kHasSlots) {
        std::vector<dui::CColorButton*> slots;
        // Collected in id order, so slots[i] pairs with the row's colour value i.
        for (int id = kFirstSlot; id <= kLastSlot; ++id) slots.push_back(w.GetControl<dui::CColorButton>(id));
        for (auto* slot : slots) {
            // Only the first checked slot takes the new colour.
            if (slot != nullptr && slot->GetCheck()) {
                slot->SetColor(colour);
                break;
            }
        }
        // All seven slot colours are copied back into the row, not only the changed one.
        for (int i = 0; i < kSlotCount; ++i) {
            if (slots[i] != nullptr) row.SetColorValue(i, static_cast<int32_t>(slots[i]->GetColor()));
        }
    }
    StoreRow(row);
}

int LightingPage::OnReset() {
    const int answer = m_host.ShowMessage(m_host.LanguageText(kTextResetQuestion),
                                          m_host.LanguageText(kTextResetCaption), PageHost::kMessageConfirmCancel);
    // Only a confirmed answer queues the reset task; the store and the controls are not touched
    // here.
    if (answer == PageHost::kMessageConfirmed) m_host.QueueTask(DeviceTask::kResetLighting);
    return 1;
}

}  // namespace corvatt
