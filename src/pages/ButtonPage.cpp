/*
 * Builds and drives the button page: a device picture and a button list that both select by key
 * code, a chooser card with function lists and buttons for the selected button, and two pop-over
 * cards for a keyboard key and a two-value setting. The key code in m_selected_key is the state
 * every handler works from. Guard refuses to act while it is 0. Assign writes a KeyAssignment for
 * it to the store and updates the list text, and each change then queues a send of the buttons to
 * the device. m_buttons holds the page's button names and defaults under m_buttons_mutex;
 * FillButtons replaces it, and DefaultDescription, ShowDescriptions and RefreshPanel read it.
 */
#include "pages/ButtonPage.h"

#include <algorithm>

#include "common/text/Text.h"
#include "common/ui/CImageButton.h"
#include "common/ui/MButton.h"
#include "common/ui/MButton2.h"
#include "common/ui/MButton3.h"
#include "common/ui/MComboBox2.h"
#include "common/ui/MDialog.h"
#include "common/ui/MEdit.h"
#include "common/ui/MPicture.h"
#include "common/ui/MText.h"
#include "common/ui/MouseCtrl.h"
#include "common/ui/MouseKeyCtrl.h"
#include "pages/ButtonAssignments.h"
#include "pages/MacroLibraryList.h"
#include "pages/PageLabel.h"
#include "protocol/KeyUsage.h"
#include "store/ConfigStore.h"

namespace corvatt {

namespace {

using dui::Rect;

// Rectangles are left, top, right, bottom in the page's design coordinates.
constexpr Rect kPageRect{220, 112, 1300, 740};
constexpr Rect kCaptionRect{250, 126, 900, 156};
constexpr Rect kSubCaptionRect{250, 156, 900, 180};
constexpr Rect kResetAllRect{1090, 130, 1280, 166};
constexpr Rect kPictureRect{222, 190, 786, 730};
constexpr int kListLeft = 792;
constexpr int kListRight = 964;
constexpr int kListTop = 190;
constexpr int kRowPitch = 64;  // a row of the list with its gap

// The function chooser beside the list: the button's name and reset, then one row per function.
constexpr Rect kChooserRect{974, 190, 1290, 716};
constexpr int kChooserLeft = 988;
constexpr int kChooserRight = 1276;
constexpr int kLabelRight = 1094;
// Chooser row n starts at 248 + 50n: the six lists take rows 0 to 5, so the first button row
// starts at 548.
constexpr int kFirstRowTop = 248;
constexpr int kChooserRowPitch = 50;
constexpr int kChooserRowHeight = 36;

// The two pop-over cards, left of the chooser.
constexpr Rect kKeyCardRect{630, 330, 962, 590};
constexpr Rect kValueCardRect{630, 400, 962, 660};

constexpr int kTextCaption = 100;
constexpr int kTextSubCaption = 101;
constexpr int kTextResetAll = 102;
constexpr int kTextButton = 103;
constexpr int kTextResetButton = 104;
constexpr int kTextKeyboard = 160;
constexpr int kTextPressKey = 162;
constexpr int kTextTwoValue = 182;
constexpr int kTextDisable = 139;
constexpr int kTextSet = 11;
constexpr int kTextOk = 38;
constexpr int kTextClose = 183;
constexpr int kTextRepeatCount = 185;
constexpr int kTextInterval = 186;
constexpr int kTextMilliseconds = 187;
constexpr int kTextResetQuestion = 170;
constexpr int kTextResetCaption = 171;
constexpr int kTextPrimaryNotice = 175;
constexpr int kTextPrimaryCaption = 177;
constexpr int kTextPictureName = 645;
constexpr int kTextListName = 646;

constexpr const char* kResetImage = "img_btn_reset.png";
constexpr const char* kCloseImage = "sysbtn_close.png";
constexpr const char* kChooserImage = "img_card_function.png";
constexpr const char* kCardImage = "img_card_popover.png";

constexpr uint32_t kFirstModifierCode = 0xA0;  // left Shift .. right Alt are not captured
constexpr uint32_t kLastModifierCode = 0xA5;
constexpr const char* kCountDefault = "1";
constexpr const char* kIntervalDefault = "5";
// Bounds for the repeat count and interval fields; both are capped at kValueMax, and the fields
// take at most three digits.
constexpr int kCountMin = 0;
constexpr int kIntervalMin = 5;
constexpr int kValueMax = 255;

// The rows of the chooser below the lists: label, button, its title and the label's text.
struct ButtonRow {
    int label_id;
    int button_id;
    int label_text;
    int title_text;
};
// These rows follow the six function lists, so they take chooser rows 6 to 8.
constexpr ButtonRow kButtonRows[] = {
    {84, ButtonPage::kOpenKeyPanel, kTextKeyboard, kTextSet},
    {86, ButtonPage::kOpenValuePanel, kTextTwoValue, kTextSet},
    {88, ButtonPage::kDisable, kTextDisable, kTextDisable},
};

// kToggleIds and kToggleTexts are parallel: index i gives a toggle and its caption, laid out left
// to right.
constexpr int kToggleIds[] = {ButtonPage::kCtrlToggle, ButtonPage::kWinToggle, ButtonPage::kAltToggle,
                              ButtonPage::kShiftToggle};
constexpr const char* kToggleTexts[] = {"Ctrl", "Win", "Alt", "Shift"};

// Label column of a chooser row, e.g. row 2 spans 988 to 1094 across and 348 to 384 down.
Rect RowLabel(int row) {
    const int top = kFirstRowTop + row * kChooserRowPitch;
    return {kChooserLeft, top, kLabelRight, top + kChooserRowHeight};
}
// The control starts 6 units right of the label's edge and ends at the chooser's right edge.
Rect RowControl(int row) {
    const int top = kFirstRowTop + row * kChooserRowPitch;
    return {kLabelRight + 6, top, kChooserRight, top + kChooserRowHeight};
}

// Pulls the number into [low, 255], e.g. "999" gives 255, and "2" gives 5 for the interval.
int ClampedNumber(const std::string& text, int low) { return std::clamp(text::ToInt(text), low, kValueMax); }

}  // namespace

// Creates every control once; the handlers later find them by the ids given here. At the end the
// list is filled from the current description and the panel is reset.
void ButtonPage::CreateControls(dui::MControl* layout) {
    dui::MDialog& w = m_host.Window();
    auto text = [this](int id) { return m_host.LanguageText(id); };
    // The page's own background hides the device picture, which the picture control draws with
    // the buttons' labels.
    w.Create<dui::MPicture>(0, kPageRect, "img_page_bkg.png", 0, 0, layout);
    CreatePageLabel(m_host, layout, kCaption, kCaptionRect, kTextCaption, 14, true);
    CreatePageLabel(m_host, layout, kSubCaption, kSubCaptionRect, kTextSubCaption, 12, false);
    w.Create<dui::MButton>(kResetAll, kResetAllRect, text(kTextResetAll), 0, 0, layout)->SetTextId(kTextResetAll);
    NameForScreenReader(m_host, w.Create<dui::MouseCtrl>(kPicture, kPictureRect, {}, 0, 0, layout), kTextPictureName);
    NameForScreenReader(
        m_host,
        w.Create<dui::MouseKeyCtrl>(kList, Rect{kListLeft, kListTop, kListRight, kListTop + 58}, {}, 0, 0, layout),
        kTextListName);

    // The chooser, closed until a button is picked in the list.
    auto* chooser = w.Create<dui::MPicture>(0, kChooserRect, kChooserImage, 0, 0, layout);
    chooser->SetFill(true);
    // Kept as a pointer because SelectButton and ChooserOpen show, hide and test the chooser
    // directly.
    m_chooser = chooser;
    m_chooser->SetVisible(false);
    auto* name =
        w.Create<dui::MText>(kButtonName, Rect{kChooserLeft, 200, kChooserRight - 44, 232}, {}, 0, 0, m_chooser);
    name->SetFont(14, true);
    name->SetAlignment(dui::kAlignLeft | dui::kAlignVCenter | dui::kAlignSingleLine);
    auto* reset = w.Create<dui::CImageButton>(kResetButton, Rect{kChooserRight - 34, 200, kChooserRight, 232},
                                              kResetImage, 0, 0, m_chooser);
    reset->SetTooltipId(kTextResetButton);
    reset->SetTooltip(text(kTextResetButton));

    // The row counter carries on across both loops, so the button rows follow the lists with no
    // gap.
    int row = 0;
    for (const FunctionList& list : FunctionLists()) {
        CreatePageLabel(m_host, m_chooser, list.label_id, RowLabel(row), list.label_text, 11, false);
        auto* combo = w.Create<dui::MComboBox2>(list.list_id, RowControl(row), {}, 0, 0, m_chooser);
        NameForScreenReader(m_host, combo, list.label_text);
        for (const FunctionItem& item : list.items) {
            // Each item's value becomes the combo data that GetCurData reads back when a choice is
            // made; text id 0 shows the literal.
            combo->AddItem(item.text_id ? text(item.text_id) : std::string(item.literal), item.value, item.text_id);
        }
        // The macro list has no fixed items and is filled from the library by Reload and
        // ApplyTexts; the other lists start on their first entry.
        if (!list.items.empty()) combo->SetCurSel(0);
        ++row;
    }
    for (const ButtonRow& b : kButtonRows) {
        CreatePageLabel(m_host, m_chooser, b.label_id, RowLabel(row), b.label_text, 11, false);
        auto* button = w.Create<dui::MButton2>(b.button_id, RowControl(row), text(b.title_text), 0, 0, m_chooser);
        button->SetTextId(b.title_text);
        // Two buttons share the title: the tool tip says which function each sets.
        button->SetTooltipId(b.label_text);
        button->SetTooltip(text(b.label_text));
        ++row;
    }

    // Keyboard panel.
    const Rect k = kKeyCardRect;
    auto* key_card = w.Create<dui::MPicture>(kKeyPanel, k, kCardImage, 0, 0, layout);
    key_card->SetFill(true);
    key_card->SetVisible(false);
    CreatePageLabel(m_host, key_card, kKeyCaption, {k.left + 26, k.top + 20, k.right - 50, k.top + 50}, kTextKeyboard,
                    13, true);
    auto* key_close = w.Create<dui::CImageButton>(kKeyClose, {k.right - 48, k.top + 20, k.right - 20, k.top + 48},
                                                  kCloseImage, 0, 0, key_card);
    key_close->SetTooltipId(kTextClose);
    key_close->SetTooltip(text(kTextClose));
    auto* field =
        w.Create<dui::MEdit>(kKeyField, {k.left + 26, k.top + 66, k.right - 26, k.top + 106}, {}, 0, 0, key_card);
    field->SetAlignment(dui::kAlignCenter | dui::kAlignVCenter | dui::kAlignSingleLine);
    field->SetReadOnly(true);
    field->SetHintId(kTextPressKey);
    field->SetHint(text(kTextPressKey));
    NameForScreenReader(m_host, field, kTextKeyboard);
    // Four toggles with three 10-unit gaps share the card width less 26 units on each side: (332 -
    // 52 - 30) / 4 = 62 units each.
    const int toggle_width = (k.right - k.left - 52 - 3 * 10) / 4;
    for (int i = 0; i < 4; ++i) {
        const int left = k.left + 26 + i * (toggle_width + 10);
        w.Create<dui::MButton3>(kToggleIds[i], {left, k.top + 124, left + toggle_width, k.top + 160}, kToggleTexts[i],
                                0, 0, key_card);
    }
    // The OK button is centred: middle is (630 + 962) / 2 = 796, so it spans 726 to 866.
    const int middle = (k.left + k.right) / 2;
    w.Create<dui::MButton>(kKeyOk, {middle - 70, k.bottom - 64, middle + 70, k.bottom - 26}, text(kTextOk), 0, 0,
                           key_card)
        ->SetTextId(kTextOk);

    // Two-value panel.
    const Rect v = kValueCardRect;
    auto* value_card = w.Create<dui::MPicture>(kValuePanel, v, kCardImage, 0, 0, layout);
    value_card->SetFill(true);
    value_card->SetVisible(false);
    CreatePageLabel(m_host, value_card, kValueCaption, {v.left + 26, v.top + 20, v.right - 50, v.top + 50},
                    kTextTwoValue, 13, true);
    auto* value_close = w.Create<dui::CImageButton>(kValueClose, {v.right - 48, v.top + 20, v.right - 20, v.top + 48},
                                                    kCloseImage, 0, 0, value_card);
    value_close->SetTooltipId(kTextClose);
    value_close->SetTooltip(text(kTextClose));
    struct NumberRow {
        int label_id, label_text, field_id;
        const char* initial;
        int top;
    };
    // The count and interval rows share one layout; each field starts at its default and accepts
    // digits only.
    for (const NumberRow& r :
         {NumberRow{kCountLabel, kTextRepeatCount, kCountField, kCountDefault, v.top + 68},
          NumberRow{kIntervalLabel, kTextInterval, kIntervalField, kIntervalDefault, v.top + 118}}) {
        CreatePageLabel(m_host, value_card, r.label_id, {v.left + 26, r.top, v.left + 180, r.top + 38}, r.label_text,
                        12, false);
        auto* number = w.Create<dui::MEdit>(r.field_id, {v.left + 186, r.top, v.left + 266, r.top + 38}, r.initial, 0,
                                            0, value_card);
        number->SetNumberOnly(true);
        number->SetMaxLength(3);
        number->SetAlignment(dui::kAlignCenter | dui::kAlignVCenter | dui::kAlignSingleLine);
        NameForScreenReader(m_host, number, r.label_text);
    }
    CreatePageLabel(m_host, value_card, kUnitLabel, {v.left + 274, v.top + 118, v.right - 26, v.top + 156},
                    kTextMilliseconds, 12, false);
    const int value_middle = (v.left + v.right) / 2;
    w.Create<dui::MButton>(kValueOk, {value_middle - 70, v.bottom - 64, value_middle + 70, v.bottom - 26},
                           text(kTextOk), 0, 0, value_card)
        ->SetTextId(kTextOk);

    // FillButtons sets m_selected_key before RefreshPanel reads it, so this order is needed.
    FillButtons(m_host.Description(), false);
    RefreshPanel();
}

// Focus events and number-field events are handled before the click filter, because they are not
// clicks; everything else acts only on kEventClick. Returns 1 when handled, 0 otherwise.
int ButtonPage::OnPageMessage(int id, int event, intptr_t param) {
    switch (id) {
        case kKeyField:
            // Focusing the key field clears any earlier key and starts this page's capture. Losing
            // focus stops the capture only when m_capturing shows that this page started it.
            if (event == dui::kEventSetFocus) {
                ClearCapturedKey();
                m_capturing = true;
                m_host.StartKeyCapture(*this, kCaptureButtonKey);
            } else if (event == dui::kEventKillFocus && m_capturing) {
                m_capturing = false;
                m_host.StopKeyCapture();
            }
            return 1;
        case kCountField:
        case kIntervalField: return OnNumberField(id, event);
        default: break;
    }
    if (event != dui::kEventClick) return 0;
    switch (id) {
        case kList:
        // param is the row index in the list, or the item index in the picture; only clicks in the
        // list open the chooser.
        case kPicture: SelectButton(static_cast<int>(param), id == kList); return 1;
        case kOpenKeyPanel:
        case kOpenValuePanel:
            // One panel at a time.
            if (!Guard()) return 1;
            ClearCapturedKey();
            // The flags are opposite, so exactly one card is visible afterwards.
            ShowKeyPanel(id == kOpenKeyPanel);
            ShowValuePanel(id == kOpenValuePanel);
            return 1;
        case kDisable:
            if (!Guard()) return 1;
            ShowKeyPanel(false);
            ShowValuePanel(false);
            // Disabling closes both cards and then stores value 1 with the localised "disable"
            // text.
            Assign(kAssignDisabled, 1, 0, m_host.LanguageText(kTextDisable));
            // The send is queued after the store write, so the device is sent the new assignment.
            m_host.QueueTask(DeviceTask::kSendButtons);
            return 1;
        case kKeyClose: ShowKeyPanel(false); return 1;
        case kValueClose: ShowValuePanel(false); return 1;
        case kKeyOk: return OnKeyOk();
        case kValueOk: return OnValueOk();
        case kResetButton: return OnResetButton();
        case kResetAll: return OnResetAll();
        default: break;
    }
    // Any other click that comes from a function list's id is a choice in that list.
    return FindFunctionList(id) != nullptr ? OnList(id) : 0;
}

void ButtonPage::Reload(SettingsScope scope) {
    // Only a full reload or a macro change matters here; both first refill the macro list from the
    // store.
    if (scope != SettingsScope::kAll && scope != SettingsScope::kMacros) return;
    if (auto* macros = ComboOf(kMacroList)) FillMacroLibraryList(*macros, m_host.Store());
    if (scope == SettingsScope::kAll) {
        // A full reload selects the first button again and reloads its stored assignment.
        Refresh();
    } else {
        // A renamed macro shows its new name on the buttons bound to it.
        ShowDescriptions();
    }
}

void ButtonPage::ApplyDescription(const ModelEvent& model) {
    // Each part is applied only when the model event found it; the list's selection goes back to
    // the first button.
    if (model.found.buttons) FillButtons(model.description, false);
    if (model.found.image) {
        if (auto* picture = m_host.Window().GetControl<dui::MouseCtrl>(kPicture)) {
            picture->SetImage(model.description.mouse_image);
        }
    }
}

void ButtonPage::ApplyTexts() {
    // Refills with the new language's names but keeps the selected row.
    FillButtons(m_host.Description(), true);
    if (auto* macros = ComboOf(kMacroList)) FillMacroLibraryList(*macros, m_host.Store());
}

void ButtonPage::ClosePopups() {
    // Stops a capture that the key field started, so none is left running once the popups close.
    if (m_capturing) {
        m_capturing = false;
        m_host.StopKeyCapture();
    }
}

// Accepts only keyboard keys of this page's capture mode. Returning false leaves the key unused,
// e.g. code 0xA2 is refused and the field keeps its text.
bool ButtonPage::OnCapturedKey(int capture_mode, const CapturedKey& key) {
    if (capture_mode != kCaptureButtonKey || key.kind != CapturedKey::kKindKeyboard) return false;
    if (key.code >= kFirstModifierCode && key.code <= kLastModifierCode) return false;
    m_captured_code = key.code;
    m_captured_name = key.name;
    // The code is kept for OnKeyOk, which maps it to a usage; the name only fills the field.
    if (auto* field = m_host.Window().GetControl<dui::MEdit>(kKeyField)) field->SetText(key.name);
    return true;
}

// False before CreateControls has made the chooser.
bool ButtonPage::ChooserOpen() const { return m_chooser != nullptr && m_chooser->IsVisible(); }

// Selects the first button in both views, or nothing when the list is empty. m_selected_key then
// becomes 0, and Guard refuses every action until a button exists.
void ButtonPage::Refresh() {
    auto* picture = m_host.Window().GetControl<dui::MouseCtrl>(kPicture);
    auto* list = m_host.Window().GetControl<dui::MouseKeyCtrl>(kList);
    if (!picture || !list) return;
    const bool any = list->GetItemCount() > 0;
    list->SetSelectItem(any ? 0 : -1);
    picture->SetSelectItem(any ? 0 : -1);
    m_selected_key = any ? list->GetItemKeyValue(0) : 0;
    if (auto* name = m_host.Window().GetControl<dui::MText>(kButtonName)) name->SetTitle(list->GetItemKeyName(0));
    ShowDescriptions();
    RefreshPanel();
}

// Builds the button set from the description, or from the six placeholders when the description
// lists no buttons. Placeholders get no picture items, since placement stays empty.
void ButtonPage::FillButtons(const DeviceDescription& description, bool keep_selection) {
    auto* picture = m_host.Window().GetControl<dui::MouseCtrl>(kPicture);
    auto* list = m_host.Window().GetControl<dui::MouseKeyCtrl>(kList);
    if (!picture || !list) return;
    // Description fields hold text ids as strings; ToInt turns them into ids for LanguageText.
    auto text = [this](const std::string& id) { return m_host.LanguageText(text::ToInt(id)); };
    std::vector<Button> buttons;
    std::vector<ButtonDescription> placement;
    if (description.buttons.empty()) {
        int number = 0;
        for (const PlaceholderButton& b : PlaceholderButtons()) {
            buttons.push_back(
                {text::Format("%s %d", m_host.LanguageText(kTextButton), ++number), b.key_code, b.desc_text});
        }
    } else {
        for (const ButtonDescription& b : description.buttons) {
            buttons.push_back({text(b.name), b.key_value, text::ToInt(b.func_desc), b.func_type, b.func_value});
            placement.push_back(b);
        }
    }
    {
        // The new set is copied in under the lock, since DefaultDescription and RefreshPanel read
        // m_buttons under the same mutex.
        std::lock_guard lock(m_buttons_mutex);
        m_buttons = buttons;
    }
    // GetSelectItem can be -1 when nothing is selected; max turns that into row 0.
    const int selected = keep_selection ? std::max(0, list->GetSelectItem()) : 0;
    // Both views are emptied and rebuilt in the same order, so list row i and picture item i are
    // the same button whenever placement is given.
    picture->DeleteAllItems();
    list->DeleteAllItems();
    for (size_t i = 0; i < buttons.size(); ++i) {
        list->AddItem(buttons[i].name, m_host.LanguageText(buttons[i].default_desc), buttons[i].key_code);
        if (i < placement.size()) {
            const ButtonDescription& b = placement[i];
            picture->AddItem(buttons[i].name, b.key_value, b.direction, {b.line_from_x, b.line_y},
                             {b.line_to_x, b.line_y}, b.dashed);
        }
    }
    const int count = list->GetItemCount();
    // A kept row past the new end falls back to row 0, e.g. row 7 with 6 buttons selects row 0.
    const int select = count == 0 ? -1 : selected < count ? selected : 0;
    list->SetSelectItem(select);
    // The picture item is found by key code rather than by row, because placeholders have no
    // picture items.
    picture->SetSelectItem(picture->FindItem(list->GetItemKeyValue(select)));
    // Negative key values are stored as 0, which Guard treats as "no button selected".
    m_selected_key = std::max(0, list->GetItemKeyValue(select));
    if (auto* name = m_host.Window().GetControl<dui::MText>(kButtonName)) name->SetTitle(list->GetItemKeyName(select));
    // The list's height grows with its rows: 64 per row less the last 6-unit gap, e.g. 6 buttons
    // give 378. An empty list keeps the height of one row.
    m_host.SetDesignRect(list, {kListLeft, kListTop, kListRight, kListTop + std::max(1, count) * kRowPitch - 6});
    ShowDescriptions();
}

// Linear search with no lock of its own: the caller must hold m_buttons_mutex, as
// DefaultDescription and RefreshPanel do, and the pointer is only good while that lock is held.
const ButtonPage::Button* ButtonPage::FindButton(int key_code) const {
    for (const Button& b : m_buttons) {
        if (b.key_code == key_code) return &b;
    }
    return nullptr;
}

std::string ButtonPage::DefaultDescription(int key_code) const {
    std::lock_guard lock(m_buttons_mutex);
    const Button* button = FindButton(key_code);
    // An unknown key code gives an empty description.
    return button != nullptr ? m_host.LanguageText(button->default_desc) : std::string();
}

// Writes each button's default text first, then overwrites it with the stored assignment of the
// current profile, so buttons without a stored row keep their default.
void ButtonPage::ShowDescriptions() {
    auto* list = m_host.Window().GetControl<dui::MouseKeyCtrl>(kList);
    if (!list) return;
    std::vector<Button> buttons;
    {
        std::lock_guard lock(m_buttons_mutex);
        // Works on a copy, so LanguageText and the list calls run without holding the lock.
        buttons = m_buttons;
    }
    for (const Button& b : buttons) list->SetItemKeyDesc(b.key_code, m_host.LanguageText(b.default_desc));
    std::vector<KeyAssignment> records;
    m_host.Store().GetKeyAssignments(m_host.CurrentProfile(), 0, records);
    auto text = [this](int id) { return m_host.LanguageText(id); };
    for (const KeyAssignment& record : records) {
        list->SetItemKeyDesc(record.key_code, AssignmentDescription(record, text));
    }
}

// Closes both cards, puts the lists back to their initial choices, and then selects and marks the
// selected button's stored assignment, or its device default when no row is stored.
void ButtonPage::RefreshPanel() {
    ShowKeyPanel(false);
    ShowValuePanel(false);
    for (const FunctionList& list : FunctionLists()) {
        auto* combo = ComboOf(list.list_id);
        // Lists marked kKeep, and indexes past the item count, keep their current choice.
        if (combo != nullptr && list.initial_index >= 0 && list.initial_index < combo->GetItemCount()) {
            combo->SetCurSel(list.initial_index);
        }
    }
    const int key_code = m_selected_key.load();
    KeyAssignment record;
    if (!m_host.Store().GetKeyAssignment(m_host.CurrentProfile(), 0, key_code, record)) {
        // A button without a row does what the device does by default: the lists show that.
        std::lock_guard lock(m_buttons_mutex);
        const Button* button = FindButton(key_code);
        // A missing button, or a default type of 0, gives the mouse type.
        record.macro_type = button != nullptr && button->default_type != 0 ? button->default_type : kAssignMouse;
        record.macro_value = button != nullptr ? button->default_value : 0;
    }
    // Key, two-value and disabled types have no list, so no combo is selected for them; only the
    // mark shows them.
    if (const FunctionList* list = FindFunctionListOfType(record.macro_type)) {
        if (auto* combo = ComboOf(list->list_id)) combo->SelectData(record.macro_value);
    }
    ShowMark(record.macro_type);
}

// Checks the one row whose type matches, list or button, and unchecks all the others. The three
// buttons stand for the types that have no list.
void ButtonPage::ShowMark(int type) {
    for (const FunctionList& list : FunctionLists()) {
        if (auto* combo = ComboOf(list.list_id)) combo->SetCheck(list.type == type);
    }
    const std::pair<int, int> buttons[] = {
        {kOpenKeyPanel, kAssignKey}, {kOpenValuePanel, kAssignTwoValue}, {kDisable, kAssignDisabled}};
    for (const auto& [id, button_type] : buttons) {
        if (auto* button = m_host.Window().GetControl<dui::MButton2>(id)) button->SetCheck(button_type == type);
    }
}

void ButtonPage::SelectButton(int index, bool from_list) {
    auto* picture = m_host.Window().GetControl<dui::MouseCtrl>(kPicture);
    auto* list = m_host.Window().GetControl<dui::MouseKeyCtrl>(kList);
    if (!picture || !list) return;
    const int key_code = from_list ? list->GetItemKeyValue(index) : picture->GetItemKeyValue(index);
    // A click outside any item hides the chooser only when it came from the list; a miss in the
    // picture changes nothing.
    if (index < 0 || key_code < 0) {
        if (from_list) m_chooser->SetVisible(false);
        return;
    }
    if (from_list) {
        picture->SetSelectItem(picture->FindItem(key_code));
    } else {
        list->SetSelectItem(list->FindItem(key_code));
    }
    m_selected_key = key_code;
    if (auto* name = m_host.Window().GetControl<dui::MText>(kButtonName)) {
        name->SetTitle(list->GetItemKeyName(list->FindItem(key_code)));
    }
    RefreshPanel();
    // The chooser is shown last, after its lists hold the new button's assignment.
    if (from_list) m_chooser->SetVisible(true);
}

// Every show or hide clears the four modifier toggles, so the card opens with none of them set.
void ButtonPage::ShowKeyPanel(bool show) {
    dui::MDialog& w = m_host.Window();
    if (auto* card = w.GetControl(kKeyPanel)) card->SetVisible(show);
    for (int id : kToggleIds) {
        if (auto* toggle = w.GetControl<dui::MButton3>(id)) toggle->SetCheck(false);
    }
}

// Both fields go back to their defaults on every show or hide.
void ButtonPage::ShowValuePanel(bool show) {
    dui::MDialog& w = m_host.Window();
    if (auto* card = w.GetControl(kValuePanel)) card->SetVisible(show);
    if (auto* count = w.GetControl<dui::MEdit>(kCountField)) count->SetText(kCountDefault);
    if (auto* interval = w.GetControl<dui::MEdit>(kIntervalField)) interval->SetText(kIntervalDefault);
}

void ButtonPage::ClearCapturedKey() {
    m_captured_code = 0;
    m_captured_name.clear();
    if (auto* field = m_host.Window().GetControl<dui::MEdit>(kKeyField)) field->SetText("");
}

// A key code of 0 means no button is selected: the notice is shown and the caller must do nothing.
bool ButtonPage::Guard() {
    if (m_selected_key.load() != 0) return true;
    m_host.ShowMessage(m_host.LanguageText(kTextPrimaryNotice), m_host.LanguageText(kTextPrimaryCaption),
                       PageHost::kMessageOk);
    return false;
}

// The list text and the mark change only when the store reports success (non-zero), so the page
// never shows an assignment the store did not take.
bool ButtonPage::Assign(int type, int value, int value2, const std::string& desc) {
    KeyAssignment record;
    record.profile = m_host.CurrentProfile();
    record.key_code = m_selected_key.load();
    record.macro_type = type;
    record.macro_value = value;
    record.macro_value2 = value2;
    record.macro_desc = desc;
    const bool stored = m_host.Store().SaveKeyAssignment(record) != 0;
    if (stored) {
        if (auto* list = m_host.Window().GetControl<dui::MouseKeyCtrl>(kList)) {
            list->SetItemKeyDesc(record.key_code, desc);
        }
        ShowMark(type);
    }
    return stored;
}

int ButtonPage::OnList(int id) {
    const FunctionList* list = FindFunctionList(id);
    auto* combo = ComboOf(id);
    if (!list || !combo) return 0;
    if (!Guard()) {
        // The list shows the stored choice again.
        RefreshPanel();
        return 1;
    }
    ShowKeyPanel(false);
    ShowValuePanel(false);
    // Negative item data is stored as 0.
    const int value = static_cast<int>(std::max<intptr_t>(0, combo->GetCurData()));
    Assign(list->type, value, 0, combo->GetCurText());
    // A macro choice also marks this key as pending for the host.
    if (list->type == kAssignMacro) m_host.SetPendingMacro(m_selected_key.load());
    m_host.QueueTask(DeviceTask::kSendButtons);
    return 1;
}

int ButtonPage::OnKeyOk() {
    if (!Guard()) return 1;
    dui::MDialog& w = m_host.Window();
    auto on = [&w](int id) {
        auto* toggle = w.GetControl<dui::MButton3>(id);
        return toggle != nullptr && toggle->GetCheck();
    };
    const ModifierChoice modifiers =
        ComposeModifiers({on(kShiftToggle), on(kCtrlToggle), on(kWinToggle), on(kAltToggle)});
    // Only a captured key gives a usage, but modifiers alone still make an assignment: Ctrl and
    // Shift with no key store usage 0, bits 3 and the text "Shift+ Ctrl".
    const int usage = m_captured_code != 0 ? VirtualKeyToUsage(static_cast<int>(m_captured_code)) : 0;
    // Nothing is stored when neither a key usage nor a modifier is given, and the card stays open.
    if (usage == 0 && modifiers.bits == 0) return 1;
    // The name of the key that gives the usage; nothing when no key was captured.
    const std::string key_name = usage != 0 ? m_captured_name : std::string();
    // The usage goes in value and the modifier bits in value2.
    Assign(kAssignKey, usage, modifiers.bits, KeyAssignmentDescription(modifiers.text, key_name));
    m_host.QueueTask(DeviceTask::kSendButtons);
    return 1;
}

// Acts on focus loss only: it rewrites the field with its clamped value, e.g. interval "3" becomes
// "5" and count "300" becomes "255". Text that already matches is left untouched.
int ButtonPage::OnNumberField(int id, int event) {
    if (event != dui::kEventKillFocus) return 1;
    auto* field = m_host.Window().GetControl<dui::MEdit>(id);
    if (!field) return 1;
    const std::string typed = field->GetEditText();
    const std::string clamped = text::Format("%d", ClampedNumber(typed, id == kCountField ? kCountMin : kIntervalMin));
    if (clamped != typed) field->SetText(clamped);
    return 1;
}

int ButtonPage::OnValueOk() {
    if (!Guard()) return 1;
    dui::MDialog& w = m_host.Window();
    // The fields are clamped again: a value typed without leaving its field is held in range too.
    OnNumberField(kCountField, dui::kEventKillFocus);
    OnNumberField(kIntervalField, dui::kEventKillFocus);
    auto number = [&w](int id) {
        auto* field = w.GetControl<dui::MEdit>(id);
        return field != nullptr ? text::ToInt(field->GetEditText()) : 0;
    };
    // value holds the interval and value2 the repeat count, both clamped just above.
    Assign(kAssignTwoValue, number(kIntervalField), number(kCountField), m_host.LanguageText(kTextTwoValue));
    m_host.QueueTask(DeviceTask::kSendButtons);
    return 1;
}

bool ButtonPage::ConfirmReset() {
    return m_host.ShowMessage(m_host.LanguageText(kTextResetQuestion), m_host.LanguageText(kTextResetCaption),
                              PageHost::kMessageConfirmCancel) == PageHost::kMessageConfirmed;
}

// Resets one button by saving a mouse-type row for it, not by deleting its row. The list text then
// goes back to the button's default.
int ButtonPage::OnResetButton() {
    if (!ConfirmReset()) return 1;
    const int key_code = m_selected_key.load();
    KeyAssignment record;
    record.profile = m_host.CurrentProfile();
    record.key_code = key_code;
    record.macro_type = kAssignMouse;
    m_host.Store().SaveKeyAssignment(record);
    if (auto* list = m_host.Window().GetControl<dui::MouseKeyCtrl>(kList)) {
        // DefaultDescription takes the buttons lock itself, so no lock is held here.
        list->SetItemKeyDesc(key_code, DefaultDescription(key_code));
    }
    RefreshPanel();
    m_host.QueueTask(DeviceTask::kSendButtons);
    return 1;
}

int ButtonPage::OnResetAll() {
    if (!ConfirmReset()) return 1;
    // Deletes every row of the current profile; Refresh then selects the first button and shows
    // the defaults.
    m_host.Store().DeleteKeyAssignments(m_host.CurrentProfile());
    Refresh();
    m_host.QueueTask(DeviceTask::kSendButtons);
    return 1;
}

// Scans all controls for the first combo box with this id and skips any other control type that
// shares the id.
dui::MComboBox2* ButtonPage::ComboOf(int list_id) const {
    // The system shortcut list shares its id with its label: the list is the combo box.
    for (dui::MControl* control : m_host.Window().Controls()) {
        if (control->GetId() != list_id) continue;
        if (auto* combo = dynamic_cast<dui::MComboBox2*>(control)) return combo;
    }
    return nullptr;
}

}  // namespace corvatt
