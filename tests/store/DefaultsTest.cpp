/*
 * Checks the defaults a profile is given: the fixed rows a new profile receives, then what
 * ApplyDeviceDefaults changes in them when it reads a device description file, and the light rows
 * EnsureDefaultLights adds. Each test opens a fresh database in a temporary folder with one
 * profile, applies a description or light flags, and compares every key against kBuiltInDefaults,
 * with a list of the keys expected to differ. The out-of-range cases write their own description
 * text into the folder and add a new profile for each case, so no case sees another's values.
 */
#include <array>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "catalog/DeviceDescription.h"
#include "store/ConfigStore.h"

namespace corvatt {
namespace {

using testing::QueryFile;
using testing::TempDataFolder;

// The 39 rows of a new profile in config_id order, which the first test compares one by one. Their
// positions matter as well as their values, and every other test measures its changes against this
// list.
const std::vector<std::pair<std::string, std::string>> kBuiltInDefaults = {
    {"version", "1.0.1"},
    {"sleep_light", "1"},
    {"move_wakeup", "1"},
    {"move_closelight", "1"},
    {"report_rate", "2"},
    {"report_rate_wireless", "1"},
    {"report_count", "4"},
    {"report_flag", "127"},
    {"button_respondtime", "8"},
    {"sensor_flag", "53"},
    {"liftoff_height", "1"},
    {"scroll_flag", "1"},
    {"e-sports_flag", "0"},
    {"leftbtn_lock", "1"},
    {"dpi_flag", "6"},
    {"dpi_index", "1"},
    {"dpi_count", "6"},
    {"dpi_group0_value", "800"},
    {"dpi_group1_value", "1600"},
    {"dpi_group2_value", "2400"},
    {"dpi_group3_value", "3200"},
    {"dpi_group4_value", "6400"},
    {"dpi_group5_value", "26000"},
    {"dpi_group6_value", "26000"},
    {"dpi_group7_value", "0"},
    {"dpi_group0_rgb", "255"},
    {"dpi_group1_rgb", "16711680"},
    {"dpi_group2_rgb", "65280"},
    {"dpi_group3_rgb", "65535"},
    {"dpi_group4_rgb", "16711935"},
    {"dpi_group5_rgb", "16776960"},
    {"dpi_group6_rgb", "16712191"},
    {"dpi_group7_rgb", "16777215"},
    {"dpi_group8_rgb", "2139135"},
    {"mouse_speed", "10"},
    {"mouse_sensitivity", "1"},
    {"wheel_scrollflag", "0"},
    {"wheel_scrolllines", "3"},
    {"doubleclick_time", "550"},
};

// CORVATT_TEST_FIXTURES is a compile-time definition, so a fixture name such as "full.xml"
// resolves to that folder plus "/store/device/full.xml".
std::string Fixture(const std::string& name) { return std::string(CORVATT_TEST_FIXTURES) + "/store/device/" + name; }

// The defaults of a description file, as the model's description holds them.
ModelDefaults DefaultsOf(const std::string& path) {
    // What ApplyDeviceDefaults receives is only the defaults member, so both the file reading and
    // the application step are covered. For a missing file the test below expects
    // ApplyDeviceDefaults to return false.
    DeviceDescription description;
    description.Read(path);
    return description.defaults;
}

class DefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp stops the test before its body runs, so no test works on an
        // unopened store.
        ASSERT_TRUE(m_store.OpenDatabase(m_folder.Folder(), "corvatt_v1"));
        m_profile = m_store.AddProfile(ProfileRecord{});
        // An empty database numbers its first profile 1; the row checks below look for profile "1"
        // by that number.
        ASSERT_EQ(m_profile, 1);
    }

    // A missing key fails the test and names the key; the returned string is then whatever
    // GetConfigValue left in it.
    std::string Value(const std::string& key) {
        std::string value;
        EXPECT_TRUE(m_store.GetConfigValue(m_profile, key, value)) << key;
        return value;
    }

    // Every key and value of the profile, with the keys in `changed` expected to differ.
    void ExpectDefaultsExcept(const std::vector<std::pair<std::string, std::string>>& changed) {
        // Keys in `changed` that are not built in are never looked at. If a key appears twice in
        // `changed`, the later pair wins because the inner loop does not stop at the first match.
        // For example, {"dpi_index","3"} makes only dpi_index expected to be "3".
        for (const auto& [key, built_in] : kBuiltInDefaults) {
            std::string expected = built_in;
            for (const auto& [changed_key, changed_value] : changed) {
                if (changed_key == key) expected = changed_value;
            }
            EXPECT_EQ(Value(key), expected) << key;
        }
    }

    TempDataFolder m_folder;
    ConfigStore m_store;
    int m_profile = 0;
};

TEST_F(DefaultsTest, NewProfileGetsTheThirtyNineRowsInOrder) {
    // Ordering by config_id checks the insertion order as well as the set of rows.
    const auto rows = QueryFile(m_store.Path(), "SELECT profile, key, value FROM t_configdata ORDER BY config_id");
    ASSERT_EQ(rows.size(), kBuiltInDefaults.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0], "1");
        EXPECT_EQ(rows[i][1], kBuiltInDefaults[i].first);
        EXPECT_EQ(rows[i][2], kBuiltInDefaults[i].second);
    }
    EXPECT_EQ(m_store.AddProfile(ProfileRecord{}), 2);
    // A second profile gets its own full set of 39 rows; the rows of profile 1 are not shared.
    EXPECT_EQ(testing::CountRows(m_store.Path(), "t_configdata WHERE profile = 2"), 39);
}

TEST_F(DefaultsTest, FullModeWritesEveryModelSetting) {
    // The final argument false asks for every setting the description holds. Some listed pairs,
    // such as dpi_group0_rgb "255", equal the built-in value and are listed only to record what
    // the file gives.
    EXPECT_TRUE(m_store.ApplyDeviceDefaults(m_profile, DefaultsOf(Fixture("full.xml")), false));
    ExpectDefaultsExcept({
        {"dpi_index", "3"},
        {"dpi_flag", "5"},
        {"dpi_count", "5"},
        {"dpi_group0_value", "400"},
        {"dpi_group1_value", "900"},
        {"dpi_group2_value", "1800"},
        {"dpi_group3_value", "3600"},
        {"dpi_group4_value", "7200"},
        {"dpi_group5_value", "12000"},
        {"dpi_group0_rgb", "255"},
        {"dpi_group1_rgb", "65280"},
        {"dpi_group2_rgb", "16711680"},
        {"dpi_group3_rgb", "33023"},
        {"dpi_group4_rgb", "4095"},
        {"dpi_group5_rgb", "3153936"},
        {"report_rate", "1"},
        {"sleep_light", "5"},
        {"move_wakeup", "0"},
        {"move_closelight", "0"},
        {"liftoff_height", "2"},
        {"button_respondtime", "4"},
    });
}

TEST_F(DefaultsTest, DpiOnlyModeStopsAfterDpiInfo) {
    // report_rate is set to a non-default value first so that the test can tell whether dpi-only
    // mode leaves it alone.
    m_store.SetConfigValue(m_profile, "report_rate", "8");
    EXPECT_TRUE(m_store.ApplyDeviceDefaults(m_profile, DefaultsOf(Fixture("full.xml")), true));
    // In dpi-only mode report_rate keeps the value set above and liftoff_height keeps its built-in
    // value, while stage 5 still takes its value from full.xml.
    EXPECT_EQ(Value("report_rate"), "8");
    EXPECT_EQ(Value("liftoff_height"), "1");
    EXPECT_EQ(Value("dpi_group5_value"), "12000");
}

TEST_F(DefaultsTest, StagesMissingFromTheDescriptionKeepTheirValues) {
    ModelContext model;
    model.defaults = DefaultsOf(Fixture("four_stages.xml"));
    model.current_profile = m_profile;
    // This overload takes the profile from model.current_profile rather than from an argument.
    // Stages 4 to 7 are not in the list, so they keep their built-in values.
    EXPECT_TRUE(m_store.ApplyDeviceDefaults(model, false));
    ExpectDefaultsExcept({
        {"dpi_index", "2"},
        {"dpi_flag", "4"},
        {"dpi_count", "4"},
        {"dpi_group0_value", "500"},
        {"dpi_group1_value", "1000"},
        {"dpi_group2_value", "1500"},
        {"dpi_group3_value", "2000"},
        {"dpi_group0_rgb", "255"},
        {"dpi_group1_rgb", "65280"},
        {"dpi_group2_rgb", "16711680"},
        {"dpi_group3_rgb", "16777215"},
        {"liftoff_height", "3"},
    });
}

TEST_F(DefaultsTest, ElementsBeforeDpiInfoAreNotSeen) {
    EXPECT_TRUE(m_store.ApplyDeviceDefaults(m_profile, DefaultsOf(Fixture("rate_before_dpi.xml")), false));
    // The test expects only these three keys to change.
    ExpectDefaultsExcept({{"dpi_group1_value", "1200"}, {"dpi_group1_rgb", "65280"}, {"sleep_light", "9"}});
}

// An attribute the element lacks is no value: the stage index falls to the first stage, the
// lift-off code keeps what is stored.
TEST_F(DefaultsTest, PresentElementWithoutItsAttribute) {
    EXPECT_TRUE(m_store.ApplyDeviceDefaults(m_profile, DefaultsOf(Fixture("missing_attributes.xml")), false));
    ExpectDefaultsExcept({{"dpi_index", "0"},
                          {"dpi_flag", "3"},
                          {"dpi_count", "3"},
                          {"dpi_group0_value", "700"},
                          {"dpi_group0_rgb", "0"}});
}

// What a description gives is held to what the reports can carry before it becomes a default.
TEST_F(DefaultsTest, ValuesOutsideTheirRangesAreHeldToThem) {
    // In each case the dpi_info attributes and the extra setting elements go into one generated
    // file. Traced from the expected values: dpi_count "-5" and "x" become 1. "99999" becomes 6. "
    // 3 " reads as 3. default_dpi is held to the range 0 to count-1, so 2147483647 with six stages
    // gives index 5 and -1 gives 0.
    const struct {
        const char* dpi_info;
        const char* settings;
        std::vector<std::pair<std::string, std::string>> expected;
    } cases[] = {
        {R"(dpi_count="-5" default_dpi="3")", "", {{"dpi_count", "1"}, {"dpi_flag", "1"}, {"dpi_index", "0"}}},
        {R"(dpi_count="99999" default_dpi="2147483647")",
         "",
         {{"dpi_count", "6"}, {"dpi_flag", "6"}, {"dpi_index", "5"}}},
        {R"(dpi_count="4" default_dpi="-1")", "", {{"dpi_count", "4"}, {"dpi_flag", "4"}, {"dpi_index", "0"}}},
        {R"(dpi_count="x" default_dpi="2")", "", {{"dpi_count", "1"}, {"dpi_flag", "1"}, {"dpi_index", "0"}}},
        {R"(dpi_count=" 3 " default_dpi="2")", "", {{"dpi_count", "3"}, {"dpi_flag", "3"}, {"dpi_index", "2"}}},
        {R"(dpi_count="2" default_dpi="1")",
         R"(<report_rate default_value="999999999"/><sleep_light value="256"/><move_wakeup value="2"/>)"
         R"(<move_closelight value="-1"/><lod value="99999999999999999999"/><button_respondtime value="4ms"/>)",
         {{"dpi_count", "2"}, {"dpi_flag", "2"}, {"dpi_index", "1"}}},
        {R"(dpi_count="2" default_dpi="1")",
         R"(<report_rate default_value="3"/><sleep_light value="255"/><move_wakeup value="0"/>)"
         R"(<move_closelight value="1"/><lod value="2"/><button_respondtime value="0"/>)",
         {{"dpi_count", "2"},
          {"dpi_flag", "2"},
          {"dpi_index", "1"},
          {"sleep_light", "255"},
          {"move_wakeup", "0"},
          {"liftoff_height", "2"},
          {"button_respondtime", "0"}}},
        {R"(dpi_count="6" default_dpi="0")",
         R"(<report_rate default_value="64"/>)",
         {{"dpi_count", "6"}, {"dpi_flag", "6"}, {"dpi_index", "0"}, {"report_rate", "64"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dpi_info) + " " + c.settings);
        // The same ranges.xml is rewritten for each case. Its four stage elements carry 0, 70000,
        // -3 and "abc", which gives every case values to reject.
        const std::string path =
            m_folder.WriteFile("ranges.xml", std::string("<mouse><mouse_info><dpi_info ") + c.dpi_info +
                                                 R"(><dpi_1 value="0"/><dpi_2 value="70000"/><dpi_3 value="-3"/>)"
                                                 R"(<dpi_4 value="abc"/></dpi_info>)" +
                                                 c.settings + "</mouse_info></mouse>");
        // Without a fresh profile, the values written by earlier cases would still be there when
        // ExpectDefaultsExcept compares them.
        m_profile = m_store.AddProfile(ProfileRecord{});
        EXPECT_TRUE(m_store.ApplyDeviceDefaults(m_profile, DefaultsOf(path), false));
        auto expected = c.expected;
        // The stage colours are written; the stage values, none of them a DPI figure, are not.
        for (int stage = 0; stage < 4; ++stage) expected.push_back({"dpi_group" + std::to_string(stage) + "_rgb", "0"});
        ExpectDefaultsExcept(expected);
    }
}

TEST_F(DefaultsTest, MissingOrBrokenDescriptionChangesNothing) {
    EXPECT_FALSE(m_store.ApplyDeviceDefaults(m_profile, DefaultsOf(Fixture("no_such_model.xml")), false));
    const std::string not_a_mouse = m_folder.WriteFile("other.xml", "<keyboard><mouse_info/></keyboard>");
    EXPECT_FALSE(m_store.ApplyDeviceDefaults(m_profile, DefaultsOf(not_a_mouse), false));
    // The explicit length 8 keeps the whole byte sequence, including a leading control byte. The
    // result of this call is not checked, only that the profile is unchanged afterwards.
    const std::string garbage = m_folder.WriteFile("garbage.xml", std::string("\x01\xff<mouse", 8));
    m_store.ApplyDeviceDefaults(m_profile, DefaultsOf(garbage), false);
    // All three inputs together must leave each of the 39 values at its built-in value.
    ExpectDefaultsExcept({});
}

TEST_F(DefaultsTest, DefaultLightsFollowTheEnabledModes) {
    // Four flags are true, and four rows follow. The indices of the true flags do not map to modes
    // in plain order: the mode 0 row comes last.
    m_store.EnsureDefaultLights(m_profile, {true, false, true, false, true, true});
    std::vector<LightRecord> lights;
    ASSERT_EQ(m_store.GetLights(m_profile, lights), 4);
    struct Expected {
        int mode;
        std::string name;
        int config_func;
        int reserved;
    };
    const std::vector<Expected> expected = {
        {1, "流光", 3, 280}, {3, "常亮", 17, 282}, {5, "七彩波浪", 3, 284}, {0, "关闭", 0, 285}};
    // All four rows share these seven colours in slot order, read back through ColorValue.
    const std::array<int32_t, 7> colours = {255, 65280, 16711680, 16776960, 65535, 16711935, 16777215};
    for (size_t i = 0; i < expected.size(); ++i) {
        const LightRecord& light = lights[i];
        EXPECT_EQ(light.profile, m_profile);
        EXPECT_EQ(light.mode, expected[i].mode);
        EXPECT_EQ(light.name, expected[i].name);
        EXPECT_EQ(light.config_func, expected[i].config_func);
        EXPECT_EQ(light.reserved, expected[i].reserved);
        EXPECT_EQ(light.brightness, 4);
        EXPECT_EQ(light.speed, 2);
        EXPECT_EQ(light.direction, 0);
        EXPECT_EQ(light.colorful, 1);
        EXPECT_EQ(light.colorindex, 0);
        for (int c = 0; c < 7; ++c) EXPECT_EQ(light.ColorValue(c), colours[c]);
        // Only the mode 1 row is marked as active, which is why GetActiveLightMode returns 1.
        EXPECT_EQ(light.status, expected[i].mode == 1 ? 1 : 0);
    }
    EXPECT_EQ(m_store.GetActiveLightMode(m_profile), 1);

    // A profile that already has a row gets nothing more.
    m_store.EnsureDefaultLights(m_profile, {true, true, true, true, true, true});
    // The call with every flag set still leaves four rows, because the profile already has rows.
    EXPECT_EQ(m_store.CountLights(m_profile), 4);
}

TEST_F(DefaultsTest, DefaultLightsWithoutModeOneLeaveNoActiveMode) {
    LightRecord existing;
    existing.profile = 2;
    // A row added directly to profile 2 is enough to make EnsureDefaultLights add nothing for that
    // profile.
    m_store.AddLight(existing);
    m_store.EnsureDefaultLights(2, {true, true, true, true, true, true});
    EXPECT_EQ(m_store.CountLights(2), 1);

    m_store.EnsureDefaultLights(m_profile, {false, true, false, false, false, false});
    EXPECT_EQ(m_store.CountLights(m_profile), 1);
    // With mode 1 not enabled, no row has status 1, so the profile has no active mode.
    EXPECT_EQ(testing::CountRows(m_store.Path(), "t_light_data WHERE status = 1"), 0);
}

}  // namespace
}  // namespace corvatt
