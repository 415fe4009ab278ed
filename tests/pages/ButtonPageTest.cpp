// The button page on the virtual mouse: every way of assigning a function is stored, sent
// with task 6 and held by the mouse; the panels, the guard and the resets.
#include <gtest/gtest.h>

#include "PageFixture.h"
#include "common/ui/MButton2.h"
#include "common/ui/MButton3.h"
#include "common/ui/MComboBox2.h"
#include "common/ui/MEdit.h"
#include "common/ui/MText.h"
#include "common/ui/MouseCtrl.h"
#include "common/ui/MouseKeyCtrl.h"
#include "pages/ButtonAssignments.h"
#include "pages/ButtonPage.h"

namespace corvatt {
namespace {

using Bytes = std::vector<std::uint8_t>;
using P = ButtonPage;

// Drives a ButtonPage over a connected virtual mouse and overrides the page's host callbacks, so
// macro requests and key-capture starts and stops become plain state that tests can read.
class ButtonPageTest : public testing::PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        // Controls are created without a parent window, and the page is installed as the window's
        // page so that control lookups and list events reach it.
        buttons.CreateControls(nullptr);
        window.page = &buttons;
        // A wired model is connected and its description applied before the first reload, so the
        // button list holds that model's buttons and defaults. Clearing queued afterwards leaves
        // each test seeing only the tasks it caused.
        mouse_id = Connect("v1-wired");
        buttons.ApplyDescription({description, {}});
        buttons.Reload(SettingsScope::kAll);
        queued.clear();
    }

    // Stores the button and raises the pending flag in shared state. Tests read both back to check
    // that only macro choices request a download.
    void SetPendingMacro(int key_code) override {
        state.pending_button = key_code;
        state.pending_macro = true;
    }
    // Key capture only records its mode, with zero meaning no capture, so tests can check it
    // around focus changes of the key field.
    void StartKeyCapture(Page&, int mode) override { capture_mode = mode; }
    void StopKeyCapture() override { capture_mode = 0; }

    dui::MouseKeyCtrl* List() { return Control<dui::MouseKeyCtrl>(P::kList); }
    // Searches every window control for a combo box with that id and returns nullptr if none
    // matches. The dynamic_cast skips controls of other kinds.
    dui::MComboBox2* Combo(int id) {
        for (dui::MControl* c : window.Controls()) {
            if (auto* combo = dynamic_cast<dui::MComboBox2*>(c); combo != nullptr && c->GetId() == id) return combo;
        }
        return nullptr;
    }
    // Picks the button with the key code in the list, as the user does.
    void Pick(int key_code) { ASSERT_EQ(List()->ActivateItem(List()->FindItem(key_code)), 1); }
    // Sends a click message with a zero parameter, as the window delivers it.
    void Click(int id) { buttons.OnPageMessage(id, dui::kEventClick, 0); }
    void Choose(int list_id, int index) { ASSERT_EQ(Combo(list_id)->ChooseItem(index), 1); }
    void Toggle(int id) { Control<dui::MButton3>(id)->SetCheck(true); }
    void Capture(uint32_t code, const std::string& name) {
        // Feeds a pressed keyboard key in button-key capture mode, the mode the key field asks for
        // on focus.
        buttons.OnCapturedKey(kCaptureButtonKey, {CapturedKey::kKindKeyboard, CapturedKey::kPressed, code, name});
    }
    // Focuses, clears, types and leaves the field, so the field's focus-out handling, such as the
    // value panel's clamping, runs on the typed text.
    void Type(int field, const std::string& text) {
        auto* edit = Control<dui::MEdit>(field);
        edit->FocusIn();
        edit->SetText("");
        edit->TypeText(text);
        edit->FocusOut();
    }
    // Reads the stored row of profile 1 for a key code, or false when the button has none.
    bool Row(int key_code, KeyAssignment& record) { return store.GetKeyAssignment(1, 0, key_code, record); }
    // Each button owns three bytes of the mouse's button table at offset 3 × key code, so key code
    // 2 reads bytes 6 to 8.
    Bytes Entry(int key_code) {
        const auto& table = Mouse(mouse_id).button_table;
        return Bytes(table.begin() + 3 * key_code, table.begin() + 3 * key_code + 3);
    }
    // Creates a stored macro whose events alternate key down and key up of 0x41, numbered in
    // order, and returns its id. The page lists it only after a macros reload.
    int MakeMacro(const std::string& name, int events) {
        const int id = store.CreateMacro(name);
        std::vector<MacroRecord> records;
        for (int i = 0; i < events; ++i) {
            MacroRecord r;
            r.macro_id = id;
            r.type = i % 2 == 0 ? 2 : 3;  // key down, key up
            r.value = 0x41;
            r.record_index = i;
            records.push_back(r);
        }
        store.AddMacroRecords(records);
        return id;
    }

    // The page is built with the fixture as its host, so the overridden callbacks above receive
    // its calls.
    ButtonPage buttons{*this};
    int mouse_id = 0;
    int capture_mode = 0;
};

// For each list choice on button 2, the test checks the stored row, the list's description, the
// combo's check mark, exactly one queued task 6 and the resulting three table bytes.
TEST_F(ButtonPageTest, ListChoicesAreStoredShownAndSentToTheMouse) {
    struct Case {
        int list_id;
        int index;
        int type;
        int value;
        std::string desc;
        Bytes entry;
    };
    const Case cases[] = {
        {P::kMouseList, 1, 1, 3, "T107", {0x10, 0x02, 0x00}},   {P::kMouseList, 5, 1, 4, "T180", {0x30, 0x32, 0x03}},
        {P::kMediaList, 1, 3, 7, "T118", {0x80, 0xEA, 0x00}},   {P::kShortcutList, 9, 8, 11, "T36", {0x70, 0x01, 0x1B}},
        {P::kDpiList, 2, 5, 2, "DPI -", {0x40, 0x03, 0x00}},    {P::kDpiList, 1, 5, 1, "DPI +", {0x40, 0x02, 0x00}},
        {P::kSpecialList, 1, 6, 2, "T181", {0x60, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desc);
        // Button 2 is picked again each case, and queued is cleared after the pick so only the
        // choice's own task counts.
        Pick(2);
        queued.clear();
        Choose(c.list_id, c.index);
        KeyAssignment row;
        ASSERT_TRUE(Row(2, row));
        EXPECT_EQ(row.macro_type, c.type);
        EXPECT_EQ(row.macro_value, c.value);
        EXPECT_EQ(row.macro_value2, 0);
        EXPECT_EQ(row.macro_desc, c.desc);
        EXPECT_EQ(List()->GetItemKeyDesc(2), c.desc);
        EXPECT_TRUE(Combo(c.list_id)->GetCheck());
        EXPECT_EQ(queued, std::vector<int>{6});
        EXPECT_EQ(Entry(2), c.entry);
        EXPECT_FALSE(state.pending_macro.load()) << "only macros set the pending flag";
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(ButtonPageTest, MacroForAButtonIsDownloadedBeforeTheTable) {
    const int macro = MakeMacro("Custom 1", 8);
    buttons.Reload(SettingsScope::kMacros);
    ASSERT_EQ(Combo(P::kMacroList)->GetItemCount(), 1);
    Pick(3);
    // The requests already sent are counted, so only those caused by this choice are compared.
    const size_t before = sim->State(mouse_id)->requests.size();
    // With run_tasks off, task 6 is only queued, so the pending flag and button can be checked
    // before the dispatcher runs it.
    run_tasks = false;
    Choose(P::kMacroList, 0);
    EXPECT_TRUE(state.pending_macro.load());
    EXPECT_EQ(state.pending_button.load(), 3);
    EXPECT_EQ(queued, std::vector<int>{6});
    dispatcher.Run(6);

    KeyAssignment row;
    ASSERT_TRUE(Row(3, row));
    EXPECT_EQ(row.macro_type, 4);
    EXPECT_EQ(row.macro_value, macro);
    const VirtualMouseState mouse = *sim->State(mouse_id);
    std::vector<int> commands;
    // The first byte of each new request is collected to check the order of the commands task 6
    // sent.
    for (size_t i = before; i < mouse.requests.size(); ++i) commands.push_back(mouse.requests[i][0]);
    EXPECT_EQ(commands, (std::vector<int>{0x08, 0x08, 0x09}));
    ASSERT_EQ(mouse.macros.count(3), 1u);
    // The mouse holds the macro under button 3 with four bytes per event, so eight events give 32
    // bytes.
    EXPECT_EQ(mouse.macros.at(3).size(), 8u * 4);
    EXPECT_EQ(Entry(3), (Bytes{0x90, 0x23, 0x01})) << "played once";
    EXPECT_FALSE(state.pending_macro.load());

    // Deleted later: the row stays and the list shows the stored name.
    ASSERT_TRUE(store.RemoveMacro(macro));
    // Once the macro is removed, a macros reload empties the macro list, while Refresh keeps the
    // button's row and its stored description.
    buttons.Reload(SettingsScope::kMacros);
    buttons.Refresh();
    EXPECT_TRUE(Row(3, row));
    EXPECT_EQ(List()->GetItemKeyDesc(3), row.macro_desc);
    EXPECT_EQ(Combo(P::kMacroList)->GetItemCount(), 0);
}

// No route may reassign button 0: not any list, not either panel opener, not disable and not
// either OK button.
TEST_F(ButtonPageTest, EveryAssignmentOnThePrimaryButtonIsRefused) {
    const int macro = MakeMacro("m", 2);
    buttons.Reload(SettingsScope::kMacros);
    ASSERT_GT(macro, 0);
    const std::function<void()> actions[] = {
        [&] { Choose(P::kMouseList, 2); }, [&] { Choose(P::kMediaList, 0); },
        [&] { Choose(P::kMacroList, 0); }, [&] { Choose(P::kShortcutList, 0); },
        [&] { Choose(P::kDpiList, 2); },   [&] { Choose(P::kSpecialList, 1); },
        [&] { Click(P::kOpenKeyPanel); },  [&] { Click(P::kOpenValuePanel); },
        [&] { Click(P::kDisable); },       [&] { Click(P::kKeyOk); },
        [&] { Click(P::kValueOk); },
    };
    Pick(0);
    // Ctrl is checked so that key OK has a modifier to store, which makes its refusal meaningful.
    Toggle(P::kCtrlToggle);
    int n = 0;
    for (const auto& action : actions) {
        SCOPED_TRACE(n++);
        messages.clear();
        queued.clear();
        action();
        // Each action shows the same guard message, queues nothing, stores no row, leaves both
        // panels closed and requests no macro.
        EXPECT_EQ(messages, std::vector<std::string>{"T175|T177|0"});
        EXPECT_TRUE(queued.empty());
        KeyAssignment row;
        EXPECT_FALSE(Row(0, row));
        EXPECT_FALSE(Control<dui::MControl>(P::kKeyPanel)->IsVisible());
        EXPECT_FALSE(Control<dui::MControl>(P::kValuePanel)->IsVisible());
        EXPECT_FALSE(state.pending_macro.load());
    }
    // The lists show the stored choice again.
    EXPECT_EQ(Combo(P::kMouseList)->GetCurSel(), 0);
    // After the refusals, the mouse list for button 0 is back on its first item and still marked.
    EXPECT_TRUE(Combo(P::kMouseList)->GetCheck());

    // The reset is not guarded.
    messages.clear();
    // The reset of the selected button shows its own confirmation and queues task 6 even for the
    // guarded button.
    Click(P::kResetButton);
    EXPECT_EQ(messages, std::vector<std::string>{"T170|T171|4"});
    EXPECT_EQ(queued, std::vector<int>{6});
}

TEST_F(ButtonPageTest, KeyboardPanelComposesModifiersAndKey) {
    struct Case {
        std::vector<int> toggles;
        uint32_t key;  // 0: the field focused, no key pressed
        std::string name;
        bool stored;
        int value;
        int bits;
        std::string desc;
        Bytes entry;
    };
    // Each case gives the toggles and the key pressed into the field (0 for none), then whether a
    // row is stored and what it holds. Value is the key's usage and bits the modifier mask. The
    // cases imply Ctrl 1, Shift 2, Alt 4 and Win 8, so Ctrl with Alt gives 5 and all four give 15.
    // The description lists modifiers in a fixed order whatever order they were toggled in.
    const Case cases[] = {
        {{P::kCtrlToggle, P::kAltToggle}, 0x41, "A", true, 0x04, 5, "Ctrl+ Alt + A", {0x70, 0x05, 0x04}},
        {{P::kShiftToggle}, 0, "", true, 0, 2, "Shift", {0x70, 0x02, 0x00}},
        {{P::kAltToggle, P::kWinToggle, P::kCtrlToggle, P::kShiftToggle},
         0x70,
         "F1",
         true,
         0x3A,
         15,
         "Shift+ Ctrl+ Win+ Alt + F1",
         {0x70, 0x0F, 0x3A}},
        {{}, 0x5B, "Left Windows", true, 0xE3, 0, "Left Windows", {0x70, 0x08, 0x00}},
        {{}, 0x0D, "Enter", true, 0x28, 0, "Enter", {0x70, 0x00, 0x28}},
        {{}, 0, "", false, 0, 0, "", {}},
        {{}, 0xFF, "Unknown", false, 0, 0, "", {}},  // a key without a usage
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desc);
        // Rows of profile 1 are deleted each case, so the stored check sees only this case's OK.
        ASSERT_TRUE(store.DeleteKeyAssignments(1));
        Pick(4);
        Click(P::kOpenKeyPanel);
        ASSERT_TRUE(Control<dui::MControl>(P::kKeyPanel)->IsVisible());
        auto* field = Control<dui::MEdit>(P::kKeyField);
        // Focusing the key field starts capture in button-key mode, and leaving it stops capture.
        field->FocusIn();
        EXPECT_EQ(capture_mode, kCaptureButtonKey);
        if (c.key != 0) Capture(c.key, c.name);
        EXPECT_EQ(field->GetEditText(), c.name);
        field->FocusOut();
        EXPECT_EQ(capture_mode, 0);
        for (int id : c.toggles) Toggle(id);
        queued.clear();
        Click(P::kKeyOk);
        KeyAssignment row;
        // With neither key nor modifiers, or with a key that has no usage (0xFF), no row is stored
        // and no task is queued. The panel stays open either way.
        ASSERT_EQ(Row(4, row), c.stored);
        EXPECT_EQ(queued.size(), c.stored ? 1u : 0u);
        EXPECT_TRUE(Control<dui::MControl>(P::kKeyPanel)->IsVisible()) << "stays open";
        if (!c.stored) continue;
        EXPECT_EQ(row.macro_type, 2);
        EXPECT_EQ(row.macro_value, c.value);
        EXPECT_EQ(row.macro_value2, c.bits);
        EXPECT_EQ(row.macro_desc, c.desc);
        EXPECT_EQ(List()->GetItemKeyDesc(4), c.desc);
        EXPECT_EQ(Entry(4), c.entry);
    }
    EXPECT_FALSE(state.pending_macro.load());
}

TEST_F(ButtonPageTest, ModifierKeysAreNotCapturedAndTheKeyFieldClearsOnFocus) {
    Pick(2);
    Click(P::kOpenKeyPanel);
    auto* field = Control<dui::MEdit>(P::kKeyField);
    field->FocusIn();
    Capture(0x42, "B");
    // Modifier keys 0xA0 to 0xA5 are refused during capture, as is any capture in recording mode,
    // so the field keeps the earlier B.
    for (uint32_t code = 0xA0; code <= 0xA5; ++code) {
        EXPECT_FALSE(
            buttons.OnCapturedKey(kCaptureButtonKey, {CapturedKey::kKindKeyboard, CapturedKey::kPressed, code, "Mod"}));
    }
    EXPECT_FALSE(buttons.OnCapturedKey(kCaptureRecording, {CapturedKey::kKindKeyboard, 0, 0x43, "C"}));
    EXPECT_EQ(field->GetEditText(), "B");
    field->FocusOut();
    // Focusing the field again clears it, and the cleared key is not used on OK: only the Shift
    // toggle is stored, with value 0.
    field->FocusIn();
    EXPECT_EQ(field->GetEditText(), "");
    // A key that was shown and cleared again does not go into the description.
    Toggle(P::kShiftToggle);
    Click(P::kKeyOk);
    KeyAssignment row;
    ASSERT_TRUE(Row(2, row));
    EXPECT_EQ(row.macro_desc, "Shift");
    EXPECT_EQ(row.macro_value, 0);
}

TEST_F(ButtonPageTest, ValuePanelClampsItsFieldsAndStoresTwoValues) {
    struct Case {
        int field;
        std::string typed;
        std::string shown;
    };
    // The count field is held to 0..255 and an empty count reads 0. The interval is held to 5..255
    // and an empty interval reads 5.
    const Case cases[] = {
        {P::kCountField, "300", "255"}, {P::kCountField, "", "0"},         {P::kCountField, "42", "42"},
        {P::kIntervalField, "3", "5"},  {P::kIntervalField, "999", "255"}, {P::kIntervalField, "", "5"},
    };
    Pick(1);
    Click(P::kOpenValuePanel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(c.field, c.typed);
        EXPECT_EQ(Control<dui::MEdit>(c.field)->GetEditText(), c.shown);
    }
    Type(P::kCountField, "20");
    Type(P::kIntervalField, "40");
    // OK stores type 7 with the interval as value and the count as value2. The table entry carries
    // both, 40 then 20, and the panel stays open with its opener checked.
    Click(P::kValueOk);
    KeyAssignment row;
    ASSERT_TRUE(Row(1, row));
    EXPECT_EQ(row.macro_type, 7);
    EXPECT_EQ(row.macro_value, 40);
    EXPECT_EQ(row.macro_value2, 20);
    EXPECT_EQ(row.macro_desc, "T182");
    EXPECT_EQ(Entry(1), (Bytes{0x30, 40, 20}));
    EXPECT_TRUE(Control<dui::MControl>(P::kValuePanel)->IsVisible());
    EXPECT_TRUE(Control<dui::MButton2>(P::kOpenValuePanel)->GetCheck());
    EXPECT_FALSE(state.pending_macro.load());

    // A value typed without leaving its field is held in range as well.
    Control<dui::MEdit>(P::kCountField)->SetText("700");
    // The count was set without a focus change, so the clamp to 255 happens when OK reads the
    // field.
    Click(P::kValueOk);
    ASSERT_TRUE(Row(1, row));
    EXPECT_EQ(row.macro_value2, 255);
}

// Opening either panel closes the other, choosing from a list closes the key panel, and the close
// button hides the value panel.
TEST_F(ButtonPageTest, PanelsAreNeverOpenTogether) {
    Pick(2);
    Click(P::kOpenKeyPanel);
    Click(P::kOpenValuePanel);
    EXPECT_FALSE(Control<dui::MControl>(P::kKeyPanel)->IsVisible());
    EXPECT_TRUE(Control<dui::MControl>(P::kValuePanel)->IsVisible());
    Click(P::kOpenKeyPanel);
    EXPECT_TRUE(Control<dui::MControl>(P::kKeyPanel)->IsVisible());
    EXPECT_FALSE(Control<dui::MControl>(P::kValuePanel)->IsVisible());
    Choose(P::kMediaList, 0);
    EXPECT_FALSE(Control<dui::MControl>(P::kKeyPanel)->IsVisible());
    Click(P::kOpenValuePanel);
    Click(P::kValueClose);
    EXPECT_FALSE(Control<dui::MControl>(P::kValuePanel)->IsVisible());
}

TEST_F(ButtonPageTest, RefreshShowsStoredAssignmentsAndMarksTheirCategory) {
    struct Case {
        int type;
        int value;
        int value2;
        std::string stored_desc;
        std::string shown;
        int marked;  // list or button id
        intptr_t chosen;
    };
    const int macro = MakeMacro("Custom 2", 2);
    buttons.Reload(SettingsScope::kMacros);
    // Each case stores one row for button 2 and refreshes. The stored description is shown only
    // for key (2), macro (4), DPI (5) and listed special (6) rows, and other rows show the list's
    // own text. Cases run in order and depend on it: the unlisted special value 5 keeps choice 2
    // from the case before.
    const Case cases[] = {
        {1, 4, 0, "x", "T180", P::kMouseList, 4},
        {1, 10, 0, "x", "T115", P::kMouseList, 1},  // not offered: the list keeps its first item
        {3, 1, 0, "x", "T120", P::kMediaList, 1},
        {4, macro, 0, "Custom 2", "Custom 2", P::kMacroList, macro},
        {5, 2, 0, "DPI -", "DPI -", P::kDpiList, 2},
        {6, 2, 0, "stored", "stored", P::kSpecialList, 2},
        {6, 5, 0, "x", "T154", P::kSpecialList, 2},  // not listed: the list keeps its last choice
        {7, 9, 3, "x", "T161", P::kOpenValuePanel, 0},
        {8, 10, 0, "x", "T32", P::kShortcutList, 10},
        {2, 4, 1, "Ctrl + A", "Ctrl + A", P::kOpenKeyPanel, 0},
        {9, 1, 0, "x", "T139", P::kDisable, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ASSERT_TRUE(store.DeleteKeyAssignments(1));
        KeyAssignment record;
        record.profile = 1;
        record.key_code = 2;
        record.macro_type = c.type;
        record.macro_value = c.value;
        record.macro_value2 = c.value2;
        record.macro_desc = c.stored_desc;
        ASSERT_GT(store.SaveKeyAssignment(record), 0);
        buttons.Refresh();
        // Refresh clears the selection, so the Pick(2) below is what fills the lists for the
        // button.
        EXPECT_EQ(buttons.SelectedKeyCode(), 0);
        EXPECT_EQ(List()->GetItemKeyDesc(2), c.shown);
        // Button 1 has no row, so its text comes from the model's defaults.
        EXPECT_EQ(List()->GetItemKeyDesc(1), "T107") << "the default of a button without a row";
        Pick(2);
        for (const FunctionList& list : FunctionLists()) {
            EXPECT_EQ(Combo(list.list_id)->GetCheck(), list.list_id == c.marked) << list.list_id;
        }
        for (int id : {P::kOpenKeyPanel, P::kOpenValuePanel, P::kDisable}) {
            EXPECT_EQ(Control<dui::MButton2>(id)->GetCheck(), id == c.marked) << id;
        }
        // Panel and disable cases have no list, so the chosen data is checked only for list
        // categories.
        if (const FunctionList* list = FindFunctionList(c.marked)) {
            EXPECT_EQ(Combo(list->list_id)->GetCurData(), c.chosen);
        }
    }
    // A language switch keeps what the buttons do.
    buttons.ApplyTexts();
    EXPECT_EQ(List()->GetItemKeyDesc(2), "T139");
    // Lists that are not marked go back to their first choices.
    EXPECT_EQ(Combo(P::kMediaList)->GetCurData(), 1);
    EXPECT_EQ(Combo(P::kShortcutList)->GetCurData(), 3);
}

TEST_F(ButtonPageTest, ListSelectionOpensTheChooserAndThePictureFollows) {
    EXPECT_FALSE(buttons.ChooserOpen());
    auto* picture = Control<dui::MouseCtrl>(P::kPicture);
    // Selecting in the mouse picture selects the same button in the list but leaves the chooser
    // closed. Picking in the list opens the chooser and moves the picture's selection, and a list
    // click with −1 closes it.
    ASSERT_EQ(picture->ActivateItem(picture->FindItem(3)), 1);
    EXPECT_EQ(buttons.SelectedKeyCode(), 3);
    EXPECT_EQ(List()->GetItemKeyValue(), 3);
    EXPECT_FALSE(buttons.ChooserOpen()) << "the picture does not slide the chooser open";
    Pick(1);
    EXPECT_TRUE(buttons.ChooserOpen());
    EXPECT_EQ(picture->GetItemKeyValue(), 1);
    EXPECT_EQ(Control<dui::MText>(P::kButtonName)->GetTitle(), List()->GetItemKeyName());
    buttons.OnPageMessage(P::kList, dui::kEventClick, -1);
    EXPECT_FALSE(buttons.ChooserOpen());
}

TEST_F(ButtonPageTest, ButtonWithoutARowShowsItsDeviceDefaultInTheLists) {
    struct Case {
        int key_code;
        int marked;
        intptr_t chosen;
    };
    // From the model's description: right button mouse function 3, DPI button DPI function 3,
    // DPI down button DPI function 2.
    for (const Case& c : {Case{1, P::kMouseList, 3}, Case{5, P::kDpiList, 3}, Case{6, P::kDpiList, 2}}) {
        SCOPED_TRACE(c.key_code);
        Pick(c.key_code);
        for (const FunctionList& list : FunctionLists()) {
            EXPECT_EQ(Combo(list.list_id)->GetCheck(), list.list_id == c.marked) << list.list_id;
        }
        EXPECT_EQ(Combo(c.marked)->GetCurData(), c.chosen);
    }
}

// Button 2 gets a DPI choice and button 4 is disabled, giving two rows for the resets to remove.
TEST_F(ButtonPageTest, ResetsRestoreDefaultsAndAlwaysSendTheTable) {
    Pick(2);
    Choose(P::kDpiList, 2);
    Pick(4);
    Click(P::kDisable);
    ASSERT_EQ(Entry(4), (Bytes{0x60, 0x00, 0x00}));

    // Cancelled: nothing changes.
    message_answer = 0;
    // With message_answer at 0 both confirmations are declined, so row 4 stays and no task is
    // queued.
    queued.clear();
    Click(P::kResetButton);
    Click(P::kResetAll);
    KeyAssignment row;
    EXPECT_TRUE(Row(4, row));
    EXPECT_TRUE(queued.empty());

    message_answer = 1;
    // Once accepted, the reset of selected button 4 removes only its row. Button 2 keeps its DPI
    // row, while button 4 shows and sends its default again with the mouse list marked.
    Click(P::kResetButton);
    EXPECT_FALSE(Row(4, row));
    EXPECT_EQ(List()->GetItemKeyDesc(4), "T109");
    EXPECT_TRUE(Row(2, row));
    EXPECT_EQ(Entry(4), (Bytes{0x10, 0x10, 0x00}));
    EXPECT_TRUE(Combo(P::kMouseList)->GetCheck());

    // A button without a row still sends the table.
    queued.clear();
    // A reset on a button that already has no row still queues task 6.
    Click(P::kResetButton);
    EXPECT_EQ(queued, std::vector<int>{6});

    // Reset all removes every row, including button 2's, and clears the selection to key code 0
    // and list item 0.
    Click(P::kResetAll);
    EXPECT_FALSE(Row(2, row));
    EXPECT_EQ(List()->GetItemKeyDesc(2), "T108");
    EXPECT_EQ(buttons.SelectedKeyCode(), 0);
    EXPECT_EQ(List()->GetSelectItem(), 0);
    EXPECT_EQ(Entry(2), (Bytes{0x10, 0x04, 0x00}));
}

// An empty description, as before a model is known, gives six placeholder buttons named by
// position. Their key codes run 0, 2, 1, 3, 4, 7, and each shows its own default text.
TEST_F(ButtonPageTest, PlaceholderButtonsBeforeAModelIsKnown) {
    description = DeviceDescription{};
    buttons.ApplyTexts();
    ASSERT_EQ(List()->GetItemCount(), 6);
    const int codes[] = {0, 2, 1, 3, 4, 7};
    const char* descs[] = {"T106", "T107", "T108", "T109", "T110", "T151"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(List()->GetItemKeyName(i), text::Format("T103 %d", i + 1));
        EXPECT_EQ(List()->GetItemKeyValue(i), codes[i]);
        EXPECT_EQ(List()->GetItemKeyDesc(codes[i]), descs[i]);
    }
}

TEST(ButtonAssignmentsTest, ModifierTextsComposeInTheirOrder) {
    // Modifiers join with "+ " in the order Shift, Ctrl, Win, Alt, and Win with Alt gives bits 12.
    // The key description puts " + " between modifiers and key and drops whichever side is empty.
    EXPECT_EQ(ComposeModifiers({true, true, false, false}).text, "Shift+ Ctrl");
    EXPECT_EQ(ComposeModifiers({false, false, true, true}).text, "Win+ Alt");
    EXPECT_EQ(ComposeModifiers({false, false, true, true}).bits, 12);
    EXPECT_EQ(ComposeModifiers({}).text, "");
    EXPECT_EQ(KeyAssignmentDescription("Ctrl", "A"), "Ctrl + A");
    EXPECT_EQ(KeyAssignmentDescription("", "A"), "A");
    EXPECT_EQ(KeyAssignmentDescription("Alt", ""), "Alt");
}

}  // namespace
}  // namespace corvatt
