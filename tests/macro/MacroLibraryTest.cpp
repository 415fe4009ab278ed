/*
 * Tests the macro library side of MacroPage. It covers filling the macro list and the combo box
 * from the store, creating, deleting and renaming macros, translating default names, clamping the
 * delay and repeat edits, the mode radio buttons, the "more" menu, and export and import through
 * the file dialog. Each test seeds the store through the fixture's AddMacro and calls
 * page.FillMacroLists. It then drives controls with Click, EndEdit or window messages and checks
 * that the list, the combo box, the event list and the store agree. Every expected "T<id>" string
 * comes from the fixture's LanguageText fallback.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "MacroFixture.h"
#include "common/ui/MouseKeyCtrl.h"
#include "pages/ButtonPage.h"

namespace corvatt::testing {
namespace {

using MacroLibraryTest = MacroFixture;

// Item texts in list order. The overload below does the same for the combo box.
std::vector<std::string> Names(const dui::MacroList& list) {
    std::vector<std::string> names;
    for (const auto& item : list.GetItems()) names.push_back(item.text);
    return names;
}
std::vector<std::string> Names(const dui::MComboBox& box) {
    std::vector<std::string> names;
    for (const auto& item : box.GetItems()) names.push_back(item.text);
    return names;
}

TEST_F(MacroLibraryTest, EmptyLibraryLeavesBothListsEmptyWithNothingSelected) {
    // Both lists are filled with stale entries first, so the test shows that FillMacroLists clears
    // them when the store has no macros.
    Box().AddItem("stale", 9);
    Events().InsertString(-1, {"5 ms", 1, 5, 1});
    page.FillMacroLists();
    EXPECT_EQ(Macros().GetItemCount(), 0);
    EXPECT_EQ(Box().GetItemCount(), 0);
    EXPECT_EQ(Macros().GetCurSel(), -1);
    EXPECT_EQ(Events().GetItemCount(), 0);
    EXPECT_EQ(page.SelectedMacro(), 0);
}

TEST_F(MacroLibraryTest, FillSelectsTheFirstMacroAndLoadsItsEventsAndSettings) {
    // Stored as "Custom 1" with delay_type 2, it is shown as "T351 1" because text 351 is unset
    // and the default name follows the language.
    const int first = AddMacro("Custom 1", 2, 2);
    MacroData data;
    store.GetMacro(first, data);
    data.delay_time = 25;
    data.play_type = 0;
    data.play_times = 7;
    // Delay time 25 and repeat count 7 should then show in the edits, and delay_type 2 should
    // check the fixed-delay radio.
    store.UpdateMacro(first, data);
    AddMacro("Mine", 4);
    page.FillMacroLists();

    EXPECT_EQ(Names(Macros()), (std::vector<std::string>{"T351 1", "Mine"}));
    EXPECT_EQ(Names(Box()), Names(Macros()));
    EXPECT_EQ(Macros().GetItemData(1), Box().GetItemData(1));
    EXPECT_EQ(Macros().GetCurSel(), 0);
    EXPECT_EQ(Box().GetCurSel(), 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"↓  A|2|65", "↑  A|3|65"}));
    // The second event's time stamp is 1001, the delay_time AddMacro gave record 1.
    EXPECT_EQ(Events().GetItems()[1].time_stamp, 1001u);
    EXPECT_TRUE(Control<dui::CRadioButton>(MacroPage::kDelayFixed)->GetCheck());
    EXPECT_EQ(EditOf(MacroPage::kFixedDelay).GetEditText(), "25");
    EXPECT_TRUE(EditOf(MacroPage::kFixedDelay).IsEnabled());
    EXPECT_EQ(EditOf(MacroPage::kRepeatCount).GetEditText(), "7");
    EXPECT_FALSE(Control<dui::MControl>(MacroPage::kEditRow)->IsVisible());
}

TEST_F(MacroLibraryTest, NewMacrosAreNumberedByTheListLengthSoNamesCanRepeat) {
    for (const char* name : {"a", "b", "c"}) AddMacro(name);
    page.FillMacroLists();
    // With three macros listed, the new one is numbered 3 + 1 and named "T351 4". It is selected
    // and stored with play type 0, one play and delay type 1.
    Click(MacroPage::kNewMacro);
    EXPECT_EQ(Macros().GetItemText(3), "T351 4");
    EXPECT_EQ(Macros().GetCurSel(), 3);
    EXPECT_EQ(Box().GetItemText(3), "T351 4");
    EXPECT_EQ(page.SelectedMacro(), static_cast<int>(Macros().GetItemData(3)));
    MacroData stored;
    ASSERT_TRUE(store.GetMacro(page.SelectedMacro(), stored));
    EXPECT_EQ(stored.name, "T351 4");
    EXPECT_EQ(stored.play_type, 0);
    EXPECT_EQ(stored.play_times, 1);
    EXPECT_EQ(stored.delay_type, 1);
    EXPECT_EQ(library_changes, 1);

    Macros().SetCurSel(1);
    // Deleting "b" brings the list back to three entries, so the next new macro is also named
    // "T351 4". Duplicate names are allowed.
    Click(MacroPage::kDeleteMacro);
    Click(MacroPage::kNewMacro);
    EXPECT_EQ(Names(Macros()), (std::vector<std::string>{"a", "c", "T351 4", "T351 4"}));
    EXPECT_EQ(Names(Box()), Names(Macros()));
}

TEST_F(MacroLibraryTest, DeletingTheFirstEntryLeavesNoSelectionAndNoEvents) {
    const int first = AddMacro("a", 2);
    AddMacro("b", 2);
    page.FillMacroLists();
    // Fill selected index 0, so this deletes "a" and its records. Afterwards the selection is -1
    // rather than moving to "b", and the event list is emptied.
    Click(MacroPage::kDeleteMacro);
    EXPECT_EQ(Names(Macros()), (std::vector<std::string>{"b"}));
    EXPECT_EQ(Names(Box()), (std::vector<std::string>{"b"}));
    EXPECT_EQ(Macros().GetCurSel(), -1);
    EXPECT_EQ(Box().GetCurSel(), -1);
    EXPECT_EQ(Events().GetItemCount(), 0);
    MacroData gone;
    EXPECT_FALSE(store.GetMacro(first, gone));
    EXPECT_TRUE(Stored(first).empty());
    // Nothing selected: delete does nothing.
    Click(MacroPage::kDeleteMacro);
    EXPECT_EQ(Macros().GetItemCount(), 1);
}

TEST_F(MacroLibraryTest, DefaultNamesFollowTheLanguageAndStoredNamesStay) {
    struct Case {
        const char* custom;
        const char* copy;
        const char* stored;
        const char* shown;
    };
    // Texts 351 and 31 stand for the custom word and the copy word. A stored default name is shown
    // with whichever word of either language it uses replaced by the current one, keeping its own
    // spacing: "Custom 3" is shown as "自定义 3", while "自定义3" is shown as "Custom3". A name that
    // differs in case, "custom 2", is left as it is. In every case the stored name itself never
    // changes.
    const Case cases[] = {
        {"Custom", "Copy", "Custom 3", "Custom 3"},        {"自定义", "复制", "Custom 3", "自定义 3"},
        {"Custom", "Copy", "自定义3", "Custom3"},          {"自定义", "复制", "Custom 1 Copy", "自定义 1  复制"},
        {"Custom", "Copy", "自定义1复制", "Custom1 Copy"}, {"Custom", "Copy", "custom 2", "custom 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        texts[351] = c.custom;
        texts[31] = c.copy;
        std::vector<MacroData> all;
        store.GetMacros(all);
        // The store is emptied on each pass, so the case's macro is always at index 0.
        for (const auto& m : all) store.RemoveMacro(m.macro_id);
        const int id = AddMacro(c.stored);
        page.FillMacroLists();
        EXPECT_EQ(Macros().GetItemText(0), c.shown);
        EXPECT_EQ(Box().GetItemText(0), c.shown);
        MacroData stored;
        store.GetMacro(id, stored);
        EXPECT_EQ(stored.name, c.stored);
    }
}

TEST_F(MacroLibraryTest, RenameRewritesTheCurrentProfilesBoundButtonsOnly) {
    const int id = AddMacro("Custom 1");
    const int other = AddMacro("other");
    // macro_type 4 with macro_value set to the macro id binds a button to that macro. "old" marks
    // descriptions the rename must not touch.
    auto bind = [&](int profile, int key_code, int macro_id) {
        KeyAssignment a;
        a.profile = profile;
        a.key_code = key_code;
        a.macro_type = 4;
        a.macro_value = macro_id;
        a.macro_desc = "old";
        store.SaveKeyAssignment(a);
    };
    bind(1, 1, id);
    bind(1, 2, other);
    bind(2, 1, id);
    // A MouseKeyCtrl under ButtonPage's picture id lets the test check that the rename also
    // reaches the button picture's item.
    auto* picture = window.Create<dui::MouseKeyCtrl>(ButtonPage::kPicture, {0, 0, 10, 10});
    picture->AddItem("Left", "old", 1);
    page.FillMacroLists();

    Macros().BeginEdit(0);
    Macros().SetEditText("Fire");
    Macros().EndEdit(true);

    auto desc = [&](int profile, int key_code) {
        KeyAssignment a;
        store.GetKeyAssignment(profile, 0, key_code, a);
        return a.macro_desc;
    };
    // Only profile 1 is updated, because the fixture's CurrentProfile returns 1, and only the
    // button bound to the renamed macro.
    EXPECT_EQ(desc(1, 1), "Fire");
    EXPECT_EQ(desc(1, 2), "old") << "bound to another macro";
    EXPECT_EQ(desc(2, 1), "old") << "another profile";
    MacroData stored;
    store.GetMacro(id, stored);
    EXPECT_EQ(stored.name, "Fire");
    EXPECT_EQ(Box().GetItemText(0), "Fire");
    EXPECT_EQ(picture->GetItems()[0].desc, "Fire");

    // An emptied name is refused: the entry shows the stored name again.
    Macros().BeginEdit(0);
    Macros().SetEditText("");
    Macros().EndEdit(true);
    EXPECT_EQ(Macros().GetItemText(0), "Fire");
    store.GetMacro(id, stored);
    EXPECT_EQ(stored.name, "Fire");
}

// Repeat count is capped at 999 on device type 101 and at 255 on 201. Its minimum is 1, and text
// that is not a number becomes 1. Fixed delay runs from 1 to 10000.
TEST_F(MacroLibraryTest, EditsAreClampedAndStored) {
    struct Case {
        int device_type;
        int edit;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {101, MacroPage::kRepeatCount, "1000", "999"}, {201, MacroPage::kRepeatCount, "1000", "255"},
        {102, MacroPage::kRepeatCount, "0", "1"},      {102, MacroPage::kRepeatCount, "abc", "1"},
        {102, MacroPage::kFixedDelay, "0", "1"},       {102, MacroPage::kFixedDelay, "20000", "10000"},
        {102, MacroPage::kFixedDelay, "250", "250"},
    };
    const int id = AddMacro("m");
    page.FillMacroLists();
    // Fixed-delay mode is chosen first, because AddMacro stores delay type 1 and the fixed-delay
    // edit is tested below.
    Click(MacroPage::kDelayFixed);
    for (const Case& c : cases) {
        SCOPED_TRACE(text::Format("%d %s", c.device_type, c.typed));
        device_type = c.device_type;
        EditOf(c.edit).SetText(c.typed);
        // Losing focus is what makes the page clamp the edit's text and store the value.
        window.OnMessage(c.edit, dui::kEventKillFocus, 0);
        EXPECT_EQ(EditOf(c.edit).GetEditText(), c.shown);
        MacroData stored;
        store.GetMacro(id, stored);
        // The stored field must equal the clamped number shown, for example "20000" is both shown
        // and stored as 10000.
        EXPECT_EQ(c.edit == MacroPage::kFixedDelay ? stored.delay_time : stored.play_times, text::ToInt(c.shown));
    }
}

TEST_F(MacroLibraryTest, RadioButtonsStoreTheModesAndPrepareTheirEdits) {
    const int id = AddMacro("m");
    page.FillMacroLists();
    auto stored = [&] {
        MacroData m;
        store.GetMacro(id, m);
        // Read as "delay_type/delay_time play_type/play_times".
        return text::Format("%d/%d %d/%d", m.delay_type, m.delay_time, m.play_type, m.play_times);
    };
    Click(MacroPage::kDelayFixed);
    // Choosing fixed delay fills in 10 and stores delay type 2.
    EXPECT_EQ(EditOf(MacroPage::kFixedDelay).GetEditText(), "10");
    EXPECT_EQ(stored(), "2/10 0/1");
    // An emptied edit is stored as its default.
    EditOf(MacroPage::kFixedDelay).SetText("");
    page.StoreMacroSettings();
    EXPECT_EQ(EditOf(MacroPage::kFixedDelay).GetEditText(), "10");
    Click(MacroPage::kPlayToggle);
    EXPECT_FALSE(EditOf(MacroPage::kRepeatCount).IsEnabled());
    // The toggle mode stores play type 2 and disables the repeat count edit.
    EXPECT_EQ(stored(), "2/10 2/1");
    Click(MacroPage::kDelayNone);
    Click(MacroPage::kPlayHeld);
    EXPECT_FALSE(EditOf(MacroPage::kFixedDelay).IsEnabled());
    // No delay stores delay type 0 with time 0 and disables the delay edit. Held mode stores play
    // type 1.
    EXPECT_EQ(stored(), "0/0 1/1");
    Click(MacroPage::kPlayCount);
    EXPECT_EQ(EditOf(MacroPage::kRepeatCount).GetEditText(), "1");
    EXPECT_EQ(stored(), "0/0 0/1");
}

TEST_F(MacroLibraryTest, MoreButtonOpensTheMacroMenu) {
    page.FillMacroLists();
    // No macro: one entry. The list has no rows, so the page is asked directly.
    window.OnMessage(MacroPage::kMacroList, dui::MacroList::kEventMore, 0);
    auto menu = host.LastPopupMenu();
    ASSERT_TRUE(menu.has_value());
    EXPECT_EQ(menu->msg, MacroPage::kMsgMacroMenu);
    EXPECT_EQ(menu->width, 150);
    ASSERT_EQ(menu->items.size(), 1u);
    // With no macro the menu has a single entry, id 101.
    EXPECT_EQ(menu->items[0].id, 101u);

    AddMacro("m");
    page.FillMacroLists();
    // With a macro the row's more button opens a four-entry menu; ids 102, 105 and 106 follow the
    // first, and the last one is labelled with text 411.
    EXPECT_EQ(Macros().ClickMore(0), 1);
    menu = host.LastPopupMenu();
    ASSERT_EQ(menu->items.size(), 4u);
    EXPECT_EQ(menu->items[1].id, 102u);
    EXPECT_EQ(menu->items[2].id, 105u);
    EXPECT_EQ(menu->items[3].id, 106u);
    EXPECT_EQ(menu->items[3].text, "T411");
    EXPECT_FALSE(Macros().IsEditing()) << "the more button no longer starts a rename";
}

TEST_F(MacroLibraryTest, DeleteAllEmptiesTheListAndTheStoredEvents) {
    const int id = AddMacro("m", 4);
    page.FillMacroLists();
    Click(MacroPage::kDeleteAll);
    EXPECT_EQ(Events().GetItemCount(), 0);
    // Delete-all empties both the event list and the stored records of the selected macro.
    EXPECT_TRUE(Stored(id).empty());
}

// The macro menu's four commands through the file dialog, one round trip each.
TEST_F(MacroLibraryTest, MacroMenuExportsAndImportsThroughTheFileDialog) {
    const int id = AddMacro("Custom 1", 4);
    AddMacro("other");
    page.FillMacroLists();
    auto command = [&](unsigned c) {
        // Commands are posted, not sent, so they only run when the host pumps its message queue.
        window.PostMessage(MacroPage::kMsgMacroMenu, c, 0);
        host.PumpMessages();
    };
    // Cancelled: nothing happens and nothing is said.
    command(MacroPage::kMacroExport);
    ASSERT_EQ(file_requests.size(), 1u);
    EXPECT_TRUE(file_requests[0].save);
    EXPECT_EQ(file_requests[0].filter, "Macro (*.xml)");
    // The default file name is the shown name plus ".xml", so "T351 1" gives "T351 1.xml".
    EXPECT_EQ(file_requests[0].default_name, "T351 1.xml");
    EXPECT_TRUE(messages.empty());

    file_answer = TempPath("one.xml");
    command(MacroPage::kMacroExport);
    ASSERT_TRUE(std::filesystem::exists(file_answer));
    // The import reads the same file back and appends a copy at the end of the list with the same
    // stored records. The selection stays on the first macro.
    command(MacroPage::kMacroImport);
    EXPECT_FALSE(file_requests.back().save);
    ASSERT_EQ(Macros().GetItemCount(), 3);
    EXPECT_EQ(Macros().GetItemText(2), "T351 1");
    EXPECT_EQ(Box().GetItemText(2), "T351 1");
    EXPECT_EQ(Macros().GetCurSel(), 0) << "the selection stays";
    EXPECT_EQ(StoredRows(static_cast<int>(Macros().GetItemData(2))), StoredRows(id));

    file_answer = TempPath("all.xml");
    command(MacroPage::kLibraryExport);
    command(MacroPage::kLibraryImport);
    // The library export writes all three macros, and the import appends them, so the list grows
    // from 3 to 6 entries in the same order.
    EXPECT_EQ(Names(Macros()), (std::vector<std::string>{"T351 1", "other", "T351 1", "T351 1", "other", "T351 1"}));
    EXPECT_TRUE(messages.empty());

    // A file that cannot be read is reported.
    file_answer = TempPath("missing.xml");
    command(MacroPage::kLibraryImport);
    // The failure is reported through ShowMessage, with text 762 as the message and 760 as the
    // caption.
    EXPECT_EQ(messages, (std::vector<std::string>{"T762|T760"}));
    EXPECT_EQ(Macros().GetItemCount(), 6);

    // Exports need a selected macro; imports do not.
    Macros().SetCurSel(-1);
    const std::size_t asked = file_requests.size();
    command(MacroPage::kLibraryExport);
    command(MacroPage::kMacroExport);
    // Without a selection neither export opens the file dialog.
    EXPECT_EQ(file_requests.size(), asked);
}

}  // namespace
}  // namespace corvatt::testing
