/*
 * Checks how the macro recorder and the macro page turn captured keys into stored macro records. A
 * clock value `now`, read through the recorder's tick callback, lets each test place inputs at
 * exact times, so every delay can be traced to the row it produces. Tests drive the page as the
 * user does: they fill the macro lists, pick a delay radio, click Record to start, feed keys
 * through OnCapturedKey, and stop with Record or another stop path. They then compare the page's
 * rows, the stored rows, the capture log and the message log against fixed expectations, covering
 * the delay cap, the list limit and a stop from a second thread.
 */
#include <gtest/gtest.h>

#include <thread>

#include "MacroFixture.h"
#include "macro/MacroRecorder.h"

namespace corvatt::testing {
namespace {

using MacroRecorderTest = MacroFixture;

// The recorder reads time only through the callback given to its constructor, so this test moves
// the clock directly and needs no page. Elapsed time is the unsigned 32-bit difference from the
// previous input, so 0x100 minus 0xFFFFFF00 wraps to 0x200 (512) instead of a huge value. The 40 s
// gap, 0x9D40 − 0x100 = 40000, comes back as the cap of 31000. The next call one tick later gives
// 1, so capping does not change the stored last time.
TEST(MacroRecorderTiming, ElapsedIsCappedAndSurvivesTheWrapOfTheTickCount) {
    uint32_t now = 0;
    MacroRecorder recorder([&] { return now; });
    struct Step {
        uint32_t at;
        uint32_t elapsed;
    };
    const Step steps[] = {
        {0xFFFFFF00u, 0},      // the first input
        {0x00000100u, 0x200},  // across the wrap
        {0x00000100u, 0},      // the same tick
        {0x00009D40u, 31000},  // 40 s later
        {0x00009D41u, 1},
    };
    // Start runs with the clock at 0, yet the first input at 0xFFFFFF00 must give 0 rather than a
    // capped 31000, because the first input after Start has no delay before it. A second call at
    // the same tick also gives 0, which shows that each call moves the reference time forward.
    recorder.Start(MacroRecorder::kDelayRecorded, 0);
    for (const Step& step : steps) {
        now = step.at;
        // The tick is streamed in hex so a failure names its step.
        EXPECT_EQ(recorder.ElapsedSinceLastInput(), step.elapsed) << std::hex << step.at;
    }
}

// The lists are filled but the store holds no macro, so clicking Record shows one message box and
// starts no key capture.
TEST_F(MacroRecorderTest, WithoutAMacroRecordingDoesNotStart) {
    page.FillMacroLists();
    Click(MacroPage::kRecord);
    EXPECT_FALSE(page.IsRecording());
    EXPECT_EQ(messages, (std::vector<std::string>{"T387|T358"}));
    EXPECT_TRUE(captures.empty());
}

// Keys at given times, then a stop at a time: what the three delay modes record.
TEST_F(MacroRecorderTest, DelayModesDecideTheDelayRecords) {
    // Each case names the delay radio, the text typed into the fixed-delay field (empty for other
    // modes) and the expected rows. A row string holds the shown text, a record type and a value:
    // key down is type 2, key up type 3 and delay type 1. The value is the key code (0x41 = 65) or
    // the delay in ms.
    struct Case {
        int radio;
        const char* fixed;
        std::vector<std::string> rows;
    };
    // In recorded mode each delay row follows the key it measures from. A down at 2000 and A up at
    // 2120 give 120 ms, and the 40000 ms gap to B is capped to 31000. The stop 5 ms after B adds a
    // trailing 5 ms row. Fixed mode writes 25 ms after each key instead, and no-delay mode writes
    // only keys.
    const Case cases[] = {
        {MacroPage::kDelayNone, "", {"↓  A|2|65", "↑  A|3|65", "↓  B|2|66"}},
        {MacroPage::kDelayRecorded,
         "",
         {"↓  A|2|65", "120 ms|1|120", "↑  A|3|65", "31000 ms|1|31000", "↓  B|2|66", "5 ms|1|5"}},
        {MacroPage::kDelayFixed,
         "25",
         {"↓  A|2|65", "25 ms|1|25", "↑  A|3|65", "25 ms|1|25", "↓  B|2|66", "25 ms|1|25"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        // Every macro is removed before each case, so AddMacro makes the only macro and its id is
        // the one the rows are read back by.
        std::vector<MacroData> all;
        store.GetMacros(all);
        for (const auto& m : all) store.RemoveMacro(m.macro_id);
        const int id = AddMacro("m");
        page.FillMacroLists();
        Click(c.radio);
        // The fixed-delay field is filled only in the fixed case, after the click on its radio.
        if (*c.fixed) EditOf(MacroPage::kFixedDelay).SetText(c.fixed);
        // Recording starts at tick 1000, a full second before the first key, and that gap produces
        // no row.
        now = 1000;
        Click(MacroPage::kRecord);
        ASSERT_TRUE(page.IsRecording());
        now = 2000;
        page.OnCapturedKey(kCaptureRecording, Key(0x41, "A"));
        now = 2120;
        page.OnCapturedKey(kCaptureRecording, Key(0x41, "A", false));
        now = 2120 + 40000;
        page.OnCapturedKey(kCaptureRecording, Key(0x42, "B"));
        now += 5;
        Click(MacroPage::kRecord);
        EXPECT_FALSE(page.IsRecording());
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(StoredRows(id), c.rows) << "the list is stored at stop, trailing delay included";
        // Every record has its own time stamp, counting on from the start.
        const auto items = Events().GetItems();
        // Time stamps start one past the start tick, at 1001, and rise by one per record whatever
        // the delays, so the six recorded-mode rows run from 1001 to 1006.
        for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].time_stamp, 1001u + i);
    }
}

// Shift (0xA0, shown as 160) pressed three times without a release gives three down rows, one per
// repeat, then one up row, with no delays in no-delay mode. A key with an empty name and a key
// captured in button-key mode both return false and add nothing.
TEST_F(MacroRecorderTest, HeldKeysRecordEachRepeatAndOtherCapturesAreIgnored) {
    AddMacro("m");
    page.FillMacroLists();
    Click(MacroPage::kDelayNone);
    Click(MacroPage::kRecord);
    for (int i = 0; i < 3; ++i) page.OnCapturedKey(kCaptureRecording, Key(0xA0, "Shift"));
    page.OnCapturedKey(kCaptureRecording, Key(0xA0, "Shift", false));
    EXPECT_FALSE(page.OnCapturedKey(kCaptureRecording, Key(0x41, ""))) << "a key without a name is ignored";
    EXPECT_FALSE(page.OnCapturedKey(kCaptureButtonKey, Key(0x41, "A")));
    Click(MacroPage::kRecord);
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"↓  Shift|2|160", "↓  Shift|2|160", "↓  Shift|2|160", "↑  Shift|3|160"}));
    // After the stop keys are not recorded.
    EXPECT_FALSE(page.OnCapturedKey(kCaptureRecording, Key(0x41, "A")));
    // Four rows come from the Shift presses, and the key refused after the stop added no fifth.
    EXPECT_EQ(Events().GetItemCount(), 4);
}

// Each case fills the macro with existing events, then presses keys 50 ms apart, alternating down
// and up. The list holds at most 30 events, and reaching 30 ends recording by itself. When that
// happens, one message box is shown, key capture gets a final stop, and the stored list matches
// the page's list row for row.
TEST_F(MacroRecorderTest, TheLimitCountsExistingEventsAndStopsWithAMessage) {
    struct Case {
        int radio;
        int existing;
        int keys;
        int events_after;
    };
    const Case cases[] = {
        {MacroPage::kDelayRecorded, 28, 3, 30},
        {MacroPage::kDelayFixed, 29, 1, 30},
        // A list that is full already takes nothing more, whatever the mode.
        {MacroPage::kDelayNone, 30, 1, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existing);
        std::vector<MacroData> all;
        store.GetMacros(all);
        for (const auto& m : all) store.RemoveMacro(m.macro_id);
        // Messages are cleared per case, so each case must show its own limit message exactly
        // once.
        messages.clear();
        const int id = AddMacro("m", c.existing);
        page.FillMacroLists();
        Click(c.radio);
        Click(MacroPage::kRecord);
        for (int i = 0; i < c.keys; ++i) {
            now += 50;
            page.OnCapturedKey(kCaptureRecording, Key(0x43, "C", i % 2 == 1));
        }
        EXPECT_FALSE(page.IsRecording());
        EXPECT_EQ(Events().GetEventCount(), c.events_after);
        EXPECT_EQ(messages, (std::vector<std::string>{"T386|T355"}));
        EXPECT_EQ(static_cast<int>(Stored(id).size()), Events().GetItemCount());
        EXPECT_EQ(captures.back(), "stop");
    }
}

// Record first stops any running capture and then starts the recording capture ("stop", then
// "start 1"). While recording, the button becomes a stop button, page switching is blocked, every
// listed editing control is disabled and the status line is set.
TEST_F(MacroRecorderTest, RecordingIsVisibleAndLocksThePage) {
    AddMacro("m", 2);
    page.FillMacroLists();
    auto* record = Control<dui::CIconButton>(MacroPage::kRecord);
    Click(MacroPage::kRecord);
    EXPECT_EQ(captures, (std::vector<std::string>{"stop", "start 1"}));
    EXPECT_EQ(record->GetTitle(), "T359");
    EXPECT_EQ(record->GetIcon(), "icon/icon_stop_rec.png");
    EXPECT_TRUE(record->IsEnabled());
    EXPECT_TRUE(Events().IsRecording());
    EXPECT_FALSE(page_switching);
    for (int id : {MacroPage::kMacroList, MacroPage::kNewMacro, MacroPage::kDeleteMacro, MacroPage::kEventList,
                   MacroPage::kInsert, MacroPage::kDeleteEvent, MacroPage::kDeleteAll, MacroPage::kDelayNone,
                   MacroPage::kPlayCount, MacroPage::kRepeatCount, MacroPage::kFixedDelay}) {
        EXPECT_FALSE(Control<dui::MControl>(id)->IsEnabled()) << id;
    }
    EXPECT_EQ(Control<dui::MText>(MacroPage::kStatusLine)->GetTitle(), "T741");

    // A second click reverses all of this. The fixed-delay field stays disabled because it is
    // enabled only while its own radio is chosen.
    Click(MacroPage::kRecord);
    EXPECT_EQ(record->GetTitle(), "T358");
    EXPECT_EQ(record->GetIcon(), "icon/icon_rec.png");
    EXPECT_FALSE(Events().IsRecording());
    EXPECT_TRUE(page_switching);
    EXPECT_TRUE(Control<dui::MControl>(MacroPage::kMacroList)->IsEnabled());
    EXPECT_TRUE(Control<dui::MControl>(MacroPage::kRepeatCount)->IsEnabled());
    EXPECT_FALSE(Control<dui::MControl>(MacroPage::kFixedDelay)->IsEnabled()) << "its radio is not chosen";
    EXPECT_EQ(Control<dui::MText>(MacroPage::kStatusLine)->GetTitle(), "");
}

TEST_F(MacroRecorderTest, PageSaysWhenOtherProgramsAreNotRecorded) {
    // When the page cannot see other programs, the status line during recording is unchanged, but
    // after the stop it shows a text instead of staying empty.
    sees_other_programs = false;
    AddMacro("m");
    page.FillMacroLists();
    Click(MacroPage::kRecord);
    EXPECT_EQ(Control<dui::MText>(MacroPage::kStatusLine)->GetTitle(), "T741");
    Click(MacroPage::kRecord);
    EXPECT_EQ(Control<dui::MText>(MacroPage::kStatusLine)->GetTitle(), "T740");
}

TEST_F(MacroRecorderTest, WorkerStopsAndReloadsStoreWhatWasRecorded) {
    const int id = AddMacro("m");
    page.FillMacroLists();
    Click(MacroPage::kDelayRecorded);
    // The three stops here do not come from the Record button: a lost link, closing the popups and
    // a full reload. Unary + turns each captureless lambda into a plain function pointer, so the
    // braced list deduces a single element type.
    for (auto stop : {+[](MacroPage& p) { p.OnLinkLost(); }, +[](MacroPage& p) { p.ClosePopups(); },
                      +[](MacroPage& p) { p.Reload(SettingsScope::kAll); }}) {
        // Events are cleared each round, so the stored rows hold only this round's key and delay.
        page.DeleteAllEvents();
        Click(MacroPage::kRecord);
        page.OnCapturedKey(kCaptureRecording, Key(0x41, "A"));
        now += 300;
        stop(page);
        EXPECT_FALSE(page.IsRecording());
        // Each stop path stores the list with a trailing delay measured up to the stop, 300 ms
        // here, and returns the Record button to its idle title.
        EXPECT_EQ(StoredRows(id), (std::vector<std::string>{"↓  A|2|65", "300 ms|1|300"}));
        EXPECT_EQ(Control<dui::CIconButton>(MacroPage::kRecord)->GetTitle(), "T358");
    }
}

// A stop from the worker while keys arrive on the window's thread: every key is either in
// the stored list or refused, and the list is never torn.
TEST_F(MacroRecorderTest, StopFromAnotherThreadDoesNotRaceWithKeys) {
    const int id = AddMacro("m");
    page.FillMacroLists();
    Click(MacroPage::kDelayNone);
    // There are twenty rounds, each with a fresh empty list. The worker spins on go, so its
    // OnLinkLost call lands while the main thread is still sending its twenty keys.
    for (int round = 0; round < 20; ++round) {
        page.DeleteAllEvents();
        Click(MacroPage::kRecord);
        std::atomic<bool> go{false};
        std::thread worker([&] {
            while (!go.load()) std::this_thread::yield();
            page.OnLinkLost();
        });
        int taken = 0;
        go = true;
        for (int i = 0; i < 20; ++i) {
            // OnCapturedKey returns true only for a key it recorded, so taken counts the keys that
            // reached the list.
            if (page.OnCapturedKey(kCaptureRecording, Key(0x41, "A", i % 2 == 1))) ++taken;
        }
        worker.join();
        // The stop button is clicked only if the page still records after the worker has finished.
        if (page.IsRecording()) Click(MacroPage::kRecord);
        // The stored list and the page's list must both hold exactly the accepted keys: none is
        // lost and no refused key is written.
        EXPECT_EQ(static_cast<int>(Stored(id).size()), taken);
        EXPECT_EQ(Events().GetItemCount(), taken);
    }
}

}  // namespace
}  // namespace corvatt::testing
