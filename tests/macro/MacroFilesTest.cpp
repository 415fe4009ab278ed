/*
 * Checks reading and writing macro XML files in two formats, one macro or the whole library,
 * against a fresh store in a scratch folder. Exports are compared byte for byte with golden
 * fixtures, and fixtures imported into an empty store must export to the same bytes. Hand-built
 * files test how imports handle numbers, order by index, unplayable events, malformed or oversized
 * files, and large or deeply nested input. Each outcome is reported through the result's status,
 * ids and skipped count, and through the text id that MacroFileMessageText gives. SetUp fixes the
 * language and opens the database before any seeding.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "UnreadableFiles.h"
#include "lang/Language.h"
#include "lang/TextIds.h"
#include "macro/MacroFiles.h"
#include "protocol/MacroEncoder.h"
#include "store/ConfigStore.h"

namespace corvatt {
namespace {

namespace fs = std::filesystem;
using testfiles::ScratchFolder;

// The path ends in "/" so fixture names can be appended directly.
const std::string kFixtures = std::string(CORVATT_TEST_FIXTURES) + "/macro/";

// A file that cannot be opened reads as empty, so a missing output compares unequal to any
// non-empty fixture.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream writes and closes within this statement, so the file is complete before
// anything reads it.
void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The timestamp argument is stored in delay_time; the checks below compare that field as each
// event's timestamp.
MacroRecord Event(int type, int index, int value, int timestamp, std::string desc) {
    MacroRecord r;
    r.type = type;
    r.record_index = index;
    r.value = value;
    r.delay_time = timestamp;
    r.desc = std::move(desc);
    return r;
}

struct Macro {
    MacroData data;
    std::vector<MacroRecord> events;
};

MacroData Data(std::string name, int play_type, int play_times, int delay_type, int delay_time) {
    MacroData m;
    m.name = std::move(name);
    m.play_type = play_type;
    m.play_times = play_times;
    m.delay_type = delay_type;
    m.delay_time = delay_time;
    return m;
}

// A default name with events, a macro without events, a name that needs escaping.
const std::vector<Macro>& Library() {
    // The first macro mixes an inserted key with a delay and a left click whose down and up share
    // stamp 103. The second macro has no events. The third name holds a quote, an ampersand, angle
    // brackets and an apostrophe.
    static const std::vector<Macro> macros = {
        {Data("Custom 1", 0, 3, 1, 0),
         {Event(2, 0, 0x41, 100, "↓  A"), Event(1, 1, 50, 101, "50 ms"), Event(3, 2, 0x41, 102, "↑  A"),
          Event(4, 3, 1, 103, "↓  LB"), Event(5, 4, 1, 103, "↑  LB")}},
        {Data("Burst", 1, 1, 2, 10), {}},
        {Data("Say \"hi\" & <go>'", 2, 1, 0, 0),
         {Event(4, 0, 16, 7, "↓  Forward"), Event(1, 1, 10, 8, "10 ms"), Event(5, 2, 16, 7, "↑  Forward")}},
    };
    return macros;
}

class MacroFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Language texts come from the test data, in English unless a case switches languages.
        Language::Instance().SetInstallFolder(std::string(CORVATT_TEST_DATA) + "/");
        Language::Instance().SetCurrentLanguage(kLanguageEnglish);
        // The db folder must exist before the store opens its database there; if opening fails,
        // the ASSERT stops the test.
        fs::create_directories(scratch.Path("db"));
        ASSERT_TRUE(store.OpenDatabase(scratch.Path("") + "/", "corvatt_v1"));
    }
    void TearDown() override {
        store.CloseDatabase();
        // Cases switch to Chinese, and the language is process-wide through Instance(), so it is
        // reset here for the next test.
        Language::Instance().SetCurrentLanguage(kLanguageEnglish);
    }

    // Events go in last macro first and last event first, as edits leave them: the table order
    // of the rows is not the order of the events.
    std::vector<int> Seed(const std::vector<Macro>& macros) {
        std::vector<int> ids;
        // Macros are added first and in order, so ids[m] is the id of the m-th macro.
        for (const Macro& macro : macros) ids.push_back(store.AddMacro(macro.data));
        // m-- > 0 counts from size-1 down to 0 without unsigned wraparound. Each macro's events
        // are also reversed, so an export that followed insertion order would not match the golden
        // files.
        for (size_t m = macros.size(); m-- > 0;) {
            std::vector<MacroRecord> events(macros[m].events.rbegin(), macros[m].events.rend());
            for (MacroRecord& e : events) e.macro_id = ids[m];
            store.AddMacroRecords(events);
        }
        return ids;
    }
    std::vector<MacroData> Macros() {
        std::vector<MacroData> list;
        store.GetMacros(list);
        return list;
    }
    std::vector<MacroRecord> Events(int macro_id) {
        std::vector<MacroRecord> list;
        store.GetMacroRecords(macro_id, list);
        return list;
    }
    std::string File(const std::string& name, const std::string& bytes) {
        // Writes the bytes into the scratch folder and returns the full path.
        const std::string path = scratch.Path(name);
        WriteBytes(path, bytes);
        return path;
    }

    ScratchFolder scratch;
    ConfigStore store;
};

// The file text around a list of items in either format.
std::string SingleFile(const std::string& info, const std::string& items) {
    // Lines end in CRLF, as in the fixtures; the info element, if given, comes before macroitems.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro>\r\n" + info + "<macroitems>\r\n" + items +
           "</macroitems>\r\n</macro>\r\n";
}

std::string Item(int index, int type, int value, int timestamp = 0, const std::string& desc = "x") {
    // desc is inserted without escaping, so callers can pass entity references such as "&amp;".
    return "<item desc=\"" + desc + "\" index=\"" + std::to_string(index) + "\" type=\"" + std::to_string(type) +
           "\" value=\"" + std::to_string(value) + "\" timestamp=\"" + std::to_string(timestamp) + "\"/>\r\n";
}

TEST_F(MacroFilesTest, ExportsMatchTheGoldenFiles) {
    const std::vector<int> ids = Seed(Library());
    struct Case {
        const char* fixture;
        int language;
        int macro;  // index into the library; -1: the library format
    };
    const Case cases[] = {
        {"single_custom_1033.xml", kLanguageEnglish, 0},
        // The shown (translated) name in the single format...
        {"single_custom_2052.xml", kLanguageChineseSimplified, 0},
        {"single_no_events.xml", kLanguageEnglish, 1},
        {"single_escaped.xml", kLanguageEnglish, 2},
        // ...the stored one in the library format, whatever the language.
        {"library.xml", kLanguageEnglish, -1},
        {"library.xml", kLanguageChineseSimplified, -1},
    };
    for (const Case& c : cases) {
        Language::Instance().SetCurrentLanguage(c.language);
        // Every case overwrites the same output file.
        const std::string path = scratch.Path("out.xml");
        const MacroFileResult result =
            c.macro < 0 ? ExportMacroLibrary(store, path) : ExportSingleMacro(store, ids[c.macro], path);
        EXPECT_TRUE(result.Ok()) << c.fixture;
        // The comparison is byte for byte, so line ends, attribute order and escaping must all
        // match.
        EXPECT_EQ(ReadBytes(path), ReadBytes(kFixtures + c.fixture)) << c.fixture << " in " << c.language;
    }
}

TEST_F(MacroFilesTest, LibraryOfMacrosWithoutEventsHasNoRecordItems) {
    Seed({{Data("Burst", 1, 1, 2, 10), {}}, {Data("Custom 2", 0, 1, 1, 0), {}}});
    const std::string path = scratch.Path("out.xml");
    ASSERT_TRUE(ExportMacroLibrary(store, path).Ok());
    EXPECT_EQ(ReadBytes(path), ReadBytes(kFixtures + "library_no_events.xml"));

    ConfigStore other;
    fs::create_directories(scratch.Path("other/db"));
    ASSERT_TRUE(other.OpenDatabase(scratch.Path("other/"), "corvatt_v1"));
    const MacroFileResult result = ImportMacroLibrary(other, path);
    ASSERT_TRUE(result.Ok());
    ASSERT_EQ(result.macro_ids.size(), 2u);
    std::vector<MacroRecord> events;
    // Each imported macro must report 0 from GetMacroRecords, so neither macro gained records.
    for (int id : result.macro_ids) EXPECT_EQ(other.GetMacroRecords(id, events), 0);
}

// Export -> import into an empty store -> export gives the same bytes, in both formats.
TEST_F(MacroFilesTest, RoundTripKeepsEveryByte) {
    struct Case {
        const char* fixture;
        int language;
        bool library;
    };
    const Case cases[] = {
        {"single_custom_1033.xml", kLanguageEnglish, false},
        {"single_custom_2052.xml", kLanguageChineseSimplified, false},
        {"single_no_events.xml", kLanguageEnglish, false},
        {"single_escaped.xml", kLanguageEnglish, false},
        {"library.xml", kLanguageEnglish, true},
        {"library_no_events.xml", kLanguageEnglish, true},
    };
    // Each case gets a new store in its own folder (round1, round2, ...), so earlier imports
    // cannot change ids or names.
    int store_number = 0;
    for (const Case& c : cases) {
        // The language is set before both the import and the export, so the Chinese single
        // fixture's name passes through the same language both ways.
        Language::Instance().SetCurrentLanguage(c.language);
        ConfigStore fresh;
        const std::string folder = scratch.Path("round" + std::to_string(++store_number)) + "/";
        fs::create_directories(folder + "db");
        ASSERT_TRUE(fresh.OpenDatabase(folder, "corvatt_v1"));
        const std::string in = kFixtures + c.fixture;
        const MacroFileResult imported = c.library ? ImportMacroLibrary(fresh, in) : ImportSingleMacro(fresh, in);
        ASSERT_TRUE(imported.Ok()) << c.fixture;
        // No event may be skipped, or the re-export would lack rows.
        EXPECT_EQ(imported.skipped_events, 0) << c.fixture;
        const std::string out = folder + "out.xml";
        const MacroFileResult exported =
            c.library ? ExportMacroLibrary(fresh, out) : ExportSingleMacro(fresh, imported.macro_ids.at(0), out);
        ASSERT_TRUE(exported.Ok()) << c.fixture;
        EXPECT_EQ(ReadBytes(out), ReadBytes(in)) << c.fixture;
    }
}

TEST_F(MacroFilesTest, LibraryImportKeepsEachMacroWithItsOwnEvents) {
    const MacroFileResult result = ImportMacroLibrary(store, kFixtures + "library.xml");
    ASSERT_TRUE(result.Ok());
    ASSERT_EQ(result.macro_ids.size(), 3u);
    const std::vector<MacroData> macros = Macros();
    ASSERT_EQ(macros.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const Macro& expected = Library()[i];
        // Macros come back in file order, matching the order of result.macro_ids.
        EXPECT_EQ(macros[i].macro_id, result.macro_ids[i]);
        EXPECT_EQ(macros[i].name, expected.data.name);
        EXPECT_EQ(macros[i].play_type, expected.data.play_type);
        EXPECT_EQ(macros[i].play_times, expected.data.play_times);
        EXPECT_EQ(macros[i].delay_type, expected.data.delay_type);
        EXPECT_EQ(macros[i].delay_time, expected.data.delay_time);
        const std::vector<MacroRecord> events = Events(result.macro_ids[i]);
        ASSERT_EQ(events.size(), expected.events.size()) << i;
        for (size_t k = 0; k < events.size(); ++k) {
            EXPECT_EQ(events[k].desc, expected.events[k].desc);
            EXPECT_EQ(events[k].type, expected.events[k].type);
            EXPECT_EQ(events[k].value, expected.events[k].value);
            // delay_time carries the timestamp that Event wrote.
            EXPECT_EQ(events[k].delay_time, expected.events[k].delay_time);
        }
    }
}

TEST_F(MacroFilesTest, SingleImportReadsWhatTheFileHolds) {
    const std::string info =
        "<macroinfo macro_name=\"Twice\" macro_type=\"1\" play_times=\"x\" delay_type=\"2\" "
        "delay_time=\"25ms\"/>\r\n";
    // The file's index values decide the order read back, not the element order.
    const std::string shuffled = File(
        "shuffled.xml", SingleFile(info, Item(2, 1, 30, 0, "c") + Item(0, 2, 65, 0, "a") + Item(1, 3, 65, 0, "b")));
    const MacroFileResult first = ImportSingleMacro(store, shuffled);
    ASSERT_TRUE(first.Ok());
    std::string order;
    // Joining desc with record_index gives "a0b1c2" only when events come back in index order.
    for (const MacroRecord& e : Events(first.macro_ids.at(0))) order += e.desc + std::to_string(e.record_index);
    EXPECT_EQ(order, "a0b1c2");
    MacroData macro;
    ASSERT_TRUE(store.GetMacro(first.macro_ids[0], macro));
    // Text that is not a number reads as 0; a number followed by text as the number.
    EXPECT_EQ(macro.name, "Twice");
    EXPECT_EQ(macro.play_type, 1);
    EXPECT_EQ(macro.play_times, 0);
    EXPECT_EQ(macro.delay_type, 2);
    EXPECT_EQ(macro.delay_time, 25);

    // The same file again is a second macro of the same name.
    const MacroFileResult second = ImportSingleMacro(store, shuffled);
    ASSERT_TRUE(second.Ok());
    EXPECT_NE(second.macro_ids.at(0), first.macro_ids[0]);
    const std::vector<MacroData> macros = Macros();
    ASSERT_EQ(macros.size(), 2u);
    EXPECT_EQ(macros[1].name, "Twice");
    EXPECT_EQ(Events(second.macro_ids[0]).size(), 3u);

    // Without macroinfo: no name, all numbers 0, the events still imported.
    const MacroFileResult bare = ImportSingleMacro(store, File("bare.xml", SingleFile("", Item(0, 1, 40))));
    ASSERT_TRUE(bare.Ok());
    ASSERT_TRUE(store.GetMacro(bare.macro_ids.at(0), macro));
    EXPECT_EQ(macro.name, "");
    EXPECT_EQ(macro.play_type + macro.play_times + macro.delay_type + macro.delay_time, 0);
    EXPECT_EQ(Events(bare.macro_ids[0]).size(), 1u);
}

TEST_F(MacroFilesTest, EventsTheMouseCannotPlayAreLeftOutAtImport) {
    // Eight items are refused: unknown types 9 and 0, delays of -5 and 70000, button values 0 and
    // 300, and keys -1 and 0x10000.
    const std::string items = Item(0, 2, 0x41) +                         // key down A
                              Item(1, 9, 3) +                            // unknown type
                              Item(2, 0, 3) +                            // unknown type
                              Item(3, 1, -5) +                           // negative delay
                              Item(4, 1, 70000) +                        // delay beyond a pause
                              Item(5, 1, 50) +                           // delay 50
                              Item(6, 4, 0) +                            // no button
                              Item(7, 4, 300) +                          // button beyond a byte
                              Item(8, 3, -1) +                           // negative key
                              Item(9, 3, 0x10000) + Item(10, 3, 0x41) +  // key up A
                              Item(11, 5, 16);                           // forward button up
    const MacroFileResult result = ImportSingleMacro(store, File("odd.xml", SingleFile("", items)));
    ASSERT_TRUE(result.Ok());
    // Skipped items still give an Ok result, but the result carries a message text of its own.
    EXPECT_EQ(result.skipped_events, 8);
    EXPECT_EQ(MacroFileMessageText(result), kTextMacroFileSkippedEvents);
    const std::vector<MacroRecord> events = Events(result.macro_ids.at(0));
    std::vector<int> kept;
    for (const MacroRecord& e : events) kept.push_back(e.record_index);
    // The kept events keep their file indexes 0, 5, 10 and 11.
    EXPECT_EQ(kept, (std::vector<int>{0, 5, 10, 11}));
    // What reaches the mouse: A down with a 50 ms pause, A up, forward up.
    std::vector<std::uint8_t> bytes;
    // EncodeMacroRecords returns 3 for these four events.
    EXPECT_EQ(EncodeMacroRecords(events, bytes), 3);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x30, 50, 0, 0x04, 0xB0, 1, 0, 0x04, 0x90, 1, 0, 16}));
}

using Import = std::function<MacroFileResult(ConfigStore&, const std::string&, const MacroFileLimits&)>;

TEST_F(MacroFilesTest, FilesThatCannotBeImportedAreReportedAndAddNothing) {
    // The first bound is exceeded by the 5000-space file and the second by the file with 101
    // elements; every other file stays under both.
    const MacroFileLimits small{4096, 100};
    struct Case {
        const char* what;
        std::function<std::string()> make;  // the path
        MacroFileStatus status;
    };
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    // Each make lambda builds its file when called, once per case, and returns the path.
    const Case cases[] = {
        {"missing file", [&] { return scratch.Path("none.xml"); }, MacroFileStatus::kUnreadable},
        {"folder",
         [&] {
             fs::create_directories(scratch.Path("folder.xml"));
             return scratch.Path("folder.xml");
         },
         MacroFileStatus::kUnreadable},
        {"empty file", [&] { return File("empty.xml", ""); }, MacroFileStatus::kNotWellFormed},
        {"not XML", [&] { return File("text.xml", "macro 1: A, B, C\n"); }, MacroFileStatus::kNotWellFormed},
        {"unclosed root", [&] { return File("cut.xml", decl + "<macro>\r\n<macro_item/>\r\n"); },
         MacroFileStatus::kNotWellFormed},
        {"two roots", [&] { return File("two.xml", decl + "<macro/>\r\n<macro/>\r\n"); },
         MacroFileStatus::kNotWellFormed},
        {"another root", [&] { return File("profile.xml", decl + "<profile>\r\n<macro/>\r\n</profile>\r\n"); },
         MacroFileStatus::kNoMacroRoot},
        {"above the size bound",
         [&] { return File("big.xml", decl + "<macro>" + std::string(5000, ' ') + "</macro>"); },
         MacroFileStatus::kTooLarge},
        {"above the element bound",
         [&] {
             std::string many;
             for (int i = 0; i < 101; ++i) many += "<a/>";
             return File("many.xml", "<macro>" + many + "</macro>");
         },
         MacroFileStatus::kTooLarge},
    };
    // Both importers get the same limits and must fail the same way for every case.
    const std::pair<const char*, Import> imports[] = {{"single", ImportSingleMacro}, {"library", ImportMacroLibrary}};
    for (const Case& c : cases) {
        const std::string path = c.make();
        for (const auto& [format, import] : imports) {
            const MacroFileResult result = import(store, path, small);
            EXPECT_EQ(result.status, c.status) << c.what << ", " << format;
            EXPECT_TRUE(result.macro_ids.empty()) << c.what << ", " << format;
            // A failure adds no macro ids and always comes with a message text.
            EXPECT_NE(MacroFileMessageText(result), 0) << c.what << ", " << format;
        }
    }
    // After all the failures, the store still holds no macros.
    EXPECT_TRUE(Macros().empty());
}

TEST_F(MacroFilesTest, ExportsThatCannotBeWrittenAreReported) {
    const int id = Seed(Library())[0];
    // The folder does not exist, so nothing can be written there.
    const std::string nowhere = scratch.Path("no/such/folder/out.xml");
    const MacroFileResult results[] = {ExportSingleMacro(store, id, nowhere), ExportMacroLibrary(store, nowhere),
                                       ExportSingleMacro(store, id, scratch.Path(""))};
    for (const MacroFileResult& result : results) {
        EXPECT_EQ(result.status, MacroFileStatus::kNotWritten);
        EXPECT_EQ(MacroFileMessageText(result), kTextMacroFileNotWritten);
    }
    // id + 100 names no stored macro; the status says so, and no file is created.
    const MacroFileResult gone = ExportSingleMacro(store, id + 100, scratch.Path("gone.xml"));
    EXPECT_EQ(gone.status, MacroFileStatus::kNoSuchMacro);
    EXPECT_FALSE(fs::exists(scratch.Path("gone.xml")));
}

// Large and hostile files: refused at the bounds, or read in one linear pass.
TEST_F(MacroFilesTest, HostileFilesAreBoundedOrRefused) {
    // 50 MB: refused before it is parsed. Sparse, so nothing is written to the disk.
    const std::string huge = scratch.Path("huge.xml");
    {
        std::ofstream out(huge, std::ios::binary);
        out << "<macro>";
    }
    // The file holds only "<macro>" and is then extended to 50 << 20 bytes (52,428,800), so it can
    // only be refused on size, before any parsing.
    fs::resize_file(huge, 50u << 20);
    EXPECT_EQ(ImportMacroLibrary(store, huge).status, MacroFileStatus::kTooLarge);

    // 100,000 events in one macro: all of them stored.
    std::string items;
    // 100,000 delay items, with indexes and timestamps running from 0 to 99,999.
    for (int i = 0; i < 100000; ++i) items += Item(i, 1, 10, i);
    const MacroFileResult many = ImportSingleMacro(store, File("many.xml", SingleFile("", items)));
    ASSERT_TRUE(many.Ok());
    EXPECT_EQ(Events(many.macro_ids.at(0)).size(), 100000u);

    // Deep nesting: only the outermost item is where the format has items, and it is empty.
    std::string deep = "<macro><macroitems>";
    // 200,000 nested item elements. Only the outer one sits directly in macroitems; it has no
    // attributes and is skipped, and none of the inner ones become events.
    for (int i = 0; i < 200000; ++i) deep += "<item>";
    for (int i = 0; i < 200000; ++i) deep += "</item>";
    deep += "</macroitems></macro>";
    const MacroFileResult nested = ImportSingleMacro(store, File("deep.xml", deep));
    ASSERT_TRUE(nested.Ok());
    EXPECT_EQ(nested.skipped_events, 1);
    EXPECT_TRUE(Events(nested.macro_ids.at(0)).empty());

    // Entity definitions are not expanded; a million references resolve one by one.
    std::string amps;
    for (int i = 0; i < 1000000; ++i) amps += "&amp;";
    // If the entities were expanded, b would be six copies of a's ten characters, 60 characters
    // each time; the name must keep "&b;&b;" as written.
    const std::string entities =
        "<?xml version=\"1.0\"?>\r\n<!DOCTYPE macro [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
        "\"&a;&a;&a;&a;&a;&a;\">]>\r\n" +
        SingleFile("<macroinfo macro_name=\"&b;&b;\"/>\r\n", Item(0, 1, 5, 0, amps));
    const MacroFileResult refs = ImportSingleMacro(store, File("refs.xml", entities));
    ASSERT_TRUE(refs.Ok());
    MacroData macro;
    ASSERT_TRUE(store.GetMacro(refs.macro_ids.at(0), macro));
    EXPECT_EQ(macro.name, "&b;&b;");
    const std::vector<MacroRecord> events = Events(refs.macro_ids[0]);
    ASSERT_EQ(events.size(), 1u);
    // Each "&amp;" becomes one "&", a million in all.
    EXPECT_EQ(events[0].desc, std::string(1000000, '&'));
}

}  // namespace
}  // namespace corvatt
