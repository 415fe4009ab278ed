/*
 * Tests ConfigStore, a settings store kept in an SQLite file, through its public calls and by
 * looking at the file from outside. The first group of tests covers opening: the schema and its
 * index, filling in partial files, moving unusable files aside, rejecting unusable names and
 * switching between files. Other tests check that every call reports failure when no database is
 * usable, and use a second sqlite3 connection to hold locks and check how the store waits or gives
 * up. The remaining tests round-trip settings, profiles, button assignments, lights and macros.
 * Results are checked outside the store through the sqlite3 command-line tool, QueryFile and
 * CountRows, all pointed at the database path.
 */
#include <sqlite3.h>
#include <stdio.h>

#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "store/ConfigStore.h"
#include "store/StoreSql.h"

namespace corvatt {
namespace {

using testing::CountRows;
using testing::QueryFile;
using testing::RunCommand;
using testing::TempDataFolder;

// The file is read in binary mode so bytes compare exactly; a file that cannot be opened reads as
// an empty string.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Each test gets a new temporary folder and a store opened on "corvatt_v1"; if the open fails, the
// test stops before its body runs.
class ConfigStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_store.OpenDatabase(m_folder.Folder(), "corvatt_v1")); }
    std::string DbPath() const { return m_folder.DbPath("corvatt_v1"); }

    TempDataFolder m_folder;
    // Members are destroyed in reverse order, so m_store goes before m_folder.
    ConfigStore m_store;
};

// ---- opening and creating -------------------------------------------------

// The index beside the schema, made on every open.
constexpr char kMacroEventsIndexLine[] = "CREATE INDEX macrorecordmacroindex ON t_macrorecord(macro_id);\n";

TEST_F(ConfigStoreTest, NewDatabaseHasTheFifteenSchemaStatementsInOrder) {
    EXPECT_TRUE(m_store.IsOpened());
    EXPECT_EQ(m_store.Path(), DbPath());
    // The command-line tool prints the file's stored CREATE statements, one per line.
    const std::string schema = RunCommand("sqlite3 '" + DbPath() + "' .schema");
    // SQLite records each statement without its "IF NOT EXISTS" and keeps the rest byte for
    // byte; sqlite_sequence is its own table behind AUTOINCREMENT.
    std::string ours;
    std::istringstream lines(schema);
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 is a prefix test; it drops SQLite's own sqlite_sequence line.
        if (line.rfind("CREATE TABLE sqlite_sequence", 0) != 0) ours += line + "\n";
    }
    // The index line is appended after the fixture text, so the index must be the last schema
    // statement recorded.
    EXPECT_EQ(ours, ReadWholeFile(std::string(CORVATT_TEST_FIXTURES) + "/store/schema.txt") + kMacroEventsIndexLine);
}

// Choosing one macro of a large library reads its events through the index, not every row.
TEST_F(ConfigStoreTest, OneMacrosEventsAreFoundThroughTheIndexAlsoInAnOlderFile) {
    const std::string plan = "EXPLAIN QUERY PLAN SELECT * FROM t_macrorecord WHERE macro_id = 3 ORDER BY record_index";
    EXPECT_NE(RunCommand("sqlite3 '" + DbPath() + "' '" + plan + "'").find("USING INDEX macrorecordmacroindex"),
              std::string::npos);
    // A file made before the index gets it when it is opened.
    m_store.CloseDatabase();
    RunCommand("sqlite3 '" + DbPath() + "' 'DROP INDEX macrorecordmacroindex'");
    ASSERT_EQ(RunCommand("sqlite3 '" + DbPath() + "' '" + plan + "'").find("macrorecordmacroindex"), std::string::npos);
    ASSERT_TRUE(m_store.OpenDatabase(m_folder.Folder(), "corvatt_v1"));
    // An open file that only lacks the index is not treated as unusable.
    EXPECT_EQ(m_store.TakeMovedAside(), "");
    EXPECT_NE(RunCommand("sqlite3 '" + DbPath() + "' '" + plan + "'").find("USING INDEX macrorecordmacroindex"),
              std::string::npos);
}

// The tables of a file, without SQLite's own.
std::set<std::string> SchemaNames(const std::string& path) {
    std::set<std::string> names;
    // sqlite_master lists indexes as well as tables, so kSchemaNames holds both kinds.
    for (const auto& row : QueryFile(path, "SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'")) {
        names.insert(row[0]);
    }
    return names;
}

const std::set<std::string> kSchemaNames = {
    "t_configdata", "t_profile_data",   "profileindex",  "t_key_macro_data",      "keyindex",         "t_key_otherdata",
    "otheridindex", "t_macro_data",     "macroidindex",  "t_macrorecord",         "macrorecordindex", "t_light_data",
    "lightindex",   "t_key_light_data", "keylightindex", "macrorecordmacroindex",
};

// A first start cut short (or a 0-byte file) leaves a database with some tables or none; it
// gets the missing ones and keeps what it holds.
TEST(ConfigStoreOpen, ExistingFileGetsTheTablesItLacksAndKeepsItsRows) {
    TempDataFolder folder;
    {
        sqlite3* db = nullptr;
        // "old" gets a table of its own plus only the first schema statement, to show that open
        // adds the rest without touching other data.
        ASSERT_EQ(sqlite3_open(folder.DbPath("old").c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE keep(x); INSERT INTO keep VALUES (5);", nullptr, nullptr, nullptr);
        sqlite3_exec(db, sql::kSchema[0], nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // A zero-byte file at the path the store uses for the name "empty".
    folder.WriteFile("db/empty_data1.db", "");
    for (const std::string name : {"old", "empty"}) {
        SCOPED_TRACE(name);
        ConfigStore store;
        ASSERT_TRUE(store.OpenDatabase(folder.Folder(), name));
        EXPECT_EQ(store.TakeMovedAside(), "");
        const int profile = store.AddProfile(ProfileRecord{0, "saved", "", 0, 0});
        // Id 1 shows that the profile table started with no rows in both cases.
        EXPECT_EQ(profile, 1);
        EXPECT_TRUE(store.SetConfigValue(profile, "dpi_index", "3"));
        store.CloseDatabase();
        std::set<std::string> names = SchemaNames(folder.DbPath(name));
        // The extra table exists only in "old"; it is removed so both cases compare against the
        // same set.
        names.erase("keep");
        EXPECT_EQ(names, kSchemaNames);
    }
    EXPECT_EQ(QueryFile(folder.DbPath("old"), "SELECT x FROM keep"), (testing::Rows{{"5"}}));
}

// A file SQLite cannot use is moved aside with its bytes, a fresh one made, the user told once.
TEST(ConfigStoreOpen, UnusableFileIsMovedAsideAndAFreshOneMade) {
    // A real settings file of several pages, to cut and to damage.
    TempDataFolder source;
    {
        ConfigStore store;
        ASSERT_TRUE(store.OpenDatabase(source.Folder(), "good"));
        // Four profiles with 900-character names make the file at least eight 4096-byte pages
        // long, which the damage offsets below rely on.
        for (int i = 0; i < 4; ++i) store.AddProfile(ProfileRecord{0, std::string(900, 'p'), "", 0, 0});
    }
    const std::string good = ReadWholeFile(source.DbPath("good"));
    ASSERT_GE(good.size(), 8u * 4096u);
    std::string noise(4096, '\0');
    std::mt19937 random(7);
    // A fixed seed keeps the noise the same on every run.
    for (char& c : noise) c = static_cast<char>(random());
    std::string damaged = good;
    // Overwrites the third 4096-byte page, starting 8 bytes in, so the file keeps its header but
    // holds a corrupted page.
    std::fill(damaged.begin() + 2 * 4096 + 8, damaged.begin() + 3 * 4096, '\xA5');
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"noise", noise},
        {"cut", good.substr(0, good.size() / 2 + 100)},
        {"damaged", damaged},
        {"header only", good.substr(0, 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataFolder folder;
        folder.WriteFile("db/m_data1.db", c.bytes);
        // A leftover -wal file next to the broken database must not be replayed into the new file.
        folder.WriteFile("db/m_data1.db-wal", "stale log");
        ConfigStore store;
        ASSERT_TRUE(store.OpenDatabase(folder.Folder(), "m"));
        const std::string moved = store.TakeMovedAside();
        // A second call returns "", so the user is told only once.
        EXPECT_EQ(store.TakeMovedAside(), "");
        ASSERT_NE(moved, "");
        // The moved file keeps the database path with ".broken-" and a suffix appended.
        EXPECT_EQ(moved.rfind(folder.DbPath("m") + ".broken-", 0), 0u) << moved;
        EXPECT_EQ(ReadWholeFile(moved), c.bytes);
        // The old log goes with the old file (or SQLite has already dropped it): never into the new one.
        EXPECT_NE(ReadWholeFile(folder.DbPath("m") + "-wal"), "stale log");
        // The fresh file starts empty, so the first profile gets id 1.
        EXPECT_EQ(store.AddProfile(ProfileRecord{0, "new", "", 0, 0}), 1);
        store.CloseDatabase();
        EXPECT_EQ(SchemaNames(folder.DbPath("m")), kSchemaNames);

        // The next start finds the fresh file usable and says nothing.
        ConfigStore again;
        ASSERT_TRUE(again.OpenDatabase(folder.Folder(), "m"));
        EXPECT_EQ(again.TakeMovedAside(), "");
        std::string name;
        EXPECT_TRUE(again.GetProfileName(1, name));
        EXPECT_EQ(name, "new");
    }
}

// Names from the installation never reach outside db/.
TEST(ConfigStoreOpen, ModelKeyThatIsNotAFileNameOpensNothing) {
    TempDataFolder folder;
    for (const std::string& name :
         std::vector<std::string>{"../escape", "a/b", "..", "", "a\nb", std::string(300, 'k')}) {
        SCOPED_TRACE(name);
        ConfigStore store;
        EXPECT_FALSE(store.OpenDatabase(folder.Folder(), name));
        EXPECT_FALSE(store.IsOpened());
    }
    // If "../escape" were joined under db/ unchecked, the file would appear at this path.
    EXPECT_FALSE(std::filesystem::exists(folder.Folder() + "escape_data1.db"));
    // The db folder stays empty, so no name created any file.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Folder() + "db"));
}

TEST(ConfigStoreOpen, ReopeningIsHarmlessAndAnotherNameSwitchesFiles) {
    TempDataFolder folder;
    ConfigStore store;
    ASSERT_TRUE(store.OpenDatabase(folder.Folder(), "a"));
    const int profile = store.AddProfile(ProfileRecord{});
    ASSERT_EQ(profile, 1);
    // Opening the same name again returns true and leaves the store usable.
    EXPECT_TRUE(store.OpenDatabase(folder.Folder(), "a"));
    EXPECT_TRUE(store.SetConfigValue(profile, "dpi_index", "3"));

    // Without CloseDatabase in between, the second model's settings go into its own file.
    ASSERT_TRUE(store.OpenDatabase(folder.Folder(), "b"));
    EXPECT_EQ(store.Path(), folder.DbPath("b"));
    // Each file numbers its profiles separately, so the second file's first profile is again 1.
    EXPECT_EQ(store.AddProfile(ProfileRecord{}), 1);
    EXPECT_TRUE(store.SetConfigValue(1, "dpi_index", "5"));
    EXPECT_EQ(QueryFile(folder.DbPath("a"), "SELECT value FROM t_configdata WHERE key = 'dpi_index'")[0][0], "3");
    EXPECT_EQ(QueryFile(folder.DbPath("b"), "SELECT value FROM t_configdata WHERE key = 'dpi_index'")[0][0], "5");

    store.CloseDatabase();
    EXPECT_FALSE(store.IsOpened());
    store.SetDataFolder(folder.Folder());
    // The single-argument OpenDatabase uses the folder given to SetDataFolder.
    ASSERT_TRUE(store.OpenDatabase("a"));
    std::string value;
    EXPECT_TRUE(store.GetConfigValue(1, "dpi_index", value));
    EXPECT_EQ(value, "3");
}

TEST(ConfigStoreOpen, NonAsciiModelKeyNamesTheFile) {
    TempDataFolder folder;
    ConfigStore store;
    const std::string key = "鼠标_Maus_ü";
    ASSERT_TRUE(store.OpenDatabase(folder.Folder(), key));
    // The UTF-8 key is used as-is in the file name.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder.DbPath(key))));
    const int profile = store.AddProfile(ProfileRecord{0, "配置 1", "", 0, 0});
    const int macro = store.CreateMacro("宏 «Ä»");
    store.CloseDatabase();

    ConfigStore again;
    ASSERT_TRUE(again.OpenDatabase(folder.Folder(), key));
    std::string name;
    EXPECT_TRUE(again.GetProfileName(profile, name));
    EXPECT_EQ(name, "配置 1");
    MacroData data;
    ASSERT_TRUE(again.GetMacro(macro, data));
    EXPECT_EQ(data.name, "宏 «Ä»");
}

// ---- failure: every operation reports it ----------------------------------

// Runs every operation and expects each to report failure, with the outputs emptied.
void ExpectEveryOperationFails(ConfigStore& store) {
    // Outputs are filled with stale contents first, so the checks prove that each failing call
    // clears them.
    std::string text = "stale";
    EXPECT_FALSE(store.GetConfigValue(1, "dpi_index", text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(store.SetConfigValue(1, "dpi_index", "2"));
    EXPECT_EQ(store.AddProfile(ProfileRecord{0, "x", "", 0, 0}), 0);
    EXPECT_FALSE(store.RenameProfile(1, "x"));
    text = "stale";
    EXPECT_FALSE(store.GetProfileName(1, text));
    EXPECT_EQ(text, "");
    std::vector<ProfileRecord> profiles(2);
    EXPECT_EQ(store.GetProfiles(profiles), 0);
    EXPECT_TRUE(profiles.empty());
    EXPECT_FALSE(store.SetActiveProfile(1));
    EXPECT_EQ(store.GetActiveProfile(), 0);

    KeyAssignment key;
    key.profile = 1;
    key.key_code = 3;
    key.macro_value = 7;
    EXPECT_EQ(store.SaveKeyAssignment(key), 0);
    EXPECT_FALSE(store.GetKeyAssignment(1, 0, 3, key));
    EXPECT_FALSE(store.SetKeyDescription(1, 0, 3, "x"));
    std::vector<KeyAssignment> keys(1);
    EXPECT_EQ(store.GetKeyAssignments(1, 0, keys), 0);
    EXPECT_TRUE(keys.empty());
    EXPECT_FALSE(store.DeleteKeyAssignments(1));

    LightRecord light;
    light.profile = 1;
    EXPECT_EQ(store.CountLights(1), 0);
    EXPECT_EQ(store.AddLight(light), 0);
    EXPECT_FALSE(store.UpdateLight(1, light));
    EXPECT_FALSE(store.SetActiveLight(1, 1));
    EXPECT_EQ(store.GetActiveLightMode(1), 0);
    EXPECT_FALSE(store.GetLight(1, 1, light));
    std::vector<LightRecord> lights(1);
    EXPECT_EQ(store.GetLights(1, lights), 0);
    EXPECT_TRUE(lights.empty());

    MacroData macro;
    EXPECT_EQ(store.CreateMacro("m"), 0);
    EXPECT_EQ(store.AddMacro(macro), 0);
    EXPECT_FALSE(store.SetMacroName(1, "m"));
    EXPECT_FALSE(store.UpdateMacro(1, macro));
    EXPECT_FALSE(store.RemoveMacro(1));
    EXPECT_FALSE(store.GetMacro(1, macro));
    std::vector<MacroData> macros(1);
    EXPECT_EQ(store.GetMacros(macros), 0);
    EXPECT_TRUE(macros.empty());
    EXPECT_EQ(store.AddMacroRecord(MacroRecord{}), 0);
    // Returns nothing; the GetMacroRecords check below shows that nothing was stored.
    store.AddMacroRecords(std::vector<MacroRecord>(3));
    std::vector<MacroRecord> records(1);
    EXPECT_EQ(store.GetMacroRecords(1, records), 0);
    EXPECT_TRUE(records.empty());
    EXPECT_FALSE(store.DeleteMacroRecords(1));

    store.InsertDefaultConfig(1);
    // Returns nothing; the CountLights check after it shows that no lights were added.
    store.EnsureDefaultLights(1, {true, true, true, true, true, true});
    EXPECT_EQ(store.CountLights(1), 0);
}

TEST(ConfigStoreFailure, NoDatabaseOpen) {
    ConfigStore store;
    EXPECT_FALSE(store.IsOpened());
    ExpectEveryOperationFails(store);
}

TEST(ConfigStoreFailure, DatabaseThatCannotBeCreated) {
    // Root can write through any file mode, so an unwritable place is a folder that does not exist.
    TempDataFolder folder;
    ConfigStore store;
    // The folder does not exist, so the open cannot create the file even when running as root.
    EXPECT_FALSE(store.OpenDatabase(folder.Folder() + "missing/", "corvatt_v1"));
    EXPECT_FALSE(store.IsOpened());
    ExpectEveryOperationFails(store);
}

TEST(ConfigStoreFailure, DatabasePathThatIsAFolder) {
    TempDataFolder folder;
    std::filesystem::create_directories(folder.DbPath("taken"));
    ConfigStore store;
    std::string without_slash = folder.Folder();
    // Folder() ends in a separator; dropping it checks that the store still builds the same path,
    // since Path() must equal DbPath.
    without_slash.pop_back();
    EXPECT_FALSE(store.OpenDatabase(without_slash, "taken"));
    // Path() reports the attempted file even though opening failed.
    EXPECT_EQ(store.Path(), folder.DbPath("taken"));
    ExpectEveryOperationFails(store);
}

// Declared here because the lock tests use it before its definition in the button section.
KeyAssignment MakeKey(int profile, int key_code, int value, int value2);

TEST_F(ConfigStoreTest, DatabaseLockedByAnotherWriterRefusesChangesAndKeepsData) {
    const int profile = m_store.AddProfile(ProfileRecord{0, "kept", "", 0, 0});
    ASSERT_EQ(profile, 1);
    // A short wait, so that each refused change below gives up quickly.
    m_store.SetBusyTimeout(20);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
    // The other connection keeps the exclusive lock until the END further down.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // A lock held past the wait fails every change; what is stored can still be read.
    EXPECT_FALSE(m_store.SetConfigValue(1, "dpi_index", "2"));
    EXPECT_EQ(m_store.AddProfile(ProfileRecord{0, "x", "", 0, 0}), 0);
    EXPECT_FALSE(m_store.RenameProfile(1, "x"));
    EXPECT_FALSE(m_store.SetActiveProfile(1));
    EXPECT_EQ(m_store.SaveKeyAssignment(MakeKey(1, 3, 1, 7)), 0);
    EXPECT_EQ(m_store.CreateMacro("x"), 0);
    std::string value;
    // Reads still succeed and return the value AddProfile stored.
    EXPECT_TRUE(m_store.GetConfigValue(1, "dpi_index", value));
    EXPECT_EQ(value, "1");
    sqlite3_exec(other, "END", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    std::string name;
    EXPECT_TRUE(m_store.GetProfileName(1, name));
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(CountRows(DbPath(), "t_profile_data"), 1);
    // The row counts are what the single AddProfile left, so none of the refused changes wrote
    // anything.
    EXPECT_EQ(CountRows(DbPath(), "t_configdata"), 39);
    EXPECT_EQ(CountRows(DbPath(), "t_key_macro_data"), 0);
    // Once the other connection lets go, the same change succeeds.
    EXPECT_TRUE(m_store.SetConfigValue(1, "dpi_index", "2"));
}

TEST_F(ConfigStoreTest, ChangeMadeWhileAnotherProcessBrieflyHoldsTheWriteLockWaitsAndIsStored) {
    ASSERT_EQ(m_store.AddProfile(ProfileRecord{0, "first", "", 0, 0}), 1);
    struct Case {
        const char* name;
        std::function<bool(ConfigStore&)> change;
        std::function<bool(ConfigStore&)> stored;
    };
    const Case cases[] = {
        {"one statement", [](ConfigStore& s) { return s.SetConfigValue(1, "dpi_index", "3"); },
         [](ConfigStore& s) {
             std::string value;
             return s.GetConfigValue(1, "dpi_index", value) && value == "3";
         }},
        {"transaction",
         [](ConfigStore& s) {
             return s.AddProfile(ProfileRecord{0, "second", "", 0, 0}) == 2;
         },
         [](ConfigStore& s) {
             std::string name;
             return s.GetProfileName(2, name) && name == "second";
         }},
        {"transaction that deletes first", [](ConfigStore& s) { return s.SaveKeyAssignment(MakeKey(1, 3, 1, 7)) != 0; },
         [](ConfigStore& s) {
             KeyAssignment key;
             return s.GetKeyAssignment(1, 0, 3, key) && key.macro_value2 == 7;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sqlite3* other = nullptr;
        // FULLMUTEX because this connection is opened here but committed from the holder thread.
        ASSERT_EQ(sqlite3_open_v2(DbPath().c_str(), &other, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        std::atomic<bool> released{false};
        // The holder sets released before COMMIT, so by the time the change can succeed, released
        // is already true.
        std::thread holder([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            released = true;
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        });
        // Started while the lock is held: it can only succeed after the holder lets go.
        const bool changed = c.change(m_store);
        const bool was_released = released;
        holder.join();
        sqlite3_close(other);
        EXPECT_TRUE(changed);
        EXPECT_TRUE(was_released);
        EXPECT_TRUE(c.stored(m_store));
    }
}

// ---- settings -------------------------------------------------------------

TEST_F(ConfigStoreTest, SettingWithoutARowIsNeitherWrittenNorRead) {
    const int profile = m_store.AddProfile(ProfileRecord{});
    EXPECT_TRUE(m_store.SetConfigValue(profile, "no_such_key", "1"));
    // Both calls report success but write nothing: there is no row for that key, and no rows at
    // all for the nonexistent profile.
    EXPECT_TRUE(m_store.SetConfigValue(profile + 1, "dpi_index", "1"));
    EXPECT_EQ(CountRows(DbPath(), "t_configdata"), 39);
    std::string value = "stale";
    // A missing row reads as false and clears the output.
    EXPECT_FALSE(m_store.GetConfigValue(profile, "no_such_key", value));
    EXPECT_EQ(value, "");

    EXPECT_TRUE(m_store.SetConfigValue(profile, "dpi_index", "4"));
    EXPECT_TRUE(m_store.GetConfigValue(profile, "dpi_index", value));
    EXPECT_EQ(value, "4");
    // An empty value is stored and read back as "", which is different from a missing row.
    EXPECT_TRUE(m_store.SetConfigValue(profile, "dpi_index", ""));
    EXPECT_TRUE(m_store.GetConfigValue(profile, "dpi_index", value));
    EXPECT_EQ(value, "");
}

// ---- profiles -------------------------------------------------------------

TEST_F(ConfigStoreTest, ProfilesAreAddedRenamedListedAndActivated) {
    EXPECT_EQ(m_store.GetActiveProfile(), 0);
    ProfileRecord record;
    record.name = "Profile 1";
    record.app = "app.exe";
    record.status = 1;  // ignored: new profiles are inactive
    record.type = 9;    // ignored: written as 0
    EXPECT_EQ(m_store.AddProfile(record), 1);
    record.name = "Zweites Profil";
    EXPECT_EQ(m_store.AddProfile(record), 2);
    EXPECT_EQ(m_store.GetActiveProfile(), 0);

    EXPECT_TRUE(m_store.RenameProfile(2, "Дорога"));
    std::vector<ProfileRecord> list(5);
    // GetProfiles shrinks the list it is given from 5 entries to the 2 it found.
    ASSERT_EQ(m_store.GetProfiles(list), 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].profile, 1);
    EXPECT_EQ(list[0].name, "Profile 1");
    EXPECT_EQ(list[0].app, "app.exe");
    EXPECT_EQ(list[0].type, 0);
    EXPECT_EQ(list[0].status, 0);
    EXPECT_EQ(list[1].name, "Дорога");

    EXPECT_TRUE(m_store.SetActiveProfile(2));
    EXPECT_EQ(m_store.GetActiveProfile(), 2);
    EXPECT_TRUE(m_store.SetActiveProfile(1));
    EXPECT_EQ(m_store.GetActiveProfile(), 1);
    // Activating profile 1 also cleared profile 2's status.
    EXPECT_EQ(CountRows(DbPath(), "t_profile_data WHERE status = 1"), 1);
    // A number that does not exist leaves no profile active.
    EXPECT_TRUE(m_store.SetActiveProfile(7));
    EXPECT_EQ(m_store.GetActiveProfile(), 0);
    EXPECT_EQ(CountRows(DbPath(), "t_profile_data WHERE status = 1"), 0);

    std::string name = "stale";
    EXPECT_FALSE(m_store.GetProfileName(9, name));
    EXPECT_EQ(name, "");
}

// ---- button assignments ---------------------------------------------------

KeyAssignment MakeKey(int profile, int key_code, int value, int value2) {
    KeyAssignment key;
    key.profile = profile;
    key.key_code = key_code;
    // Derived from the key code, so key code 5 is expected to read back as 105.
    key.layout_value = key_code + 100;
    key.layout_desc = "Seitentaste";
    key.macro_type = 4;
    key.macro_value = value;
    key.macro_value2 = value2;
    key.macro_value3 = 11;
    key.macro_desc = "宏 1";
    return key;
}

TEST_F(ConfigStoreTest, SavingAButtonReplacesItsRow) {
    const int first = m_store.SaveKeyAssignment(MakeKey(1, 5, 3, 0));
    EXPECT_GT(first, 0);
    const int second = m_store.SaveKeyAssignment(MakeKey(1, 5, 8, 2));
    // Saving the same button again adds a new row with a larger id and removes the old one, so one
    // row remains.
    EXPECT_GT(second, first);
    EXPECT_EQ(CountRows(DbPath(), "t_key_macro_data"), 1);

    KeyAssignment read;
    ASSERT_TRUE(m_store.GetKeyAssignment(1, 0, 5, read));
    // The row read back carries the id returned by the second save.
    EXPECT_EQ(read.key_id, second);
    EXPECT_EQ(read.profile, 1);
    EXPECT_EQ(read.fn_layer, 0);
    EXPECT_EQ(read.key_code, 5);
    EXPECT_EQ(read.layout_value, 105);
    EXPECT_EQ(read.layout_desc, "Seitentaste");
    EXPECT_EQ(read.macro_type, 4);
    EXPECT_EQ(read.macro_value, 8);
    EXPECT_EQ(read.macro_value2, 2);
    EXPECT_EQ(read.macro_value3, 11);
    EXPECT_EQ(read.macro_desc, "宏 1");

    EXPECT_TRUE(m_store.SetKeyDescription(1, 0, 5, "Neu"));
    ASSERT_TRUE(m_store.GetKeyAssignment(1, 0, 5, read));
    EXPECT_EQ(read.macro_desc, "Neu");

    // Both function values 0: the default, stored as no row at all.
    EXPECT_EQ(m_store.SaveKeyAssignment(MakeKey(1, 5, 0, 0)), 0);
    EXPECT_FALSE(m_store.GetKeyAssignment(1, 0, 5, read));
    EXPECT_EQ(CountRows(DbPath(), "t_key_macro_data"), 0);
}

TEST_F(ConfigStoreTest, ButtonListsAreReadPerProfileAndDeletedPerProfile) {
    m_store.SaveKeyAssignment(MakeKey(1, 1, 1, 0));
    // Values (0, 1) count as an assignment; only both values being zero is the default.
    m_store.SaveKeyAssignment(MakeKey(1, 2, 0, 1));
    m_store.SaveKeyAssignment(MakeKey(2, 1, 1, 0));

    std::vector<KeyAssignment> list(4);
    EXPECT_EQ(m_store.GetKeyAssignments(1, 0, list), 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].key_code, 2);
    EXPECT_EQ(m_store.GetKeyAssignments(2, 0, list), 1);
    EXPECT_EQ(list.size(), 1u);

    // Deletes profile 1's rows only; profile 2 keeps its row.
    EXPECT_TRUE(m_store.DeleteKeyAssignments(1));
    EXPECT_EQ(m_store.GetKeyAssignments(1, 0, list), 0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(m_store.GetKeyAssignments(2, 0, list), 1);
}

// ---- lighting -------------------------------------------------------------

LightRecord MakeLight(int profile, int mode) {
    LightRecord light;
    light.profile = profile;
    light.name = "呼吸";
    light.mode = mode;
    light.brightness = 1;
    light.speed = 2;
    light.direction = 3;
    light.colorful = 4;
    light.colorindex = 5;
    // Each of the 7 colour slots gets its own value (1000 to 1006), so a swapped or dropped slot
    // shows up.
    for (int i = 0; i < 7; ++i) light.SetColorValue(i, 1000 + i);
    light.config_func = 2067;
    light.reserved = 281;
    light.status = 0;
    return light;
}

TEST_F(ConfigStoreTest, LightRowsRoundTripAndUpdateKeepsNameModeAndStatus) {
    const int id = m_store.AddLight(MakeLight(1, 2));
    EXPECT_GT(id, 0);
    m_store.AddLight(MakeLight(1, 3));
    m_store.AddLight(MakeLight(2, 2));
    EXPECT_EQ(m_store.CountLights(1), 2);
    EXPECT_EQ(m_store.CountLights(3), 0);

    // The record says profile 1, mode 9, with a new name and status, but UpdateLight(2, ...)
    // updates profile 1's mode 2 row and writes only the remaining fields.
    LightRecord changed = MakeLight(1, 9);
    changed.name = "other";
    changed.status = 1;
    changed.brightness = 10;
    changed.speed = 20;
    changed.direction = 30;
    changed.colorful = 40;
    changed.colorindex = 50;
    for (int i = 0; i < 7; ++i) changed.SetColorValue(i, 2000 + i);
    changed.config_func = 3;
    changed.reserved = 282;
    EXPECT_TRUE(m_store.UpdateLight(2, changed));

    LightRecord read;
    ASSERT_TRUE(m_store.GetLight(1, 2, read));
    EXPECT_EQ(read.light_id, id);
    EXPECT_EQ(read.profile, 1);
    EXPECT_EQ(read.name, "呼吸");
    EXPECT_EQ(read.mode, 2);
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.brightness, 10);
    EXPECT_EQ(read.speed, 20);
    EXPECT_EQ(read.direction, 30);
    EXPECT_EQ(read.colorful, 40);
    EXPECT_EQ(read.colorindex, 50);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(read.ColorValue(i), 2000 + i) << i;
    EXPECT_EQ(read.config_func, 3);
    EXPECT_EQ(read.reserved, 282);
    // Profile 2's mode 2 is untouched.
    ASSERT_TRUE(m_store.GetLight(2, 2, read));
    EXPECT_EQ(read.brightness, 1);
    EXPECT_EQ(read.ColorValue(6), 1006);
    // No row was moved to mode 9, so the record's own mode was not written.
    EXPECT_FALSE(m_store.GetLight(1, 9, read));

    std::vector<LightRecord> list(3);
    EXPECT_EQ(m_store.GetLights(1, list), 2);
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(ConfigStoreTest, ExactlyOneActiveLightPerProfile) {
    m_store.AddLight(MakeLight(1, 1));
    m_store.AddLight(MakeLight(1, 2));
    m_store.AddLight(MakeLight(2, 1));
    EXPECT_EQ(m_store.GetActiveLightMode(1), 0);
    EXPECT_TRUE(m_store.SetActiveLight(1, 2));
    EXPECT_TRUE(m_store.SetActiveLight(2, 1));
    EXPECT_EQ(m_store.GetActiveLightMode(1), 2);
    EXPECT_TRUE(m_store.SetActiveLight(1, 1));
    EXPECT_EQ(m_store.GetActiveLightMode(1), 1);
    // Exactly two active rows, one for each profile.
    EXPECT_EQ(CountRows(DbPath(), "t_light_data WHERE status = 1"), 2);
    // A mode with no row reports success and leaves profile 1 with no active light, while profile
    // 2 keeps its own.
    EXPECT_TRUE(m_store.SetActiveLight(1, 5));
    EXPECT_EQ(m_store.GetActiveLightMode(1), 0);
    EXPECT_EQ(m_store.GetActiveLightMode(2), 1);
}

// ---- macros ---------------------------------------------------------------

MacroRecord MakeEvent(int macro, int index, int value) {
    MacroRecord event;
    event.macro_id = macro;
    event.type = 2;
    event.record_index = index;
    event.value = value;
    // Derived from the index, like value in the tests that use this helper, so each event's
    // position can be checked through both fields.
    event.delay_time = index * 10;
    event.desc = "按下 A";
    return event;
}

TEST_F(ConfigStoreTest, MacroRowsAreCreatedUpdatedAndListed) {
    const int created = m_store.CreateMacro("Makro Ä");
    ASSERT_GT(created, 0);
    MacroData read;
    ASSERT_TRUE(m_store.GetMacro(created, read));
    EXPECT_EQ(read.macro_id, created);
    EXPECT_EQ(read.name, "Makro Ä");
    // The values CreateMacro writes are 0, 1, 1 and 0.
    EXPECT_EQ(read.play_type, 0);
    EXPECT_EQ(read.play_times, 1);
    EXPECT_EQ(read.delay_type, 1);
    EXPECT_EQ(read.delay_time, 0);

    MacroData data{999, "连发", 2, 5, 0, 30};
    const int added = m_store.AddMacro(data);
    // The 999 in data is not used as the id: the new row gets the next id, and GetMacro(999) fails
    // below.
    EXPECT_EQ(added, created + 1);
    // The id argument selects the row, not the record's macro_id.
    data.name = "renamed";
    data.play_times = 9;
    EXPECT_TRUE(m_store.UpdateMacro(created, data));
    ASSERT_TRUE(m_store.GetMacro(created, read));
    EXPECT_EQ(read.name, "renamed");
    EXPECT_EQ(read.play_type, 2);
    EXPECT_EQ(read.play_times, 9);
    // All fields of data are written to the row chosen by the id argument.
    EXPECT_EQ(read.delay_type, 0);
    EXPECT_EQ(read.delay_time, 30);
    EXPECT_TRUE(m_store.SetMacroName(added, "zwei"));

    std::vector<MacroData> list(7);
    ASSERT_EQ(m_store.GetMacros(list), 2);
    EXPECT_EQ(list[1].name, "zwei");
    // SetMacroName changed only the name, so play_times still holds the 5 from AddMacro.
    EXPECT_EQ(list[1].play_times, 5);
    EXPECT_FALSE(m_store.GetMacro(999, read));
}

TEST_F(ConfigStoreTest, MacroEventsComeBackInIndexOrderAndGoWithTheirMacro) {
    const int macro = m_store.CreateMacro("m");
    const int other = m_store.CreateMacro("n");
    EXPECT_GT(m_store.AddMacroRecord(MakeEvent(macro, 3, 30)), 0);
    m_store.AddMacroRecords(
        {MakeEvent(macro, 1, 10), MakeEvent(macro, 4, 40), MakeEvent(macro, 0, 0), MakeEvent(other, 0, 99)});
    m_store.AddMacroRecord(MakeEvent(macro, 2, 20));

    std::vector<MacroRecord> events(3);
    // Events come back sorted by record_index, and the list grows from 3 to 5 entries.
    ASSERT_EQ(m_store.GetMacroRecords(macro, events), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(events[i].record_index, i);
        EXPECT_EQ(events[i].value, i * 10);
        EXPECT_EQ(events[i].delay_time, i * 10);
        EXPECT_EQ(events[i].type, 2);
        EXPECT_EQ(events[i].macro_id, macro);
        EXPECT_EQ(events[i].desc, "按下 A");
    }

    // Removing the macro also removes its events, but not those of the other macro.
    EXPECT_TRUE(m_store.RemoveMacro(macro));
    MacroData gone;
    EXPECT_FALSE(m_store.GetMacro(macro, gone));
    EXPECT_EQ(m_store.GetMacroRecords(macro, events), 0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(m_store.GetMacroRecords(other, events), 1);

    EXPECT_TRUE(m_store.DeleteMacroRecords(other));
    EXPECT_EQ(m_store.GetMacroRecords(other, events), 0);
}

TEST_F(ConfigStoreTest, MacroEventListKeepsGoingPastAFailingEvent) {
    const int macro = m_store.CreateMacro("m");
    // A trigger makes the event with value 2 fail on its own; the others are stored.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER refuse BEFORE INSERT ON t_macrorecord WHEN NEW.value = 2 "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The trigger is created through another connection, and the store's next inserts are still
    // checked by it.
    sqlite3_close(other);
    m_store.AddMacroRecords({MakeEvent(macro, 0, 1), MakeEvent(macro, 1, 2), MakeEvent(macro, 2, 3)});
    std::vector<MacroRecord> read;
    // The batch goes on after the refused middle event, so only values 1 and 3 are stored.
    ASSERT_EQ(m_store.GetMacroRecords(macro, read), 2);
    EXPECT_EQ(read[0].value, 1);
    EXPECT_EQ(read[1].value, 3);
}

TEST_F(ConfigStoreTest, ChangeThatCannotBeMadeIsReportedAndLeavesNoTransactionOpen) {
    const int macro = m_store.CreateMacro("m");
    ASSERT_GT(m_store.AddProfile(ProfileRecord{}), 0);
    // Another writer holds the file: the multi-statement changes must fail as a whole.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &reader), SQLITE_OK);
    // BEGIN IMMEDIATE holds the write lock until END, so every change below has to give up.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(m_store.SaveKeyAssignment(MakeKey(1, 5, 3, 0)), 0);
    EXPECT_FALSE(m_store.SetActiveProfile(1));
    m_store.AddMacroRecords({MakeEvent(macro, 0, 1), MakeEvent(macro, 1, 2)});
    sqlite3_exec(reader, "END", nullptr, nullptr, nullptr);
    sqlite3_close(reader);

    std::vector<MacroRecord> events;
    // After the lock is released, none of the refused changes left rows behind.
    EXPECT_EQ(m_store.GetMacroRecords(macro, events), 0);
    KeyAssignment key;
    EXPECT_FALSE(m_store.GetKeyAssignment(1, 0, 5, key));
    // The next change is committed and visible to other connections at once.
    EXPECT_TRUE(m_store.SetConfigValue(1, "dpi_index", "4"));
    // The value is visible at once through a separate connection, which shows the store's
    // connection has no transaction left open.
    EXPECT_EQ(QueryFile(DbPath(), "SELECT value FROM t_configdata WHERE key = 'dpi_index'")[0][0], "4");
}

}  // namespace
}  // namespace corvatt
