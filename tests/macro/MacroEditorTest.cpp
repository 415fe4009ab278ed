/*
 * Drives the macro page's event editor the way a user does, and checks each edit in two places:
 * the list rows, read as text|type|value, and the rows the store holds for the macro. Insert and
 * move commands are posted to the window and pumped. Rows are selected and dragged, and the value
 * field is focused, typed into or given a captured key. The key dialog is either a lambda that
 * answers from three fields or the real dialog, scripted through the host. SetUp must run first:
 * it adds the macro, fills the page lists and installs the lambda.
 */
#include <gtest/gtest.h>

#include "MacroFixture.h"
#include "common/ui/MButton.h"
#include "common/ui/MText.h"
#include "macro/RecordEditDlg.h"

namespace corvatt::testing {
namespace {

class MacroEditorTest : public MacroFixture {
protected:
    void SetUp() override {
        // Every edit below is checked against the stored rows of this macro, so it must exist
        // before the page fills its lists.
        MacroFixture::SetUp();
        id = AddMacro("m");
        page.FillMacroLists();
        // Stands in for the key dialog. It writes dialog_code and dialog_name into the page's
        // references and returns dialog_confirmed, so a test gets a cancel (false) or "no key"
        // (code 0) without opening a window. The real-dialog test replaces it with an empty
        // function.
        page.SetKeyDialog([this](uint32_t& code, std::string& name) {
            code = dialog_code;
            name = dialog_name;
            return dialog_confirmed;
        });
    }
    void Select(int index) { Events().ActivateItem(index); }
    void Insert(unsigned command) {
        // The command travels as the message's first parameter. PostMessage only queues the
        // message, so pumping runs the handler before the test reads the rows.
        window.PostMessage(MacroPage::kMsgInsertMenu, command, 0);
        host.PumpMessages();
    }
    // Types into the value field as the user does: focus, text, end of editing.
    void TypeValue(const std::string& text) {
        auto& value = EditOf(MacroPage::kValue);
        // Focus first, then the text, then leaving the field, which is the order a user produces;
        // the delay test reads the row only after this sequence.
        value.FocusIn();
        value.SetText(text);
        value.FocusOut();
    }
    void CaptureValueKey(uint32_t code, const std::string& name) {
        auto& value = EditOf(MacroPage::kValue);
        // The key arrives through the same callback that real key capture uses, tagged
        // kCaptureEditorKey, while the value field has focus.
        value.FocusIn();
        page.OnCapturedKey(kCaptureEditorKey, Key(code, name));
        value.FocusOut();
    }
    std::vector<uint32_t> Stamps() {
        std::vector<uint32_t> stamps;
        // Gives the time_stamp of each row in list order; rows inserted together share a stamp.
        for (const auto& item : Events().GetItems()) stamps.push_back(item.time_stamp);
        return stamps;
    }

    int id = 0;
    // The defaults answer with key code 0x41 named "A" and OK, which is why an inserted press
    // reads "↓  A|2|65": 0x41 is 65.
    uint32_t dialog_code = 0x41;
    std::string dialog_name = "A";
    bool dialog_confirmed = true;
};

TEST_F(MacroEditorTest, InsertsGoAfterTheSelectedEventForPressesAndBeforeItForDelays) {
    // now sets the stamp an insert uses. The press and the release share 7000, while each delay
    // takes the next stamp, 7001 and then 7002.
    now = 7000;
    Insert(MacroPage::kInsertKey);
    const std::vector<std::string> press{"↓  A|2|65", "10 ms|1|10", "↑  A|3|65", "10 ms|1|10"};
    EXPECT_EQ(Rows(), press);
    EXPECT_EQ(Stamps(), (std::vector<uint32_t>{7000, 7001, 7000, 7002}));
    EXPECT_EQ(StoredRows(id), press);

    Select(2);
    now = 8000;
    // A delay goes before the selected row: inserted at index 2, it pushes "↑  A" to 3, and the
    // selection follows that row.
    Insert(MacroPage::kInsertDelay);
    EXPECT_EQ(Rows()[2], "10 ms|1|10");
    EXPECT_EQ(Rows()[3], "↑  A|3|65") << "the selected event moves down one";
    EXPECT_EQ(Events().GetSelectItem(), 3);

    Select(0);
    // Presses go after the selected row. With row 0 selected, the four click rows take indexes 1
    // to 4 and the old row 1 becomes row 5.
    Insert(MacroPage::kInsertRightClick);
    const std::vector<std::string> rows = Rows();
    EXPECT_EQ(
        std::vector<std::string>(rows.begin(), rows.begin() + 6),
        (std::vector<std::string>{"↓  A|2|65", "↓  RB|4|2", "10 ms|1|10", "↑  RB|5|2", "10 ms|1|10", "10 ms|1|10"}));
    EXPECT_EQ(StoredRows(id), Rows());

    const int before = Events().GetItemCount();
    // Cancelling the dialog, or confirming it with code 0, must leave the row count unchanged.
    dialog_confirmed = false;
    Insert(MacroPage::kInsertKey);
    dialog_confirmed = true;
    dialog_code = 0;
    Insert(MacroPage::kInsertKey);
    EXPECT_EQ(Events().GetItemCount(), before) << "a cancelled dialog or no key inserts nothing";
}

TEST_F(MacroEditorTest, TheInsertMenuIsRefusedFromTwoHundredItems) {
    // 199 rows is one below the limit, so the menu still opens.
    for (int i = 0; i < 199; ++i) Events().InsertString(-1, {"10 ms", 1, 10, 1});
    Click(MacroPage::kInsert);
    auto menu = host.LastPopupMenu();
    ASSERT_TRUE(menu.has_value());
    EXPECT_EQ(menu->msg, MacroPage::kMsgInsertMenu);
    EXPECT_EQ(menu->width, 170);
    std::vector<unsigned> ids;
    for (const auto& item : menu->items) ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<unsigned>{105, 106, 107, 101, 103}));
    ASSERT_TRUE(host.ChoosePopupItem(101));
    host.PumpMessages();
    // The limit is checked when the menu opens, not on the result: 199 rows plus the four inserted
    // rows gives 203, with no message.
    EXPECT_EQ(Events().GetItemCount(), 203);
    EXPECT_TRUE(messages.empty());

    // With exactly 200 rows, clicking Insert records one message instead.
    Events().DeleteItem(0);
    Events().DeleteItem(0);
    Events().DeleteItem(0);
    Click(MacroPage::kInsert);
    EXPECT_EQ(messages, (std::vector<std::string>{"T386|T368"}));
}

TEST_F(MacroEditorTest, EditRowShowsTheSelectedEventsKind) {
    // The key fills rows 0 to 3, so the click's press is at row 4.
    Insert(MacroPage::kInsertKey);
    Insert(MacroPage::kInsertLeftClick);
    auto* kind = Control<dui::MComboBox>(MacroPage::kKind);
    auto& value = EditOf(MacroPage::kValue);
    auto* mouse = Control<dui::MComboBox>(MacroPage::kMouseButton);
    // No row is selected yet, so the edit row is hidden.
    EXPECT_FALSE(kind->IsVisible());

    Select(1);
    EXPECT_TRUE(kind->IsVisible());
    // A delay row offers a single kind, and its value is an editable number field.
    ASSERT_EQ(kind->GetItemCount(), 1);
    EXPECT_EQ(kind->GetCurData(), MacroPage::kKindDelay);
    EXPECT_EQ(value.GetEditText(), "10");
    EXPECT_TRUE(value.IsNumberOnly());
    EXPECT_FALSE(value.IsReadOnly());

    Select(0);
    EXPECT_EQ(kind->GetCurData(), MacroPage::kKindKey);
    // A key row shows its name in a read-only field with a hint; a change goes through key capture
    // instead.
    EXPECT_EQ(value.GetEditText(), " A");
    EXPECT_TRUE(value.IsReadOnly());
    EXPECT_EQ(value.GetHint(), "T385");

    Select(4);
    EXPECT_EQ(kind->GetCurData(), MacroPage::kKindMouse);
    // A mouse row hides the value field and shows the button box in its place.
    EXPECT_FALSE(value.IsVisible());
    EXPECT_TRUE(mouse->IsVisible());

    // Loading a macro hides the row again.
    page.LoadMacro(id);
    EXPECT_FALSE(kind->IsVisible());
    EXPECT_FALSE(mouse->IsVisible());
}

TEST_F(MacroEditorTest, ChangingAKeyChangesAnInsertedPressWholeAndARecordedKeyAlone) {
    Insert(MacroPage::kInsertKey);
    // The inserted press shares one stamp between down and up, while these two recorded Q rows get
    // stamps 900 and 901.
    Events().InsertString(-1, {"↓  Q", 2, 0x51, 900});
    Events().InsertString(-1, {"↑  Q", 3, 0x51, 901});

    Select(0);
    // Changing the inserted down row rewrites its up row (row 2) as well; 0x5A is 90. One capture
    // start and one stop are recorded around the edit.
    CaptureValueKey(0x5A, "Z");
    EXPECT_EQ(Rows()[0], "↓  Z|2|90");
    EXPECT_EQ(Rows()[2], "↑  Z|3|90");
    EXPECT_EQ(captures, (std::vector<std::string>{"start 12", "stop"}));

    Select(4);
    // The recorded down row changes alone, 0x58 being 88, because its up row has a different
    // stamp; row 5 keeps Q, 0x51 = 81.
    CaptureValueKey(0x58, "X");
    EXPECT_EQ(Rows()[4], "↓  X|2|88");
    EXPECT_EQ(Rows()[5], "↑  Q|3|81") << "a recorded key-up has its own time stamp";
    EXPECT_EQ(StoredRows(id), Rows());

    // Leaving the field without a key changes nothing.
    Select(0);
    auto& value = EditOf(MacroPage::kValue);
    value.FocusIn();
    value.FocusOut();
    EXPECT_EQ(Rows()[0], "↓  Z|2|90");
}

TEST_F(MacroEditorTest, MouseButtonBoxChangesBothRecordsOfAClick) {
    Insert(MacroPage::kInsertLeftClick);
    // The click fills rows 0 to 3, and row 2 is its release; each choice in the box must rewrite
    // both the press and the release.
    Select(2);
    auto* mouse = Control<dui::MComboBox>(MacroPage::kMouseButton);
    struct Case {
        int data;
        const char* down;
        const char* up;
    };
    const Case cases[] = {{5, "↓  Forward|4|16", "↑  Forward|5|16"},
                          {6, "↓  Backward|4|8", "↑  Backward|5|8"},
                          {3, "↓  RB|4|2", "↑  RB|5|2"},
                          {2, "↓  MB|4|4", "↑  MB|5|4"}};
    for (const Case& c : cases) {
        mouse->SelectData(c.data);
        mouse->ChooseItem(mouse->GetCurSel());
        EXPECT_EQ(Rows()[0], c.down);
        EXPECT_EQ(Rows()[2], c.up);
        EXPECT_EQ(StoredRows(id), Rows());
    }
}

TEST_F(MacroEditorTest, DelaysAreClampedAndStored) {
    Insert(MacroPage::kInsertDelay);
    Select(0);
    struct Case {
        const char* typed;
        const char* shown;
        int stored;
    };
    // Typed delays are held to 1..10000: "0" and an empty field become 1, "12345" becomes 10000,
    // and the field shows the value actually used.
    const Case cases[] = {{"0", "1", 1}, {"12345", "10000", 10000}, {"", "1", 1}, {"250", "250", 250}};
    for (const Case& c : cases) {
        TypeValue(c.typed);
        EXPECT_EQ(EditOf(MacroPage::kValue).GetEditText(), c.shown);
        // Both the text and the value of the row carry the delay, for example "250 ms|1|250".
        EXPECT_EQ(Rows()[0], text::Format("%d ms|1|%d", c.stored, c.stored));
        EXPECT_EQ(StoredRows(id)[0], Rows()[0]);
    }
}

TEST_F(MacroEditorTest, MovesKeepTheEndsAndFollowTheSelection) {
    for (const char* name : {"a", "b", "c"}) Events().InsertString(-1, {name, 1, 1, 1});
    auto order = [&] {
        std::string s;
        for (const auto& item : Events().GetItems()) s += item.text;
        // The order string also ends with "@" and the selected index, so every step checks where
        // the selection went.
        return s + text::Format("@%d", Events().GetSelectItem());
    };
    struct Step {
        int select;
        unsigned command;
        const char* after;
    };
    // A move past either end does nothing, the selection follows the moved row, and with nothing
    // selected (-1) nothing moves.
    const Step steps[] = {
        {0, MacroPage::kMoveUpOne, "abc@0"},      {2, MacroPage::kMoveDownOne, "abc@2"},
        {0, MacroPage::kMoveDownOne, "bac@1"},    {1, MacroPage::kMoveUpOne, "abc@0"},
        {2, MacroPage::kMoveToTop, "cab@0"},      {0, MacroPage::kMoveToBottom, "abc@2"},
        {-1, MacroPage::kMoveToBottom, "abc@-1"},
    };
    for (const Step& step : steps) {
        Events().SetSelectItem(step.select);
        window.PostMessage(MacroPage::kMsgMoveMenu, step.command, 0);
        host.PumpMessages();
        EXPECT_EQ(order(), step.after);
    }
    Select(0);
    // The Move down button does the same as the menu's one-step move down.
    Click(MacroPage::kMoveDown);
    EXPECT_EQ(order(), "bac@1");
    EXPECT_EQ(StoredRows(id), Rows());
    // Delete-all empties the stored macro too, not only the list.
    window.PostMessage(MacroPage::kMsgMoveMenu, MacroPage::kMoveDeleteAll, 0);
    host.PumpMessages();
    EXPECT_TRUE(Stored(id).empty());
}

// A row dragged into a gap (0..count) lands there selected, with the edit row for it, and the
// new order is stored; a drop on its own place or outside the list changes nothing.
TEST_F(MacroEditorTest, ADraggedRowLandsInTheGapItIsDroppedOn) {
    const dui::RecordItem rows[] = {{"a", 1, 1, 1}, {"b", 2, 65, 2}, {"c", 1, 3, 3}, {"d", 1, 4, 4}};
    struct Case {
        int from;
        int to;
        const char* after;
    };
    const Case cases[] = {
        {0, 2, "bacd@1"},  {0, 4, "bcda@3"},  {3, 0, "dabc@0"},  {2, 1, "acbd@1"},   {1, 1, "abcd@-1"},
        {1, 2, "abcd@-1"}, {1, 5, "abcd@-1"}, {4, 0, "abcd@-1"}, {-1, 0, "abcd@-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
        Events().DeleteAllItems();
        for (const dui::RecordItem& row : rows) Events().InsertString(-1, row);
        // Each case starts with no row selected and the kind box hidden, so the box's visibility
        // afterwards shows whether the drop opened the edit row.
        Events().SetSelectItem(-1);
        Control<dui::MComboBox>(MacroPage::kKind)->SetVisible(false);
        // DropItem returns nonzero only when a row moved. For four rows the gaps are 0..4: moving
        // 0 to 2 puts a between b and c ("bacd", selected 1). Moving 1 to 1 or 1 to 2 targets the
        // gaps on either side of b itself, and 5, -1 or a source of 4 fall outside the list.
        const bool moved = Events().DropItem(c.from, c.to) != 0;
        std::string order;
        for (const auto& item : Events().GetItems()) order += item.text;
        EXPECT_EQ(order + text::Format("@%d", Events().GetSelectItem()), c.after);
        EXPECT_EQ(moved, Control<dui::MComboBox>(MacroPage::kKind)->IsVisible()) << "the edit row";
        if (moved) {
            EXPECT_EQ(StoredRows(id), Rows());
        }
    }
    // Not while keys are recorded into the list.
    Events().SetEnabled(false);
    // While the list is disabled, every drop is refused.
    EXPECT_EQ(Events().DropItem(0, 2), 0);
}

TEST_F(MacroEditorTest, TheMoveMenuNamesEachCommandByWhatItDoes) {
    Events().InsertString(-1, {"a", 1, 1, 1});
    // Right-clicking a row opens the move menu; its items are compared as id:text, in menu order.
    Events().RightClick(0);
    auto menu = host.LastPopupMenu();
    ASSERT_TRUE(menu.has_value());
    EXPECT_EQ(menu->msg, MacroPage::kMsgMoveMenu);
    std::vector<std::string> entries;
    for (const auto& item : menu->items) entries.push_back(text::Format("%u:%s", item.id, item.text));
    EXPECT_EQ(entries, (std::vector<std::string>{"100:T402", "101:T400", "102:T401", "103:T403"}));
}

TEST_F(MacroEditorTest, DeleteRemovesOnlyTheSelectedRecord) {
    Insert(MacroPage::kInsertKey);
    Select(0);
    // Only the selected down row of the inserted key is removed; its up row and both delays stay.
    Click(MacroPage::kDeleteEvent);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"10 ms|1|10", "↑  A|3|65", "10 ms|1|10"}));
    EXPECT_EQ(StoredRows(id), Rows());
    // The delete left nothing selected, so a second click removes nothing.
    Click(MacroPage::kDeleteEvent);
    EXPECT_EQ(Events().GetItemCount(), 3) << "nothing selected";
}

// The real dialog: its key comes through the page's capture; only OK with a key inserts.
TEST_F(MacroEditorTest, KeyDialogInsertsOnlyWhenConfirmedWithAKey) {
    // An empty function makes the page open the real RecordEditDlg, which host.ScriptModal drives.
    page.SetKeyDialog({});
    struct Case {
        bool press_key;
        int button;
        int rows;
    };
    const Case cases[] = {
        {true, RecordEditDlg::kClose, 0}, {false, RecordEditDlg::kOk, 0}, {true, RecordEditDlg::kOk, 4}};
    for (const Case& c : cases) {
        // Each case starts with no events and no recorded captures.
        page.DeleteAllEvents();
        captures.clear();
        host.ScriptModal([&](dui::MWindow& w) {
            auto& dialog = dynamic_cast<RecordEditDlg&>(w);
            EXPECT_EQ(dialog.GetClientRect().Width(), 360);
            EXPECT_EQ(dialog.GetClientRect().Height(), 150);
            EXPECT_EQ(dialog.GetControl<dui::MText>(RecordEditDlg::kLabel)->GetTitle(), "按键");
            if (c.press_key) {
                // The key is fed through the page's capture while the dialog is open, and it must
                // appear in the dialog's key field.
                page.OnCapturedKey(kCaptureEditorKey, Key(0xA1, "RShift"));
                EXPECT_EQ(dialog.GetControl<dui::MEdit>(RecordEditDlg::kKeyField)->GetEditText(), "RShift");
            }
            dialog.GetControl<dui::MButton>(c.button)->Click();
            return 0;
        });
        Insert(MacroPage::kInsertKey);
        EXPECT_EQ(Events().GetItemCount(), c.rows);
        // Capture starts and stops once per dialog, even when nothing is inserted.
        EXPECT_EQ(captures, (std::vector<std::string>{"start 12", "stop"}));
    }
    // The last case inserted RShift; 0xA1 is 161.
    EXPECT_EQ(Rows()[0], "↓  RShift|2|161");
}

}  // namespace
}  // namespace corvatt::testing
