/*
 * Shows the macro library, the events of the selected macro and its delay and playback settings,
 * and writes every edit back to the ConfigStore. Data flows from the store into the controls
 * through FillMacroListsLocked and LoadMacro. It flows back through StoreMacroSettings and
 * StoreRecordList, which rewrites all records of the selected macro from the event list. Library
 * edits go through AnnounceLibraryChange, which sets m_own_change so that a Reload of the macro
 * scope arriving during that call leaves the lists alone. Recording runs through host key capture
 * into OnCapturedKey, with m_record_mutex guarding the recorder and the event list. The methods
 * ending in Locked expect that mutex to be held already.
 */
#include "macro/MacroPage.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/text/Text.h"
#include "common/ui/CIconButton.h"
#include "common/ui/CImageButton.h"
#include "common/ui/CRadioButton.h"
#include "common/ui/MButton.h"
#include "common/ui/MComboBox.h"
#include "common/ui/MDialog.h"
#include "common/ui/MEdit.h"
#include "common/ui/MPicture.h"
#include "common/ui/MText.h"
#include "common/ui/MacroList.h"
#include "common/ui/MenuWnd.h"
#include "common/ui/MouseKeyCtrl.h"
#include "lang/DefaultNames.h"
#include "lang/TextIds.h"
#include "macro/MacroFiles.h"
#include "macro/RecordEditDlg.h"
#include "pages/ButtonPage.h"
#include "pages/MacroLibraryList.h"
#include "pages/PageLabel.h"
#include "store/ConfigStore.h"

namespace corvatt {

namespace {

using dui::Rect;

// Language texts.
constexpr int kTextCopy = 31;
constexpr int kTextDelete = 30;
constexpr int kTextImport = 26;
constexpr int kTextExport = 27;
constexpr int kTextInsert = 39;
constexpr int kTextMacros = 350;
constexpr int kTextCustom = 351;
constexpr int kTextMacroList = 352;
constexpr int kTextNewMacro = 353;
constexpr int kTextEvents = 355;
constexpr int kTextDeleteEvent = 357;
constexpr int kTextRecord = 358;
constexpr int kTextStop = 359;
constexpr int kTextDelays = 360;
constexpr int kTextDelayNone = 361;
constexpr int kTextDelayRecorded = 362;
constexpr int kTextDelayFixed = 363;
constexpr int kTextPlayback = 364;
constexpr int kTextPlayHeld = 365;
constexpr int kTextPlayToggle = 366;
constexpr int kTextPlayCount = 367;
constexpr int kTextInsertCaption = 368;
constexpr int kTextPressKey = 385;
constexpr int kTextLimit = 386;
constexpr int kTextNoMacro = 387;
constexpr int kTextNumber = 388;
constexpr int kTextEvent = 389;
constexpr int kTextType = 390;
constexpr int kTextKindLabel = 391;
constexpr int kTextValueLabel = 392;
constexpr int kTextMouse = 393;
constexpr int kTextKey = 394;
constexpr int kTextDelay = 395;
constexpr int kTextInsertKey = 397;
constexpr int kTextInsertDelay = 398;
constexpr int kTextMoveUp = 400;
constexpr int kTextMoveDown = 401;
constexpr int kTextMoveTop = 402;
constexpr int kTextMoveBottom = 403;
constexpr int kTextDeleteAll = 404;
constexpr int kTextImportLibrary = 410;
constexpr int kTextExportLibrary = 411;
constexpr int kTextLeftClick = 415;
constexpr int kTextMiddleClick = 416;
constexpr int kTextRightClick = 417;
constexpr int kTextLeftButton = 106;
constexpr int kTextRightButton = 107;
constexpr int kTextMiddleButton = 108;
constexpr int kTextForwardButton = 109;
constexpr int kTextBackButton = 110;
constexpr int kTextOnlyThisProgram = 740;
constexpr int kTextRecordingNow = 741;

// Record types.
constexpr int kTypeDelay = 1;
constexpr int kTypeKeyDown = 2;
constexpr int kTypeKeyUp = 3;
constexpr int kTypeMouseDown = 4;
// These values are the type of each event list row and of each stored MacroRecord, since
// StoreRecordList copies the row type unchanged. ApplyTypeNames gives each of them a name for the
// type column.
constexpr int kTypeMouseUp = 5;
// An assignment's macro_type when a macro is bound.
constexpr int kAssignedMacro = 4;

// Record texts.
constexpr const char* kDownFormat = "↓  %s";
constexpr const char* kUpFormat = "↑  %s";
constexpr const char* kDelayFormat = "%d ms";
// The editor rebuilds key and mouse rows from these prefixes plus a name, so the text matches what
// kDownFormat and kUpFormat give during recording.
constexpr const char* kArrowDown = "↓  ";
constexpr const char* kArrowUp = "↑  ";

// Settings of a new macro and of the edits.
constexpr int kPlayModeTimes = 0;
constexpr int kPlayModeHeld = 1;
constexpr int kPlayModeToggle = 2;
constexpr const char* kDefaultFixedDelay = "10";
constexpr const char* kDefaultRepeatCount = "1";
// Upper bound of the repeat count for device types below kFirstLimitedModel. OnRepeatCountDone
// picks between this and kMaxRepeat.
constexpr int kMaxRepeatOldModels = 999;
constexpr int kMaxRepeat = 255;
constexpr int kFirstLimitedModel = 201;
// Delay in ms of each delay row added by the Insert menu. A lone delay gets one; a click or key
// press gets two, one after the down row and one after the up row.
constexpr int kInsertedDelay = 10;
// Maximum length of the delay edits, both the fixed delay edit and the value edit when it shows a
// delay.
constexpr int kDelayDigits = 5;
constexpr int kKeyNameLength = 10;

// Group names shared by the radio buttons of one set: the three delay choices use the first, the
// three playback choices the second.
constexpr const char* kDelayGroup = "IDC_MACRO_STC_DELAYSET";
constexpr const char* kPlayGroup = "IDC_MACRO_RADIO_LOOP1";
constexpr const char* kRecordIcon = "icon/icon_rec.png";
constexpr const char* kStopIcon = "icon/icon_stop_rec.png";

// Mouse buttons: the mouse button box's data, the name in the records and the code.
struct MouseButton {
    int data;
    int text_id;
    const char* name;
    int code;
};
// OnMouseButtonChosen looks rows up by data. The table order is the box order, so box index 0 is
// the left button. InsertEvents writes the same names and codes for LB, MB and RB directly.
constexpr MouseButton kMouseButtons[] = {
    {1, kTextLeftButton, "LB", 1},          {3, kTextRightButton, "RB", 2},      {2, kTextMiddleButton, "MB", 4},
    {5, kTextForwardButton, "Forward", 16}, {6, kTextBackButton, "Backward", 8},
};

// The controls of the event editor's row.
constexpr int kEditRowIds[] = {MacroPage::kEditRow, MacroPage::kKindLabel,   MacroPage::kKind,   MacroPage::kValueLabel,
                               MacroPage::kValue,   MacroPage::kMouseButton, MacroPage::kMoveUp, MacroPage::kMoveDown};

// Menu geometry.
constexpr int kMacroMenuWidth = 150;
constexpr int kInsertMenuWidth = 170;
// The insert menu opens this many pixels above the top edge of the Insert button.
constexpr int kInsertMenuRise = 140;
constexpr int kMoveMenuWidth = 120;

// Layout (design coordinates of the 1300 x 788 window).
constexpr int kListLeft = 240;
constexpr int kListRight = 470;
constexpr int kEventsLeft = 494;
constexpr int kEventsRight = 874;
constexpr int kSettingsLeft = 900;
constexpr int kSettingsRight = 1280;
constexpr int kTop = 124;
// Area of the page background picture, created before all other controls of the page.
constexpr Rect kPageRect{220, 112, 1300, 740};

// Text of every delay row, for example 250 gives "250 ms". The editor calls it again after
// changing a delay so the row text follows the value.
std::string DelayText(int ms) { return text::Format(kDelayFormat, ms); }

}  // namespace

// The recorder takes the tick source and uses it for its time stamps and for the delays it
// measures between inputs.
MacroPage::MacroPage(PageHost& host, MacroRecorder::TickSource ticks) : m_host(host), m_recorder(std::move(ticks)) {}

MacroPage::~MacroPage() = default;

// Each accessor looks up its control by id in the host window on every call. ApplyTypeNames and
// similar helpers check for null, but most editor methods use the pointer directly and so need
// CreateControls to have run first.
dui::MacroList* MacroPage::MacroList() const { return m_host.Window().GetControl<dui::MacroList>(kMacroList); }
dui::CRecordList* MacroPage::EventList() const { return m_host.Window().GetControl<dui::CRecordList>(kEventList); }
dui::MEdit* MacroPage::Edit(int id) const { return m_host.Window().GetControl<dui::MEdit>(id); }
dui::MControl* MacroPage::Control(int id) const { return m_host.Window().GetControl(id); }

// ---- Controls ----

void MacroPage::CreateControls(dui::MControl* layout) {
    // The page background comes first, then the four sections left to right, each positioned in
    // design coordinates.
    m_host.Window().Create<dui::MPicture>(0, kPageRect, "img_page_bkg.png", 0, 0, layout);
    CreateLibraryControls(layout);
    CreateEventControls(layout);
    CreateEditRow(layout);
    CreateSettingsControls(layout);
    // These two run last because they look up the event list and the status line made just above.
    // Earlier, both lookups would return null and the calls would do nothing.
    ApplyTypeNames();
    ShowCaptureNote();
}

void MacroPage::CreateLibraryControls(dui::MControl* layout) {
    dui::MDialog& w = m_host.Window();
    CreatePageLabel(m_host, layout, kTitle, {kListLeft, kTop, kListRight, kTop + 30}, kTextMacros, 16, true);
    CreatePageLabel(m_host, layout, kListTitle, {kListLeft, kTop + 36, kListRight, kTop + 60}, kTextMacroList, 12,
                    false);
    // The list starts empty; FillMacroListsLocked fills it later. Its "more" image raises
    // MacroList::kEventMore, which OnPageMessage turns into the import/export menu.
    auto* list =
        w.Create<dui::MacroList>(kMacroList, {kListLeft, kTop + 66, kListRight, 616}, "btn_more.png", 0, 0, layout);
    NameForScreenReader(m_host, list, kTextMacroList);
    // Each button also keeps its text id next to the shown text. CreateEventControls has the same
    // helper.
    auto button = [&](int id, Rect rect, int text_id) {
        auto* made = w.Create<dui::MButton>(id, rect, m_host.LanguageText(text_id), 0, 0, layout);
        made->SetTextId(text_id);
        return made;
    };
    button(kNewMacro, {kListLeft, 628, kListLeft + 132, 664}, kTextNewMacro);
    button(kDeleteMacro, {kListLeft + 140, 628, kListRight, 664}, kTextDelete);
}

void MacroPage::CreateEventControls(dui::MControl* layout) {
    dui::MDialog& w = m_host.Window();
    // kEventsBackground is also among the controls that ShowRecordingState disables during a
    // recording.
    w.Create<dui::MPicture>(kEventsBackground, {kEventsLeft - 8, kTop - 4, kEventsRight + 8, 672}, "img_area2.png", 0,
                            0, layout);
    CreatePageLabel(m_host, layout, kEventsTitle, {kEventsLeft, kTop, kEventsRight, kTop + 30}, kTextEvents, 16, true);
    CreatePageLabel(m_host, layout, kNumberHeading, {kEventsLeft + 8, kTop + 36, kEventsLeft + 56, kTop + 60},
                    kTextNumber, 12, false);
    CreatePageLabel(m_host, layout, kEventHeading, {kEventsLeft + 59, kTop + 36, kEventsRight - 100, kTop + 60},
                    kTextEvent, 12, false);
    CreatePageLabel(m_host, layout, kTypeHeading, {kEventsRight - 92, kTop + 36, kEventsRight, kTop + 60}, kTextType,
                    12, false);
    // The row order of this list is the event order of the macro: StoreRecordList numbers records
    // by row position.
    auto* events =
        w.Create<dui::CRecordList>(kEventList, {kEventsLeft, kTop + 66, kEventsRight, 520}, {}, 0, 0, layout);
    NameForScreenReader(m_host, events, kTextEvents);
    auto button = [&](int id, Rect rect, int text_id) {
        auto* made = w.Create<dui::MButton>(id, rect, m_host.LanguageText(text_id), 0, 0, layout);
        made->SetTextId(text_id);
        return made;
    };
    button(kInsert, {kEventsLeft, 628, kEventsLeft + 110, 664}, kTextInsert);
    button(kDeleteEvent, {kEventsLeft + 118, 628, kEventsLeft + 248, 664}, kTextDeleteEvent);
    button(kDeleteAll, {kEventsLeft + 256, 628, kEventsRight, 664}, kTextDeleteAll);
}

void MacroPage::CreateEditRow(dui::MControl* layout) {
    dui::MDialog& w = m_host.Window();
    // The edit row sits under the event list and above the buttons at 628. It is 88 high, with two
    // lines of 32 at offsets 8 and 48.
    constexpr int kRowTop = 528;
    w.Create<dui::MPicture>(kEditRow, {kEventsLeft, kRowTop, kEventsRight, kRowTop + 88}, "img_area2.png", 0, 0,
                            layout);
    CreatePageLabel(m_host, layout, kKindLabel, {kEventsLeft + 12, kRowTop + 8, kEventsLeft + 110, kRowTop + 40},
                    kTextKindLabel, 12, false);
    auto* kind = w.Create<dui::MComboBox>(kKind, {kEventsLeft + 114, kRowTop + 8, kEventsLeft + 264, kRowTop + 40}, {},
                                          0, 0, layout);
    NameForScreenReader(m_host, kind, kTextKindLabel);
    CreatePageLabel(m_host, layout, kValueLabel, {kEventsLeft + 12, kRowTop + 48, kEventsLeft + 110, kRowTop + 80},
                    kTextValueLabel, 12, false);
    // The value edit and the mouse button box share this rectangle. ShowEditRow and OnKindChosen
    // always show at most one of the two.
    const Rect value_rect{kEventsLeft + 114, kRowTop + 48, kEventsLeft + 264, kRowTop + 80};
    auto* value = w.Create<dui::MEdit>(kValue, value_rect, {}, 0, 0, layout);
    NameForScreenReader(m_host, value, kTextValueLabel);
    auto* mouse = w.Create<dui::MComboBox>(kMouseButton, value_rect, {}, 0, 0, layout);
    NameForScreenReader(m_host, mouse, kTextMouse);
    for (const MouseButton& button : kMouseButtons) {
        mouse->AddItem(m_host.LanguageText(button.text_id), button.data, button.text_id);
    }
    // The first table entry, the left button, is preselected.
    mouse->SetCurSel(0);
    auto* up = w.Create<dui::CImageButton>(kMoveUp, {kEventsRight - 92, kRowTop + 26, kEventsRight - 56, kRowTop + 62},
                                           "img_recorditem_up.png", 0, 0, layout);
    // NameForScreenReader returns the control it named, so the tooltip id can be set in the same
    // statement.
    NameForScreenReader(m_host, up, kTextMoveUp)->SetTooltipId(kTextMoveUp);
    up->SetTooltip(m_host.LanguageText(kTextMoveUp));
    auto* down =
        w.Create<dui::CImageButton>(kMoveDown, {kEventsRight - 48, kRowTop + 26, kEventsRight - 12, kRowTop + 62},
                                    "img_recorditem_down.png", 0, 0, layout);
    NameForScreenReader(m_host, down, kTextMoveDown)->SetTooltipId(kTextMoveDown);
    down->SetTooltip(m_host.LanguageText(kTextMoveDown));
    // The whole row stays hidden until a row of the event list is clicked (ShowEditRow).
    for (int id : kEditRowIds) Control(id)->SetVisible(false);
}

void MacroPage::CreateSettingsControls(dui::MControl* layout) {
    dui::MDialog& w = m_host.Window();
    const int l = kSettingsLeft;
    const int r = kSettingsRight;
    w.Create<dui::MPicture>(kSettingsBackground, {l - 8, kTop - 4, r + 8, 672}, "img_area2.png", 0, 0, layout);
    auto* record = w.Create<dui::CIconButton>(kRecord, {l, kTop, l + 200, kTop + 44}, m_host.LanguageText(kTextRecord),
                                              0, 0, layout);
    record->SetTextId(kTextRecord);
    record->SetIcon(kRecordIcon);
    // Created with text id 0, so it starts empty. ShowCaptureNote fills it right after creation
    // and on each recording change.
    auto* status = CreatePageLabel(m_host, layout, kStatusLine, {l, kTop + 50, r, kTop + 96}, 0, 12, false);
    status->SetAlignment(dui::kAlignLeft | dui::kAlignVCenter | dui::kAlignWordBreak);

    CreatePageLabel(m_host, layout, kDelayTitle, {l, kTop + 110, r, kTop + 138}, kTextDelays, 14, true);
    auto radio = [&](int id, Rect rect, int text_id, const char* group) {
        auto* made = w.Create<dui::CRadioButton>(id, rect, m_host.LanguageText(text_id), 0, 0, layout);
        made->SetTextId(text_id);
        made->SetGroupName(group);
        return made;
    };
    radio(kDelayNone, {l, kTop + 146, r, kTop + 176}, kTextDelayNone, kDelayGroup);
    // A recorded delay is the default choice. LoadMacro replaces it with the stored choice of each
    // macro.
    radio(kDelayRecorded, {l, kTop + 182, r, kTop + 212}, kTextDelayRecorded, kDelayGroup)->SetCheck(true);
    radio(kDelayFixed, {l, kTop + 218, l + 200, kTop + 248}, kTextDelayFixed, kDelayGroup);
    auto* fixed =
        w.Create<dui::MEdit>(kFixedDelay, {l + 208, kTop + 218, l + 290, kTop + 248}, kDefaultFixedDelay, 0, 0, layout);
    fixed->SetNumberOnly(true);
    fixed->SetMaxLength(kDelayDigits);
    // Enabled only while "fixed" is the chosen delay, by LoadMacro, OnDelayChoice and
    // ShowRecordingState.
    fixed->SetEnabled(false);
    NameForScreenReader(m_host, fixed, kTextDelayFixed);
    CreatePageLabel(m_host, layout, kDelayUnit, {l + 296, kTop + 218, l + 330, kTop + 248}, 0, 12, false)
        ->SetTitle("ms");

    CreatePageLabel(m_host, layout, kPlayTitle, {l, kTop + 272, r, kTop + 300}, kTextPlayback, 14, true);
    radio(kPlayHeld, {l, kTop + 308, r, kTop + 338}, kTextPlayHeld, kPlayGroup);
    radio(kPlayToggle, {l, kTop + 344, r, kTop + 374}, kTextPlayToggle, kPlayGroup);
    // Repeat count is the default playback mode, with the count edit starting at
    // kDefaultRepeatCount.
    radio(kPlayCount, {l, kTop + 380, l + 270, kTop + 410}, kTextPlayCount, kPlayGroup)->SetCheck(true);
    auto* count = w.Create<dui::MEdit>(kRepeatCount, {l + 278, kTop + 380, l + 350, kTop + 410}, kDefaultRepeatCount, 0,
                                       0, layout);
    count->SetNumberOnly(true);
    // Three digits hold both bounds, 999 for older device types and 255 for the others.
    count->SetMaxLength(3);
    NameForScreenReader(m_host, count, kTextPlayCount);
}

// Both key types share the "Key" name and both mouse types share the "Mouse" name, so the type
// column does not tell down from up. The arrow in the row text does that. Called on creation and
// again from ApplyTexts when the language changes.
void MacroPage::ApplyTypeNames() {
    dui::CRecordList* list = EventList();
    if (list == nullptr) return;
    list->SetTypeName(kTypeDelay, m_host.LanguageText(kTextDelay));
    for (int type : {kTypeKeyDown, kTypeKeyUp}) list->SetTypeName(type, m_host.LanguageText(kTextKey));
    for (int type : {kTypeMouseDown, kTypeMouseUp}) list->SetTypeName(type, m_host.LanguageText(kTextMouse));
}

// One note at a time, by priority: the recording note while recording, else the warning that key
// capture sees only this program, else nothing. Text id 0 clears both the id and the title.
void MacroPage::ShowCaptureNote() {
    auto* status = m_host.Window().GetControl<dui::MText>(kStatusLine);
    if (status == nullptr) return;
    int text_id = 0;
    if (IsRecording()) {
        text_id = kTextRecordingNow;
    } else if (!m_host.KeyCaptureSeesOtherPrograms()) {
        text_id = kTextOnlyThisProgram;
    }
    status->SetTextId(text_id);
    status->SetTitle(text_id ? m_host.LanguageText(text_id) : std::string());
    status->SetTextColor(IsRecording() ? 0xFFE5484Du : 0);
}

// Rows are renamed in place by matching item data to each entry's macro_id rather than refilled,
// so the list keeps its selection and the event list is left untouched. The button page's macro
// box is not renamed here.
void MacroPage::ApplyTexts() {
    ApplyTypeNames();
    std::lock_guard lock(m_record_mutex);
    // Display names follow the language; the selection and the events stay.
    if (dui::MacroList* list = MacroList()) {
        const std::vector<MacroLibraryEntry> entries = MacroLibraryEntries(
            m_host.Store(), m_host.LanguageText(kTextCustomWord), m_host.LanguageText(kTextCopyWord));
        for (int i = 0; i < list->GetItemCount(); ++i) {
            const intptr_t id = list->GetItemData(i);
            for (const MacroLibraryEntry& entry : entries) {
                if (entry.macro_id == id) list->SetItemText(i, entry.name);
            }
        }
    }
}

// ---- Notifications ----

int MacroPage::OnPageMessage(int id, int event, intptr_t param) {
    (void)param;
    // This first switch covers controls that react to more than a click. An unhandled event
    // returns 0, so the caller may still treat it.
    switch (id) {
        case kMacroList:
            if (event == dui::kEventClick) {
                LoadMacro(SelectedMacro());
                return 1;
            }
            if (event == dui::MacroList::kEventMore) {
                ShowMacroMenu();
                return 1;
            }
            // Losing focus ends the in-place rename of a row, so the typed name is taken then.
            if (event == dui::kEventKillFocus) {
                RenameMacro();
                return 1;
            }
            return 0;
        case kEventList:
            if (event == dui::kEventClick) {
                ShowEditRow();
                return 1;
            }
            // A secondary click on the events opens the move menu for the selected row.
            if (event == dui::kEventSecondary) {
                OpenMoveMenu();
                return 1;
            }
            if (event == dui::CRecordList::kEventDropped) {
                // The dragged row is the selected one now, in its new place.
                ShowEditRow();
                StoreRecordList();
                return 1;
            }
            return 0;
        case kFixedDelay:
            // The fixed delay and the repeat count are checked and stored only when their edit
            // loses focus, not on each keystroke.
            if (event != dui::kEventKillFocus) return 0;
            OnFixedDelayDone();
            return 1;
        case kRepeatCount:
            if (event != dui::kEventKillFocus) return 0;
            OnRepeatCountDone();
            return 1;
        case kValue:
            if (event == dui::kEventSetFocus) {
                OnValueFocus();
                return 1;
            }
            if (event == dui::kEventKillFocus) {
                OnValueDone();
                return 1;
            }
            return 0;
        default: break;
    }
    // All the other controls react only to clicks.
    if (event != dui::kEventClick) return 0;
    switch (id) {
        case kNewMacro: NewMacro(); return 1;
        case kDeleteMacro: DeleteMacro(); return 1;
        case kRecord: ToggleRecording(); return 1;
        case kDelayNone:
        case kDelayRecorded:
        case kDelayFixed: OnDelayChoice(id); return 1;
        case kPlayHeld:
        case kPlayToggle:
        case kPlayCount: OnPlayChoice(id); return 1;
        case kInsert: OpenInsertMenu(); return 1;
        case kDeleteEvent: DeleteEvent(); return 1;
        case kDeleteAll: DeleteAllEvents(); return 1;
        case kKind: OnKindChosen(); return 1;
        case kMouseButton: OnMouseButtonChosen(); return 1;
        case kMoveUp: Move(kMoveUpOne); return 1;
        case kMoveDown: Move(kMoveDownOne); return 1;
        default: return 0;
    }
}

// The three popup menus post these messages with the chosen command in wparam (see the Popup
// calls). result is always 0.
bool MacroPage::OnWindowMessage(unsigned msg, std::uintptr_t wparam, intptr_t /*lparam*/, intptr_t& result) {
    result = 0;
    switch (msg) {
        case kMsgMacroMenu: RunMacroMenuCommand(static_cast<unsigned>(wparam)); return true;
        case kMsgInsertMenu: InsertEvents(static_cast<unsigned>(wparam)); return true;
        case kMsgMoveMenu: Move(static_cast<unsigned>(wparam)); return true;
        default: return false;
    }
}

void MacroPage::Reload(SettingsScope scope) {
    // Other scopes do not touch macros, so the lists stay as they are.
    if (scope != SettingsScope::kAll && scope != SettingsScope::kMacros) return;
    std::lock_guard lock(m_record_mutex);
    // The page announced this change itself: its lists are right already.
    if (scope == SettingsScope::kMacros && m_own_change) return;
    // Filling the lists replaces the event list: a running recording is stored first.
    if (m_recorder.IsRecording()) StopRecordingLocked();
    // Rebuilds both lists from the store and loads the first macro. The current selection is not
    // kept.
    FillMacroListsLocked();
}

// ---- The library ----

void MacroPage::AnnounceLibraryChange() {
    // The flag is true only for the length of this call, so it suppresses only a Reload that
    // MacroLibraryChanged causes before returning.
    m_own_change = true;
    m_host.MacroLibraryChanged();
    m_own_change = false;
}

// A missing button counts as unchecked.
bool MacroPage::Checked(int radio) const {
    const auto* button = m_host.Window().GetControl<dui::CRadioButton>(radio);
    return button != nullptr && button->GetCheck();
}

// Row data holds the macro id. 0 stands for "no macro" when nothing is selected or the list is
// missing; NewMacro treats ids of 0 or less as a failed create.
int MacroPage::SelectedMacro() const {
    const dui::MacroList* list = MacroList();
    if (list == nullptr) return 0;
    const int index = list->GetCurSel();
    return index < 0 ? 0 : static_cast<int>(list->GetItemData(index));
}

// Locking wrapper for callers that do not hold m_record_mutex; Reload calls the Locked form
// directly because it already holds it.
void MacroPage::FillMacroLists() {
    std::lock_guard lock(m_record_mutex);
    FillMacroListsLocked();
}

void MacroPage::FillMacroListsLocked() {
    dui::MacroList* list = MacroList();
    dui::CRecordList* events = EventList();
    if (list == nullptr || events == nullptr) return;
    // The button page's macro box is refilled together with the list, in the same order.
    // DeleteMacro and RenameMacro rely on row i of the list and item i of the box being the same
    // macro.
    auto* box = m_host.Window().GetControl<dui::MComboBox>(kButtonPageMacroBox);
    if (box != nullptr) box->DelAllItems();
    list->DeleteAllItems();
    events->DeleteAllItems();
    const std::vector<MacroLibraryEntry> entries =
        MacroLibraryEntries(m_host.Store(), m_host.LanguageText(kTextCustomWord), m_host.LanguageText(kTextCopyWord));
    // With an empty library everything stays cleared and nothing is selected, so SelectedMacro
    // returns 0 and the macro commands that need a selection do nothing.
    if (entries.empty()) return;
    for (const MacroLibraryEntry& entry : entries) {
        list->AddItem(entry.name, entry.macro_id);
        if (box != nullptr) box->AddItem(entry.name, entry.macro_id);
    }
    // The first macro is selected and loaded, in both the list and the box.
    list->SetCurSel(0);
    if (box != nullptr) box->SetCurSel(0);
    LoadMacro(entries.front().macro_id);
}

void MacroPage::LoadMacro(int macro_id) {
    // The edit row belongs to a selected event, so it is hidden whenever another macro's events
    // are loaded.
    for (int id : kEditRowIds) Control(id)->SetVisible(false);
    dui::MEdit* fixed = Edit(kFixedDelay);
    dui::MEdit* count = Edit(kRepeatCount);
    // Both edits start disabled. The switches below enable only the one whose radio button the
    // stored settings choose.
    fixed->SetEnabled(false);
    count->SetEnabled(false);

    MacroData macro;
    m_host.Store().GetMacro(macro_id, macro);
    auto check = [this](int id) { m_host.Window().GetControl<dui::CRadioButton>(id)->SetCheck(true); };
    // A delay_type or play_type outside the listed cases leaves the radio buttons as they were.
    switch (macro.delay_type) {
        case MacroRecorder::kDelayNone: check(kDelayNone); break;
        case MacroRecorder::kDelayRecorded: check(kDelayRecorded); break;
        case MacroRecorder::kDelayFixed:
            check(kDelayFixed);
            fixed->SetText(text::Format("%d", macro.delay_time));
            fixed->SetEnabled(true);
            break;
        default: break;
    }
    switch (macro.play_type) {
        case kPlayModeHeld: check(kPlayHeld); break;
        case kPlayModeToggle: check(kPlayToggle); break;
        case kPlayModeTimes:
            check(kPlayCount);
            count->SetText(text::Format("%d", macro.play_times));
            count->SetEnabled(true);
            break;
        default: break;
    }

    dui::CRecordList* events = EventList();
    events->DeleteAllItems();
    std::vector<MacroRecord> records;
    m_host.Store().GetMacroRecords(macro_id, records);
    for (const MacroRecord& record : records) {
        // The stored delay_time becomes the row's time stamp, and StoreRecordList writes
        // time_stamp back as delay_time, so the value makes a round trip unchanged.
        events->InsertString(-1, {record.desc, record.type, record.value, static_cast<uint32_t>(record.delay_time)});
    }
}

void MacroPage::NewMacro() {
    dui::MacroList* list = MacroList();
    // The name counts the rows: with 3 macros listed, the new one is "<Custom> 4".
    const std::string name = text::Format("%s %d", m_host.LanguageText(kTextCustom), list->GetItemCount() + 1);
    const int id = m_host.Store().CreateMacro(name);
    // A failed create (id 0 or less) changes nothing on the page.
    if (id <= 0) return;
    // The box and the list both get the new entry at their end, keeping their orders equal.
    if (auto* box = m_host.Window().GetControl<dui::MComboBox>(kButtonPageMacroBox)) box->AddItem(name, id);
    // AddItem returns the new row's index, which then becomes the selection.
    list->SetCurSel(list->AddItem(name, id));
    LoadMacro(id);
    AnnounceLibraryChange();
}

void MacroPage::DeleteMacro() {
    dui::MacroList* list = MacroList();
    const int index = list->GetCurSel();
    if (index < 0) return;
    const int id = static_cast<int>(list->GetItemData(index));
    if (id <= 0) return;
    // The page is changed only after the store has removed the macro.
    if (!m_host.Store().RemoveMacro(id)) return;
    list->DeleteItem(index);
    // The row above takes the selection, for example deleting row 2 selects row 1. Deleting row 0
    // passes -1.
    list->SetCurSel(index - 1);
    if (auto* box = m_host.Window().GetControl<dui::MComboBox>(kButtonPageMacroBox)) {
        // The box has no single-item removal: rebuilt without the entry, selection as the list's.
        std::vector<dui::MComboBox::Item> items = box->GetItems();
        box->DelAllItems();
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            // Skipping position index removes the same macro from the box, since the box mirrors
            // the list's order.
            if (i != index) box->AddItem(items[i].text, items[i].data);
        }
        box->SetCurSel(index - 1);
    }
    EventList()->DeleteAllItems();
    AnnounceLibraryChange();
}

void MacroPage::RenameMacro() {
    dui::MacroList* list = MacroList();
    const int index = list->GetCurSel();
    if (index < 0) return;
    const int id = static_cast<int>(list->GetItemData(index));
    // The in-place editor's text, read when the list loses focus.
    const std::string name = list->GetEditText();
    if (name.empty()) {
        // An emptied name is refused: the entry shows the macro's name again.
        MacroData macro;
        if (m_host.Store().GetMacro(id, macro)) {
            // The restored text is the stored name as shown in the current language, the same form
            // ExportSingleMacro's first overload uses.
            list->ModifyItemString(index, LocaliseDefaultName(macro.name, m_host.LanguageText(kTextCustom),
                                                              m_host.LanguageText(kTextCopy)));
        }
        return;
    }
    list->ModifyItemString(index, name);
    if (auto* box = m_host.Window().GetControl<dui::MComboBox>(kButtonPageMacroBox)) box->SetItemText(index, name);

    ConfigStore& store = m_host.Store();
    const int profile = m_host.CurrentProfile();
    std::vector<KeyAssignment> assignments;
    // Keys of the current profile bound to this macro (macro_type kAssignedMacro and macro_value
    // equal to the id) show the new name. The name goes both into the button picture and into the
    // stored key description.
    store.GetKeyAssignments(profile, 0, assignments);
    auto* picture = m_host.Window().GetControl<dui::MouseKeyCtrl>(ButtonPage::kPicture);
    for (const KeyAssignment& assignment : assignments) {
        if (assignment.macro_type != kAssignedMacro || assignment.macro_value != id) continue;
        if (picture != nullptr) picture->SetItemKeyDesc(assignment.key_code, name);
        store.SetKeyDescription(profile, 0, assignment.key_code, name);
    }
    // The macro's own name is stored last, after the list, box and key descriptions already show
    // it.
    store.SetMacroName(id, name);
    AnnounceLibraryChange();
}

void MacroPage::OnDelayChoice(int id) {
    dui::MEdit* fixed = Edit(kFixedDelay);
    // Choosing "fixed" always resets the edit to kDefaultFixedDelay, so a value typed earlier is
    // replaced. The settings are stored right away.
    if (id == kDelayFixed) {
        fixed->SetText(kDefaultFixedDelay);
        fixed->SetEnabled(true);
    } else {
        fixed->SetEnabled(false);
    }
    StoreMacroSettings();
}

void MacroPage::OnPlayChoice(int id) {
    dui::MEdit* count = Edit(kRepeatCount);
    // As with the delay choice, picking the count mode resets the count to kDefaultRepeatCount
    // before storing.
    if (id == kPlayCount) {
        count->SetText(kDefaultRepeatCount);
        count->SetEnabled(true);
    } else {
        count->SetEnabled(false);
    }
    StoreMacroSettings();
}

namespace {

// Reads an edit as a number held within [low, high]; writes it back when it changed.
int ClampEdit(dui::MEdit& edit, int low, int high) {
    // For example, a count typed as "0" with range [1, 999] becomes 1, and "1" is written back
    // into the edit. Text that already shows the clamped value is not rewritten.
    const std::string typed = edit.GetEditText();
    const int value = std::clamp(text::ToInt(typed), low, high);
    const std::string shown = text::Format("%d", value);
    if (shown != typed) edit.SetText(shown);
    return value;
}

}  // namespace

void MacroPage::OnFixedDelayDone() {
    dui::MEdit* fixed = Edit(kFixedDelay);
    const std::string before = fixed->GetEditText();
    ClampEdit(*fixed, kMinDelay, kMaxDelay);
    // The tooltip shows the value only after clamping changed the text.
    if (fixed->GetEditText() != before) fixed->SetTooltip(fixed->GetEditText());
    StoreMacroSettings();
}

void MacroPage::OnRepeatCountDone() {
    // Device types below kFirstLimitedModel allow up to 999 repeats, the others up to 255. A typed
    // "300" becomes 255 on a newer device.
    const int high = m_host.DeviceType() < kFirstLimitedModel ? kMaxRepeatOldModels : kMaxRepeat;
    ClampEdit(*Edit(kRepeatCount), 1, high);
    StoreMacroSettings();
}

void MacroPage::StoreMacroSettings() {
    const int id = SelectedMacro();
    if (id == 0) return;
    MacroData macro;
    // Settings of a macro the store no longer returns are not written.
    if (!m_host.Store().GetMacro(id, macro)) return;
    auto read = [this](int edit_id, const char* fallback) {
        dui::MEdit* edit = Edit(edit_id);
        // An emptied edit is refilled with its default before reading, so the stored value and the
        // shown value agree.
        if (edit->GetEditText().empty()) edit->SetText(fallback);
        return text::ToInt(edit->GetEditText());
    };
    // Only the fixed mode stores a delay_time. The other two store 0, and the held and toggle
    // modes store 1 play. If no radio of a set is checked, that part of the stored macro stays as
    // it was.
    if (Checked(kDelayNone)) {
        macro.delay_type = MacroRecorder::kDelayNone;
        macro.delay_time = 0;
    } else if (Checked(kDelayRecorded)) {
        macro.delay_type = MacroRecorder::kDelayRecorded;
        macro.delay_time = 0;
    } else if (Checked(kDelayFixed)) {
        macro.delay_type = MacroRecorder::kDelayFixed;
        macro.delay_time = read(kFixedDelay, kDefaultFixedDelay);
    }
    if (Checked(kPlayHeld)) {
        macro.play_type = kPlayModeHeld;
        macro.play_times = 1;
    } else if (Checked(kPlayToggle)) {
        macro.play_type = kPlayModeToggle;
        macro.play_times = 1;
    } else if (Checked(kPlayCount)) {
        macro.play_type = kPlayModeTimes;
        macro.play_times = read(kRepeatCount, kDefaultRepeatCount);
    }
    m_host.Store().UpdateMacro(id, macro);
}

void MacroPage::StoreRecordList() {
    const int id = SelectedMacro();
    if (id == 0) return;
    ConfigStore& store = m_host.Store();
    // Every record of the macro is removed and the whole list is written again. Each edit, move,
    // insert or delete calls this, so the store always mirrors the list.
    store.DeleteMacroRecords(id);
    const std::vector<dui::RecordItem> items = EventList()->GetItems();
    // An empty list leaves the macro with no records.
    if (items.empty()) return;
    std::vector<MacroRecord> records;
    records.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        MacroRecord record;
        record.macro_id = id;
        record.type = items[i].type;
        // record_index is the row position, so the stored order is the list order.
        record.record_index = static_cast<int32_t>(i);
        record.value = items[i].value;
        record.delay_time = static_cast<int32_t>(items[i].time_stamp);
        record.desc = items[i].text;
        records.push_back(std::move(record));
    }
    store.AddMacroRecords(records);
}

void MacroPage::DeleteAllEvents() {
    EventList()->DeleteAllItems();
    StoreRecordList();
}

void MacroPage::ShowMacroMenu() {
    dui::MenuWnd menu;
    menu.AddItem(kMacroImport, m_host.LanguageText(kTextImport));
    // Import needs no selection. Export and both library commands are offered only when a macro is
    // selected.
    if (SelectedMacro() != 0) {
        menu.AddItem(kMacroExport, m_host.LanguageText(kTextExport));
        menu.AddItem(kLibraryImport, m_host.LanguageText(kTextImportLibrary));
        menu.AddItem(kLibraryExport, m_host.LanguageText(kTextExportLibrary));
    }
    // Beside the "more" button of the selected row.
    const Rect rect = MacroList()->GetRect();
    // The menu is placed by the "more" button of the selected row, 34 pixels lower per row, so row
    // 2 puts it 68 below row 0. Without a selection it uses row 0.
    const int row = std::max(0, MacroList()->GetCurSel());
    const dui::Point at = m_host.Window().ClientToScreen({rect.right - 28 + 2, rect.top + row * 34 + 24 + 2});
    menu.Popup(m_host.Window(), at, kMacroMenuWidth, kMsgMacroMenu);
}

void MacroPage::RunMacroMenuCommand(unsigned command) {
    const bool import = command == kMacroImport || command == kLibraryImport;
    // Commands other than the four menu items are ignored.
    if (!import && command != kMacroExport && command != kLibraryExport) return;
    const int selected = SelectedMacro();
    // Both exports need a selected macro.
    if (!import && selected == 0) return;
    dui::FileDialogRequest request;
    request.save = !import;
    request.filter = kMacroFileFilter;
    const int title = command == kMacroImport     ? kTextImport
                      : command == kMacroExport   ? kTextExport
                      : command == kLibraryImport ? kTextImportLibrary
                                                  : kTextExportLibrary;
    request.title = m_host.LanguageText(title);
    // The suggested file name is the shown name plus ".xml", for example "<Custom> 2.xml".
    if (command == kMacroExport) request.default_name = MacroList()->GetItemText(MacroList()->GetCurSel()) + ".xml";
    std::string path;
    // A cancelled dialog ends the command without a word.
    if (!m_host.ChooseFile(request, path)) return;

    ConfigStore& store = m_host.Store();
    MacroFileResult result;
    switch (command) {
        case kMacroImport: result = ImportSingleMacro(store, path); break;
        case kLibraryImport: result = ImportMacroLibrary(store, path); break;
        case kMacroExport:
            // The export uses the shown row text as the macro's name in the file.
            result = ExportSingleMacro(store, selected, MacroList()->GetItemText(MacroList()->GetCurSel()), path);
            break;
        // The only command left here is the library export.
        default: result = ExportMacroLibrary(store, path); break;
    }
    // Only imports fill macro_ids, and a partial import fills it with the macros added before the
    // failure, so those rows are added too. Rows are appended after the existing ones, so the box
    // stays in the same order as the list.
    if (!result.macro_ids.empty()) {
        // Imported macros join the end of the lists; the selection stays.
        auto* box = m_host.Window().GetControl<dui::MComboBox>(kButtonPageMacroBox);
        const std::string custom = m_host.LanguageText(kTextCustom);
        const std::string copy = m_host.LanguageText(kTextCopy);
        for (int id : result.macro_ids) {
            MacroData macro;
            if (!store.GetMacro(id, macro)) continue;
            const std::string name = LocaliseDefaultName(macro.name, custom, copy);
            MacroList()->AddItem(name, id);
            if (box != nullptr) box->AddItem(name, id);
        }
        AnnounceLibraryChange();
    }
    // A failure message has priority. Without one, the skipped-events text is a format that takes
    // the count.
    if (const int text_id = MacroFileMessageText(result); text_id != 0) {
        std::string message = m_host.LanguageText(text_id);
        if (text_id == kTextMacroFileSkippedEvents) message = text::Format(message, result.skipped_events);
        m_host.ShowMessage(message, m_host.LanguageText(kTextMacroFileCaption), PageHost::kMessageOk);
    }
}

// ---- The recorder ----

bool MacroPage::IsRecording() const {
    // Takes m_record_mutex so that reads from other threads see a consistent recorder state.
    std::lock_guard lock(m_record_mutex);
    return m_recorder.IsRecording();
}

void MacroPage::ToggleRecording() {
    // Recording needs a target: the recorded rows are stored under the selected macro.
    if (SelectedMacro() == 0) {
        m_host.ShowMessage(m_host.LanguageText(kTextNoMacro), m_host.LanguageText(kTextRecord), PageHost::kMessageOk);
        return;
    }
    std::lock_guard lock(m_record_mutex);
    if (m_recorder.IsRecording()) {
        StopRecordingLocked();
    } else {
        StartRecordingLocked();
    }
}

void MacroPage::StartRecordingLocked() {
    // Any editor key capture is stopped and m_value_capture cleared first, so that during the
    // recording keys go only to the recorder.
    m_host.StopKeyCapture();
    m_value_capture = false;
    int delay_mode = MacroRecorder::kDelayNone;
    int fixed_delay = 0;
    if (Checked(kDelayNone)) {
        delay_mode = MacroRecorder::kDelayNone;
    } else if (Checked(kDelayRecorded)) {
        delay_mode = MacroRecorder::kDelayRecorded;
    } else if (Checked(kDelayFixed)) {
        delay_mode = MacroRecorder::kDelayFixed;
        dui::MEdit* fixed = Edit(kFixedDelay);
        // As in StoreMacroSettings, an empty fixed delay edit gets its default before it is read.
        if (fixed->GetEditText().empty()) fixed->SetText(kDefaultFixedDelay);
        fixed_delay = text::ToInt(fixed->GetEditText());
    }
    m_recorder.Start(delay_mode, fixed_delay);
    // Capture starts only after the recorder has its delay mode, so the first key already finds a
    // running recorder.
    m_host.StartKeyCapture(*this, kCaptureRecording);
    ShowRecordingState(true);
}

void MacroPage::StopRecordingLocked() {
    // Capture stops before the last delay is read, so no key can be added after it.
    m_host.StopKeyCapture();
    dui::CRecordList* events = EventList();
    // The recorder can give a trailing delay, measured up to the stop. A value of 0 adds no row.
    const uint32_t delay = m_recorder.DelayAtStop(events->GetEventCount());
    if (delay != 0) {
        AppendRecord(
            {DelayText(static_cast<int>(delay)), kTypeDelay, static_cast<int>(delay), m_recorder.NextTimeStamp()});
    }
    m_recorder.Stop();
    // The recorded rows reach the store only here, once the recording ends.
    StoreRecordList();
    ShowRecordingState(false);
}

// While recording, every control listed here is disabled and page switching is blocked, so the
// event list and the selected macro cannot change under the recorder. The record button stays
// enabled to stop it.
void MacroPage::ShowRecordingState(bool recording) {
    auto* record = m_host.Window().GetControl<dui::CIconButton>(kRecord);
    const int caption = recording ? kTextStop : kTextRecord;
    record->SetTextId(caption);
    record->SetTitle(m_host.LanguageText(caption));
    record->SetIcon(recording ? kStopIcon : kRecordIcon);
    EventList()->SetRecording(recording);
    const bool enabled = !recording;
    m_host.SetPageSwitchingEnabled(enabled);
    for (int id :
         {kMacroList, kNewMacro,   kDeleteMacro,   kEventList,   kInsert,   kDeleteEvent, kDeleteAll, kEventsBackground,
          kEditRow,   kDelayNone,  kDelayRecorded, kDelayFixed,  kPlayHeld, kPlayToggle,  kPlayCount, kKindLabel,
          kKind,      kValueLabel, kValue,         kMouseButton, kMoveUp,   kMoveDown}) {
        Control(id)->SetEnabled(enabled);
    }
    // The two edits come back only where their radio button is chosen.
    Control(kFixedDelay)->SetEnabled(enabled && Checked(kDelayFixed));
    Control(kRepeatCount)->SetEnabled(enabled && Checked(kPlayCount));
    ShowCaptureNote();
}

void MacroPage::AppendRecord(const dui::RecordItem& item) {
    dui::CRecordList* events = EventList();
    // Index -1 appends the row at the end.
    events->InsertString(-1, item);
    // Keeps the newest record in view.
    events->SetSelectItem(-1);
}

bool MacroPage::OnCapturedKey(int capture_mode, const CapturedKey& key) {
    // A key without a name is not taken, in either mode.
    if (key.name.empty()) return false;
    // Editor keys go first to an open key dialog. Otherwise they are taken only while the value
    // edit waits for a key; they are held in m_captured and written to the rows later, by
    // OnValueDone.
    if (capture_mode == kCaptureEditorKey) {
        if (m_open_dialog != nullptr) return m_open_dialog->TakeKey(key);
        if (!m_value_capture) return false;
        m_captured = key;
        Edit(kValue)->SetText(key.name);
        return true;
    }
    if (capture_mode != kCaptureRecording) return false;

    bool limit_reached = false;
    {
        std::lock_guard lock(m_record_mutex);
        if (!m_recorder.IsRecording()) return false;
        dui::CRecordList* events = EventList();
        const int limit = MacroRecorder::kEventLimit;
        // The delay since the previous input, if any, goes in as its own row before the key row,
        // so every key row is preceded by its waiting time.
        const uint32_t delay = m_recorder.DelayBeforeInput(events->GetEventCount());
        if (delay != 0) {
            AppendRecord(
                {DelayText(static_cast<int>(delay)), kTypeDelay, static_cast<int>(delay), m_recorder.NextTimeStamp()});
        }
        // A list that is full already takes no more events: the input is dropped.
        if (events->GetEventCount() >= limit) {
            StopRecordingLocked();
            limit_reached = true;
        } else {
            // A press gives a down row and a release an up row, both with the key code as value,
            // for example "↓  A" followed later by "↑  A".
            const bool down = key.direction == CapturedKey::kPressed;
            AppendRecord({text::Format(down ? kDownFormat : kUpFormat, key.name), down ? kTypeKeyDown : kTypeKeyUp,
                          static_cast<int>(key.code), m_recorder.NextTimeStamp()});
            // The row that reaches the limit is kept, and the recording stops at once, storing the
            // rows.
            if (events->GetEventCount() >= limit) {
                StopRecordingLocked();
                limit_reached = true;
            }
        }
    }
    // Shown without the lock, so a stop from the worker never waits for the dialog.
    if (limit_reached) {
        m_host.ShowMessage(m_host.LanguageText(kTextLimit), m_host.LanguageText(kTextEvents), PageHost::kMessageOk);
    }
    return true;
}

// A running recording is stopped and stored when popups close, so it never outlives the page's
// view.
void MacroPage::ClosePopups() {
    std::lock_guard lock(m_record_mutex);
    if (m_recorder.IsRecording()) StopRecordingLocked();
}

// The same stop happens when the link is lost, so the rows already recorded are kept.
void MacroPage::OnLinkLost() {
    std::lock_guard lock(m_record_mutex);
    if (m_recorder.IsRecording()) StopRecordingLocked();
}

// ---- The editor ----

int MacroPage::CurrentKind() const {
    auto* kind = m_host.Window().GetControl<dui::MComboBox>(kKind);
    // The kind box's item data is one of the kKind values; 0 stands for a missing box.
    return kind == nullptr ? 0 : static_cast<int>(kind->GetCurData());
}

void MacroPage::ShowEditRow() {
    dui::CRecordList* events = EventList();
    const int index = events->GetSelectItem();
    dui::RecordItem item;
    // Nothing is shown for a click that left no row selected.
    if (index < 0 || !events->GetRecordInfo(index, item)) return;
    for (int id : {kEditRow, kKindLabel, kKind, kValueLabel, kValue, kMoveUp, kMoveDown}) {
        Control(id)->SetVisible(true);
    }
    Control(kMouseButton)->SetVisible(false);
    dui::MEdit* value = Edit(kValue);
    value->SetText("");
    auto* kind = m_host.Window().GetControl<dui::MComboBox>(kKind);
    // The kind box holds only the kind of the clicked row, so that row's type decides which value
    // control appears.
    kind->DelAllItems();
    switch (item.type) {
        case kTypeDelay:
            kind->AddItem(m_host.LanguageText(kTextDelay), kKindDelay, kTextDelay);
            // A delay is edited as a number of up to kDelayDigits digits.
            value->SetText(text::Format("%d", item.value));
            value->SetReadOnly(false);
            value->SetNumberOnly(true);
            value->SetMaxLength(kDelayDigits);
            value->SetHint("");
            value->SetHintId(0);
            break;
        case kTypeKeyDown:
        case kTypeKeyUp:
            kind->AddItem(m_host.LanguageText(kTextKey), kKindKey, kTextKey);
            // Without the arrow and its first blank.
            value->SetText(text::Mid(item.text, 2));
            // A key name is never typed: the edit is read-only and receives the captured key name
            // (OnValueFocus, OnCapturedKey).
            value->SetReadOnly(true);
            value->SetNumberOnly(false);
            value->SetMaxLength(kKeyNameLength);
            value->SetHintId(kTextPressKey);
            value->SetHint(m_host.LanguageText(kTextPressKey));
            break;
        case kTypeMouseDown:
        case kTypeMouseUp:
            kind->AddItem(m_host.LanguageText(kTextMouse), kKindMouse, kTextMouse);
            // For mouse rows the button box takes the edit's place.
            value->SetVisible(false);
            Control(kMouseButton)->SetVisible(true);
            break;
        default: break;
    }
    kind->SetCurSel(0);
}

void MacroPage::OnKindChosen() {
    // The value controls are reset to match the chosen kind. A delay starts at kDefaultFixedDelay;
    // a key starts empty and waits for capture.
    Control(kMouseButton)->SetVisible(false);
    dui::MEdit* value = Edit(kValue);
    value->SetVisible(true);
    value->SetText("");
    switch (CurrentKind()) {
        case kKindDelay:
            value->SetReadOnly(false);
            value->SetMaxLength(kDelayDigits);
            value->SetNumberOnly(true);
            value->SetText(kDefaultFixedDelay);
            break;
        case kKindKey:
            value->SetMaxLength(kKeyNameLength);
            value->SetNumberOnly(false);
            value->SetReadOnly(true);
            value->SetHintId(kTextPressKey);
            value->SetHint(m_host.LanguageText(kTextPressKey));
            break;
        case kKindMouse:
            value->SetVisible(false);
            Control(kMouseButton)->SetVisible(true);
            break;
        default: break;
    }
}

void MacroPage::OnValueFocus() {
    if (CurrentKind() != kKindKey) return;
    // Any earlier captured key is dropped, so only a key pressed during this focus counts.
    m_captured = {};
    Edit(kValue)->SetText("");
    m_value_capture = true;
    m_host.StartKeyCapture(*this, kCaptureEditorKey);
}

void MacroPage::OnValueDone() {
    dui::CRecordList* events = EventList();
    dui::MEdit* value = Edit(kValue);
    const int selected = events->GetSelectItem();
    // For keys, capture ends with the focus, and std::exchange both reads and clears m_captured.
    // Without a captured key or a selected row nothing changes.
    if (CurrentKind() == kKindKey) {
        if (m_value_capture) {
            m_value_capture = false;
            m_host.StopKeyCapture();
        }
        const CapturedKey key = std::exchange(m_captured, {});
        if (key.code == 0 || key.name.empty() || selected < 0) return;
        // The rows are found by time stamp, not by index. InsertEvents gives the down and up rows
        // of one press the same stamp t and the delays t+1 and t+2, so both key rows change
        // together and the delays stay.
        const uint32_t stamp = events->GetRecrodTimeStamp(selected);
        const int code = static_cast<int>(key.code);
        events->SetRecordInfo(stamp, kTypeKeyDown, std::string(kArrowDown) + key.name, code);
        events->SetRecordInfo(stamp, kTypeKeyUp, std::string(kArrowUp) + key.name, code);
        StoreRecordList();
        return;
    }
    if (CurrentKind() != kKindDelay) return;
    // A delay is clamped to [kMinDelay, kMaxDelay], and the selected row gets both the value and
    // its text.
    const int ms = ClampEdit(*value, kMinDelay, kMaxDelay);
    dui::RecordItem item;
    if (selected < 0 || !events->GetRecordInfo(selected, item)) return;
    item.text = DelayText(ms);
    item.value = ms;
    events->SetRecordInfo(selected, item);
    StoreRecordList();
}

void MacroPage::OnMouseButtonChosen() {
    auto* box = m_host.Window().GetControl<dui::MComboBox>(kMouseButton);
    const intptr_t data = box->GetCurData();
    std::string name;
    // With no table entry matching the box data, name stays empty and code stays 1.
    int code = 1;
    for (const MouseButton& button : kMouseButtons) {
        // For example, choosing the back button (data 6) rewrites the pair as "↓  Backward" and "↑
        // Backward" with code 8.
        if (button.data == data) {
            name = button.name;
            code = button.code;
        }
    }
    dui::CRecordList* events = EventList();
    const int selected = events->GetSelectItem();
    if (selected < 0) return;
    // As for keys, both rows sharing the selected row's stamp, down and up, get the new button.
    const uint32_t stamp = events->GetRecrodTimeStamp(selected);
    events->SetRecordInfo(stamp, kTypeMouseDown, std::string(kArrowDown) + name, code);
    events->SetRecordInfo(stamp, kTypeMouseUp, std::string(kArrowUp) + name, code);
    StoreRecordList();
}

void MacroPage::DeleteEvent() {
    dui::CRecordList* events = EventList();
    const int selected = events->GetSelectItem();
    if (selected < 0) return;
    // Only the selected row goes; the other row of a down/up pair stays in the list.
    events->DeleteItem(selected);
    StoreRecordList();
}

void MacroPage::Move(unsigned command) {
    dui::CRecordList* events = EventList();
    const int a = events->GetSelectItem();
    const int last = events->GetItemCount() - 1;
    switch (command) {
        case kMoveUpOne:
            // Moving the first row up, or the last row down, does nothing. A swap keeps the moved
            // row selected at its new index.
            if (a <= 0) return;
            events->SwapItems(a, a - 1);
            events->SetSelectItem(a - 1);
            break;
        case kMoveDownOne:
            if (a < 0 || a >= last) return;
            events->SwapItems(a, a + 1);
            events->SetSelectItem(a + 1);
            break;
        case kMoveToTop:
            if (a <= 0) return;
            events->MoveToTop(a);
            break;
        case kMoveToBottom:
            if (a < 0) return;
            events->MoveToBottom(a);
            break;
        // Delete-all also arrives through this command set and ends here without the redraw, since
        // DeleteAllEvents stores the empty list itself.
        case kMoveDeleteAll: DeleteAllEvents(); return;
        default: return;
    }
    events->Redraw();
    StoreRecordList();
}

void MacroPage::OpenInsertMenu() {
    // The limit counts all rows, delays included. At the limit, the menu is not opened.
    if (EventList()->GetItemCount() >= kInsertLimit) {
        m_host.ShowMessage(m_host.LanguageText(kTextLimit), m_host.LanguageText(kTextInsertCaption),
                           PageHost::kMessageOk);
        return;
    }
    dui::MenuWnd menu;
    menu.AddItem(kInsertLeftClick, m_host.LanguageText(kTextLeftClick));
    menu.AddItem(kInsertMiddleClick, m_host.LanguageText(kTextMiddleClick));
    menu.AddItem(kInsertRightClick, m_host.LanguageText(kTextRightClick));
    menu.AddItem(kInsertKey, m_host.LanguageText(kTextInsertKey));
    menu.AddItem(kInsertDelay, m_host.LanguageText(kTextInsertDelay));
    const Rect rect = Control(kInsert)->GetRect();
    menu.Popup(m_host.Window(), m_host.Window().ClientToScreen({rect.left, rect.top - kInsertMenuRise}),
               kInsertMenuWidth, kMsgInsertMenu);
}

void MacroPage::OpenMoveMenu() {
    dui::MenuWnd menu;
    // Each command with the words that say what it does.
    menu.AddItem(kMoveToTop, m_host.LanguageText(kTextMoveTop));
    menu.AddItem(kMoveUpOne, m_host.LanguageText(kTextMoveUp));
    menu.AddItem(kMoveDownOne, m_host.LanguageText(kTextMoveDown));
    menu.AddItem(kMoveToBottom, m_host.LanguageText(kTextMoveBottom));
    const Rect rect = EventList()->GetRect();
    // The menu opens near the top of the event list, 125 pixels left of its middle.
    const dui::Point at = m_host.Window().ClientToScreen({(rect.left + rect.right) / 2 - 125, rect.top + 2});
    menu.Popup(m_host.Window(), at, kMoveMenuWidth, kMsgMoveMenu);
}

bool MacroPage::RunKeyDialog(uint32_t& code, std::string& name) {
    // A preset m_key_dialog replaces the dialog entirely.
    if (m_key_dialog) return m_key_dialog(code, name);
    RecordEditDlg dialog(
        [this](int id) { return m_host.LanguageText(id); },
        {[this] { m_host.StartKeyCapture(*this, kCaptureEditorKey); }, [this] { m_host.StopKeyCapture(); }});
    // While the dialog runs, m_open_dialog makes OnCapturedKey hand editor keys to it. The dialog
    // starts and stops editor capture itself through the two callbacks. The pointer is cleared as
    // soon as Run returns, before the local dialog goes out of scope.
    m_open_dialog = &dialog;
    const bool confirmed = dialog.Run(&m_host.Window());
    m_open_dialog = nullptr;
    code = dialog.KeyCode();
    name = dialog.KeyName();
    return confirmed;
}

void MacroPage::InsertEvents(unsigned command) {
    dui::CRecordList* events = EventList();
    const uint32_t t = m_recorder.Now();
    // Insert position: a delay goes in at index m itself, while a press goes in after row m.
    const int m = events->GetSelectEvent();
    if (command == kInsertDelay) {
        events->InsertString(m, {DelayText(kInsertedDelay), kTypeDelay, kInsertedDelay, t});
        StoreRecordList();
        return;
    }
    std::string name;
    int code = 0;
    int down = kTypeMouseDown;
    int up = kTypeMouseUp;
    switch (command) {
        case kInsertKey: {
            uint32_t key_code = 0;
            // A cancelled dialog, or a key with code 0, inserts nothing.
            if (!RunKeyDialog(key_code, name) || key_code == 0) return;
            code = static_cast<int>(key_code);
            down = kTypeKeyDown;
            up = kTypeKeyUp;
            break;
        }
        case kInsertLeftClick:
            name = "LB";
            code = 1;
            break;
        case kInsertMiddleClick:
            name = "MB";
            code = 4;
            break;
        case kInsertRightClick:
            name = "RB";
            code = 2;
            break;
        default: return;
    }
    // A press is four rows: down, delay, up, delay, each delay of kInsertedDelay ms. Down and up
    // share stamp t so the editor changes them as a pair.
    const dui::RecordItem press[] = {
        {text::Format(kDownFormat, name), down, code, t},
        {DelayText(kInsertedDelay), kTypeDelay, kInsertedDelay, t + 1},
        {text::Format(kUpFormat, name), up, code, t},
        {DelayText(kInsertedDelay), kTypeDelay, kInsertedDelay, t + 2},
    };
    // With m = 3, the rows land at 4, 5, 6 and 7 in that order. With no selection, each row is
    // appended at the end, keeping the same order.
    for (int i = 0; i < 4; ++i) events->InsertString(m < 0 ? -1 : m + 1 + i, press[i]);
    StoreRecordList();
}

}  // namespace corvatt
