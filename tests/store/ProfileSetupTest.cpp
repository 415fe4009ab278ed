/*
 * Tests that ProfileSetup creates four numbered profiles from a model's defaults on first run,
 * leaves stored data alone on later runs, and keeps or repairs the active profile, returning its
 * number and writing it into the ModelContext. Each fixture test opens a ConfigStore in a fresh
 * temporary folder and loads defaults from the full device description fixture. Profile names come
 * from the text-lookup function handed to ProfileSetup, so ProfileDisplayName and DisplayNameOf
 * can show a stored default name in the current language. The last test checks that
 * RestoreFactoryData resets described keys and clears key assignments while keeping lights and
 * other keys.
 */
#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../store/StoreTestSupport.h"
#include "catalog/DeviceDescription.h"
#include "store/ConfigStore.h"
#include "store/FactoryReset.h"
#include "store/ProfileSetup.h"

namespace corvatt {
namespace {

using testing::CountRows;
using testing::TempDataFolder;

// Text 61 in two languages.
std::string English(int id) { return id == 61 ? "Profile" : "?"; }
// Under either lookup, setup names profiles from text 61 followed by a space and the number, as
// the expectations for "配置 1" and "Profile 4" show.
std::string Chinese(int id) { return id == 61 ? "配置" : "?"; }

// Runs raw SQL on a separate connection to the store's file, to clear or alter rows behind
// ConfigStore's back; ASSERT_EQ inside a void helper only returns from this helper, so a failed
// open does not stop the calling test.
void ExecuteOn(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

class ProfileSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each TEST_F starts from an empty database named corvatt_v1 inside its own temporary
        // folder.
        ASSERT_TRUE(m_store.OpenDatabase(m_folder.Folder(), "corvatt_v1"));
        DeviceDescription description;  // dpi_index 3, report_rate 1, ...
        ASSERT_TRUE(description.Read(std::string(CORVATT_TEST_FIXTURES) + "/store/device/full.xml"));
        // Only the description's defaults are copied into the model; they are what ProfileSetup
        // writes into each new profile.
        m_model.defaults = description.defaults;
    }

    // A missing key fails the expectation with profile and key in the message and returns an empty
    // string.
    std::string Value(int profile, const std::string& key) {
        std::string value;
        EXPECT_TRUE(m_store.GetConfigValue(profile, key, value)) << profile << " " << key;
        return value;
    }

    TempDataFolder m_folder;
    ConfigStore m_store;
    ModelContext m_model;
};

TEST_F(ProfileSetupTest, FirstStartCreatesFourProfilesWithTheModelDefaults) {
    ProfileSetup setup(m_store, Chinese);
    // A stale current profile of 9 must be overwritten by the run's result.
    m_model.current_profile = 9;
    EXPECT_EQ(setup.Run(m_model), 1);
    EXPECT_EQ(m_model.current_profile, 1);

    std::vector<ProfileRecord> profiles;
    ASSERT_EQ(m_store.GetProfiles(profiles), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(profiles[i].profile, i + 1);
        EXPECT_EQ(profiles[i].name, "配置 " + std::to_string(i + 1));
        // Only profile 1 is marked active on first start.
        EXPECT_EQ(profiles[i].status, i == 0 ? 1 : 0);
        EXPECT_EQ(profiles[i].app, "");
        EXPECT_EQ(profiles[i].type, 0);
        EXPECT_EQ(Value(i + 1, "dpi_index"), "3");
        EXPECT_EQ(Value(i + 1, "report_rate"), "1");
        EXPECT_EQ(Value(i + 1, "dpi_group3_rgb"), "33023");
    }
    // Total config rows across the four profiles, used below to show that the second run adds
    // none.
    EXPECT_EQ(CountRows(m_store.Path(), "t_configdata"), 156);

    // A second set-up finds the profiles and changes nothing.
    m_store.SetConfigValue(2, "dpi_index", "6");
    // The second run finds existing profiles, so it neither adds rows nor writes profile 2's
    // changed dpi_index back to the default 3.
    EXPECT_EQ(setup.Run(m_model), 1);
    EXPECT_EQ(CountRows(m_store.Path(), "t_profile_data"), 4);
    EXPECT_EQ(CountRows(m_store.Path(), "t_configdata"), 156);
    EXPECT_EQ(Value(2, "dpi_index"), "6");
}

TEST_F(ProfileSetupTest, MissingDescriptionStillGivesFourProfilesWithBuiltInDefaults) {
    DeviceDescription description;
    // Read fails for a missing file, yet the defaults it leaves are still usable built-in values:
    // dpi_index becomes 1 instead of the fixture's 3.
    EXPECT_FALSE(description.Read(std::string(CORVATT_TEST_FIXTURES) + "/store/device/no_such_model.xml"));
    m_model.defaults = description.defaults;
    ProfileSetup setup(m_store, English);
    EXPECT_EQ(setup.Run(m_model), 1);
    EXPECT_EQ(CountRows(m_store.Path(), "t_profile_data"), 4);
    EXPECT_EQ(Value(4, "dpi_index"), "1");
    std::string name;
    ASSERT_TRUE(m_store.GetProfileName(4, name));
    EXPECT_EQ(name, "Profile 4");
}

TEST_F(ProfileSetupTest, TheActiveProfileIsKeptOrRepaired) {
    ProfileSetup setup(m_store, English);
    setup.Run(m_model);

    m_store.SetActiveProfile(3);
    // With profile 3 marked active, the run keeps it and reports 3.
    EXPECT_EQ(setup.Run(m_model), 3);
    EXPECT_EQ(m_model.current_profile, 3);

    // With no row active, the run falls back to profile 1 and stores it as active.
    ExecuteOn(m_store.Path(), "UPDATE t_profile_data SET status = 0");
    EXPECT_EQ(setup.Run(m_model), 1);
    EXPECT_EQ(m_store.GetActiveProfile(), 1);

    // An active row numbered below 1 is not a usable profile.
    ExecuteOn(m_store.Path(), "UPDATE t_profile_data SET status = 0");
    ExecuteOn(m_store.Path(),
              "INSERT INTO t_profile_data(profile, name, status, app, type) VALUES (-2, 'x', 1, '', 0)");
    // The only active row is numbered -2, which is rejected, so profile 1 is chosen again.
    EXPECT_EQ(setup.Run(m_model), 1);
}

TEST_F(ProfileSetupTest, WithoutProfileOneTheLowestExistingNumberBecomesActive) {
    // Rows removed by hand: AUTOINCREMENT then numbers the next profiles 5 to 8.
    ProfileSetup setup(m_store, English);
    setup.Run(m_model);
    // With the table empty the run adds a fresh set of four; the lowest new number, 5, is
    // returned, put in the model and stored as active.
    ExecuteOn(m_store.Path(), "DELETE FROM t_profile_data");
    EXPECT_EQ(setup.Run(m_model), 5);
    EXPECT_EQ(m_model.current_profile, 5);
    EXPECT_EQ(m_store.GetActiveProfile(), 5);
    EXPECT_EQ(CountRows(m_store.Path(), "t_profile_data"), 4);
}

TEST_F(ProfileSetupTest, NoDatabaseGivesNoCurrentProfile) {
    // Without an open database Run returns 0 and also resets the model's current profile to 0.
    m_store.CloseDatabase();
    ProfileSetup setup(m_store, English);
    m_model.current_profile = 2;
    EXPECT_EQ(setup.Run(m_model), 0);
    EXPECT_EQ(m_model.current_profile, 0);
}

TEST(ProfileDisplayName, DefaultNamesFollowTheLanguage) {
    struct Case {
        std::string stored;
        std::string word;
        std::string shown;
    };
    // A stored name that begins with a default word, "Profile" or "配置" (case-sensitive), has that
    // prefix swapped for the current word and the rest kept, even with no space after it
    // ("Profiles of mine" gives "配置s of mine"). Names that match only part of a prefix ("Prof",
    // "配"), lower-case "profile", other names and the empty string come back unchanged.
    const std::vector<Case> cases = {
        {"Profile 1", "配置", "配置 1"},
        {"配置 2", "Profile", "Profile 2"},
        {"配置 3", "Profil", "Profil 3"},
        {"Profile", "Perfil", "Perfil"},
        {"Profiles of mine", "配置", "配置s of mine"},
        {"profile 1", "配置", "profile 1"},
        {"Prof", "配置", "Prof"},
        {"配", "Profile", "配"},
        {"Mein Spiel", "配置", "Mein Spiel"},
        {"", "配置", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ProfileDisplayName(c.stored, c.word), c.shown) << c.stored;
}

TEST_F(ProfileSetupTest, DisplayNameUsesTheCurrentLanguage) {
    std::string language = "en";
    // The lambda reads language by reference on every call, so changing it later changes display
    // names without another Run; ids other than 61 give an empty string.
    ProfileSetup setup(m_store, [&](int id) { return id == 61 ? (language == "en" ? "Profile" : "配置") : ""; });
    setup.Run(m_model);
    // A renamed profile no longer starts with a default word, so it shows as stored in both
    // languages.
    m_store.RenameProfile(2, "Arena");
    EXPECT_EQ(setup.DisplayNameOf(1), "Profile 1");
    EXPECT_EQ(setup.DisplayNameOf(2), "Arena");
    language = "zh";
    EXPECT_EQ(setup.DisplayNameOf(1), "配置 1");
    EXPECT_EQ(setup.DisplayNameOf(2), "Arena");
    // A profile number that does not exist gives an empty name.
    EXPECT_EQ(setup.DisplayNameOf(9), "");
}

TEST_F(ProfileSetupTest, FactoryDataResetRestoresModelDefaultsAndClearsButtons) {
    ProfileSetup setup(m_store, English);
    setup.Run(m_model);
    for (int profile = 1; profile <= 4; ++profile) {
        m_store.SetConfigValue(profile, "dpi_index", "6");
        m_store.SetConfigValue(profile, "report_rate", "8");
        m_store.SetConfigValue(profile, "report_rate_wireless", "4");
        m_store.SetConfigValue(profile, "sensor_flag", "1");
    }
    // Assignments for profiles 1 to 5, one past the four profiles, and one for profile 6 below,
    // show which rows the reset clears.
    for (int profile = 1; profile <= 5; ++profile) {
        KeyAssignment key;
        key.profile = profile;
        key.key_code = 2;
        key.macro_value = 1;
        m_store.SaveKeyAssignment(key);
    }
    KeyAssignment outside;
    outside.profile = 6;
    outside.key_code = 2;
    outside.macro_value = 1;
    m_store.SaveKeyAssignment(outside);
    // Profile 1's default lights, one of them changed to brightness 1, show that the reset leaves
    // lights untouched.
    m_store.EnsureDefaultLights(1, {true, true, false, false, false, false});
    LightRecord light;
    ASSERT_TRUE(m_store.GetLight(1, 2, light));
    light.brightness = 1;
    m_store.UpdateLight(2, light);
    m_store.SetActiveProfile(3);
    m_model.current_profile = 3;

    // The reset returns 1 even though profile 3 was active; both the model and the store follow.
    EXPECT_EQ(RestoreFactoryData(m_store, setup, m_model), 1);
    EXPECT_EQ(m_model.current_profile, 1);
    EXPECT_EQ(m_store.GetActiveProfile(), 1);
    for (int profile = 1; profile <= 4; ++profile) {
        EXPECT_EQ(Value(profile, "dpi_index"), "3");
        EXPECT_EQ(Value(profile, "report_rate"), "1");
        // Keys outside the description keep their stored values.
        EXPECT_EQ(Value(profile, "report_rate_wireless"), "4");
        EXPECT_EQ(Value(profile, "sensor_flag"), "1");
    }
    // Assignments for every profile up to 5 are gone, while the one for profile 6 remains.
    EXPECT_EQ(CountRows(m_store.Path(), "t_key_macro_data WHERE profile <= 5"), 0);
    EXPECT_EQ(CountRows(m_store.Path(), "t_key_macro_data WHERE profile = 6"), 1);
    ASSERT_TRUE(m_store.GetLight(1, 2, light));
    EXPECT_EQ(light.brightness, 1);
    EXPECT_EQ(m_store.CountLights(1), 2);
    EXPECT_EQ(CountRows(m_store.Path(), "t_profile_data"), 4);
}

}  // namespace
}  // namespace corvatt
