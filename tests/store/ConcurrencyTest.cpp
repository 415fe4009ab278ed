/*
 * Checks that a ConfigStore used from two threads at once never shows a half-written record. A
 * writer thread works through numbered rounds, and in each round every field it writes carries the
 * round number. It writes a setting, the macro's fields and a button row, and every tenth round it
 * replaces the macro's events under the store's lock. A reader thread keeps reading the same data
 * and accepts a record only if its fields agree with each other, or if it still matches the state
 * the macro was created in. Both threads count their failures in atomics, and the counts are
 * checked after both threads are joined.
 */
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "store/ConfigStore.h"

namespace corvatt {
namespace {

// Number of writer rounds; since 1500 is a multiple of 10, the last round also replaces the
// events, and the final checks rely on that.
constexpr int kWrites = 1500;
// Number of events each replacement writes; the reader accepts only this count or 0, since
// CreateMacro starts the macro with no events.
constexpr int kEventsPerMacro = 8;

// One thread writes settings, a button and macros while another reads lists; every
// record read must be one that a single write produced.
TEST(ConfigStoreConcurrency, WriterAndReaderNeverSeeATornRecord) {
    testing::TempDataFolder folder;
    ConfigStore store;
    ASSERT_TRUE(store.OpenDatabase(folder.Folder(), "corvatt_v1"));
    const int profile = store.AddProfile(ProfileRecord{0, "配置 1", "", 0, 0});
    const int macro = store.CreateMacro("宏");
    // Ids must be positive; 0 is what the store returns when adding fails.
    ASSERT_GT(profile, 0);
    ASSERT_GT(macro, 0);
    // The macro as CreateMacro left it, before the writer's first update.
    std::vector<MacroData> created;
    ASSERT_EQ(store.GetMacros(created), 1);
    const MacroData initial = created[0];
    // The setting counts up from 0, so the reader can check that it never goes back.
    ASSERT_TRUE(store.SetConfigValue(profile, "dpi_group0_value", "0"));

    std::atomic<bool> done{false};
    // Failures are counted inside the threads instead of asserted there, and the counts are
    // checked after both joins.
    std::atomic<int> writer_failures{0};
    std::atomic<int> reader_failures{0};
    std::atomic<int> reads{0};

    std::thread writer([&] {
        for (int i = 1; i <= kWrites; ++i) {
            const std::string text = std::to_string(i);
            if (!store.SetConfigValue(profile, "dpi_group0_value", text)) ++writer_failures;
            // The name suffix and all four numbers equal i, which is exactly the agreement the
            // reader's "updated" test looks for.
            if (!store.UpdateMacro(macro, MacroData{0, "宏 " + text, i, i, i, i})) ++writer_failures;

            KeyAssignment key;
            key.profile = profile;
            key.key_code = 3;
            // Both values and the description carry the same i, so a key row mixing two rounds
            // shows up as a mismatch.
            key.macro_value = i;
            key.macro_value2 = i;
            key.macro_desc = text;
            if (store.SaveKeyAssignment(key) == 0) ++writer_failures;

            if (i % 10 == 0) {
                std::vector<MacroRecord> events;
                // The events are built in reverse record_index order, so the reader's per-index
                // check passes only if the store returns them sorted by record_index.
                for (int e = kEventsPerMacro - 1; e >= 0; --e) {
                    events.push_back(MacroRecord{0, macro, 1, e, i, e, text});
                }
                auto lock = store.Lock();  // replace the events as one change
                // With the lock held across both calls, the reader sees either the old events or
                // the new ones, never an empty gap followed by a partial insert.
                if (!store.DeleteMacroRecords(macro)) ++writer_failures;
                store.AddMacroRecords(events);
            }
        }
        // Set only after the last round, so the reader keeps checking for as long as writes
        // happen.
        done = true;
    });

    std::mutex reasons_mutex;
    std::vector<std::string> reasons;
    // Only the first five reasons are kept so the failure message stays short; the counter still
    // records every failure.
    auto reader_failed = [&](const std::string& reason) {
        ++reader_failures;
        std::lock_guard lock(reasons_mutex);
        if (reasons.size() < 5) reasons.push_back(reason);
    };
    std::thread reader([&] {
        int last_setting = 0;
        std::vector<MacroData> macros;
        std::vector<MacroRecord> events;
        std::vector<KeyAssignment> keys;
        // The reader keeps going until the writer is done and at least 200 passes have run, so a
        // fast writer still leaves enough reads for the check at the end.
        while (!done || reads < 200) {
            std::string value;
            if (!store.GetConfigValue(profile, "dpi_group0_value", value)) {
                reader_failed("setting unreadable");
            } else {
                const int setting = std::stoi(value);
                // The writer stores 1, 2, ... in order, so a smaller value than the last one read
                // means an older write became visible again.
                if (setting < last_setting)
                    reader_failed("setting went back from " + std::to_string(last_setting) + " to " + value);
                last_setting = setting;
            }

            if (store.GetMacros(macros) != 1) {
                reader_failed("macro list size");
            } else {
                const MacroData& m = macros[0];
                const bool untouched = m.name == initial.name && m.play_type == initial.play_type &&
                                       m.play_times == initial.play_times && m.delay_type == initial.delay_type &&
                                       m.delay_time == initial.delay_time;
                // For example, round 42 writes "宏 42" with 42/42/42/42; a read that shows "宏 42"
                // with play_times 43 fails both this test and the untouched test.
                const bool updated = m.play_type == m.play_times && m.play_times == m.delay_type &&
                                     m.delay_type == m.delay_time && m.name == "宏 " + std::to_string(m.play_type);
                const bool consistent = untouched || updated;
                if (!consistent)
                    reader_failed("torn macro " + m.name + " " + std::to_string(m.play_type) + "/" +
                                  std::to_string(m.play_times) + "/" + std::to_string(m.delay_type) + "/" +
                                  std::to_string(m.delay_time));
            }

            const int count = store.GetMacroRecords(macro, events);
            if (count != 0 && count != kEventsPerMacro) reader_failed("event count " + std::to_string(count));
            for (int e = 0; e < count; ++e) {
                // All events from one replacement share that round's i as their value, so any
                // event differing from the first comes from another round.
                if (events[e].record_index != e || events[e].value != events[0].value) reader_failed("torn events");
            }

            const int key_count = store.GetKeyAssignments(profile, 0, keys);
            // Every round saves key code 3 for the same profile and replaces its row, so more than
            // one row means a replacement was seen half-done.
            if (key_count > 1) reader_failed("key count " + std::to_string(key_count));
            if (key_count == 1 && (keys[0].macro_value != keys[0].macro_value2 ||
                                   std::to_string(keys[0].macro_value) != keys[0].macro_desc)) {
                reader_failed("torn key " + keys[0].macro_desc);
            }
            ++reads;
        }
    });

    writer.join();
    reader.join();
    EXPECT_EQ(writer_failures.load(), 0);
    EXPECT_EQ(reader_failures.load(), 0) << ::testing::PrintToString(reasons);
    EXPECT_GE(reads.load(), 200);

    std::string value;
    ASSERT_TRUE(store.GetConfigValue(profile, "dpi_group0_value", value));
    // The setting should hold the last round's number.
    EXPECT_EQ(value, std::to_string(kWrites));
    std::vector<MacroRecord> events;
    // The final round (1500) was a replacement round, so exactly one full set of events must
    // remain.
    EXPECT_EQ(store.GetMacroRecords(macro, events), kEventsPerMacro);
}

}  // namespace
}  // namespace corvatt
