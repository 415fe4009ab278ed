/*
 * Tests DeviceDescription::Read, which fills one description object from a model's XML file. It
 * reads display flags from `custom`, lighting from `menu`, the picture and firmware link, buttons
 * with leader lines, light switches and the model defaults under `mouse_info`. Each test writes
 * its XML to a temporary file and reads it, sometimes twice into one object, to show which fields
 * carry over and which are reset. The search for elements only moves forward, so the order of
 * children in a file decides what is read.
 */
#include "catalog/DeviceDescription.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvatt {
namespace {

class DeviceDescriptionTest : public ::testing::Test {
protected:
    // The file is named after the running test, so each Write in a test overwrites the same file;
    // this works because each Read runs before the next Write. A path recorded twice is removed
    // once, and the second remove just finds it gone.
    std::string Write(const std::string& xml) {
        const auto path =
            std::filesystem::temp_directory_path() /
            (std::string("description-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".xml");
        std::ofstream(path, std::ios::binary) << xml;
        m_paths.push_back(path);
        return path.string();
    }
    void TearDown() override {
        for (const auto& path : m_paths) std::filesystem::remove(path);
    }
    std::vector<std::filesystem::path> m_paths;
};

// Expected values of the five show_* fields, in the order the cases list them.
struct Flags {
    int dpi_tips, save_tips, lod, sensor, respond_time;
};

TEST_F(DeviceDescriptionTest, CustomFlagsChangeOnlyWhenTheElementIsPresent) {
    struct Case {
        const char* name;
        const char* xml;
        Flags expected;
    };
    // Without `custom`, every flag stays at 1. Once `custom` is present, any flag not set to "1"
    // becomes 0, so a missing attribute, "yes" and "2" all read as off.
    const Case cases[] = {
        {"no custom keeps everything shown", "<mouse><menu light=\"1\"/></mouse>", {1, 1, 1, 1, 1}},
        {"only show_lod", "<mouse><custom show_lod=\"1\"/></mouse>", {0, 0, 1, 0, 0}},
        {"all on",
         "<mouse><custom show_dpitips=\"1\" show_savetips=\"1\" show_lod=\"1\" show_sensor=\"1\" "
         "show_respondtime=\"1\"/></mouse>",
         {1, 1, 1, 1, 1}},
        {"not numeric reads as off", "<mouse><custom show_dpitips=\"yes\" show_lod=\"2\"/></mouse>", {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceDescription description;
        ASSERT_TRUE(description.Read(Write(c.xml)));
        EXPECT_EQ(description.show_dpi_tips, c.expected.dpi_tips);
        EXPECT_EQ(description.show_save_tips, c.expected.save_tips);
        EXPECT_EQ(description.show_lod, c.expected.lod);
        EXPECT_EQ(description.show_sensor, c.expected.sensor);
        EXPECT_EQ(description.show_respond_time, c.expected.respond_time);
    }

    // A second model without `custom` keeps the first model's choice.
    DeviceDescription description;
    ASSERT_TRUE(description.Read(Write("<mouse><custom show_lod=\"1\"/></mouse>")));
    ASSERT_TRUE(description.Read(Write("<mouse><menu light=\"0\"/></mouse>")));
    EXPECT_EQ(description.show_sensor, 0);
    EXPECT_EQ(description.show_lod, 1);
    // Lighting, unlike the flags, comes from the second file's `menu light="0"`.
    EXPECT_EQ(description.lighting, 0);
}

// The picture is looked up in the skin's device folder and nowhere else.
TEST_F(DeviceDescriptionTest, PictureNameThatLeavesTheDeviceFolderNamesNone) {
    // Each name holds a parent step, a folder separator or an absolute path, and each leaves
    // mouse_image empty; a plain name such as "m.png" becomes "device/m.png".
    for (const char* name : {"../../../etc/passwd", "sub/m.png", "..", "/abs.png"}) {
        SCOPED_TRACE(name);
        DeviceDescription description;
        ASSERT_TRUE(description.Read(Write(std::string("<mouse><image_file mouse_img=\"") + name + "\"/></mouse>")));
        EXPECT_EQ(description.mouse_image, "");
    }
}

TEST_F(DeviceDescriptionTest, ReadsButtonsInFileOrderWithTheirLeaderLines) {
    DeviceDescription description;
    DeviceDescription::Found found;
    ASSERT_TRUE(description.Read(Write(R"(<mouse><image_file mouse_img="m.png"/><firmware url="fw/"/>
<mouse_key>
<key name="700" key_value="3" direction="1" rect="410#520#233" func_desc="110" dashed="1" func_type="1" func_value="6"/>
<key name="701" key_value="1" rect="12#" func_type="5" func_value="2"/>
</mouse_key>
<mouse_info><light_info><light_1 enable="1"/><light_3 enable="1"/><light_6 enable="0"/></light_info></mouse_info>
</mouse>)"),
                                 &found));
    EXPECT_TRUE(found.image && found.firmware && found.buttons && found.lights);
    EXPECT_FALSE(found.menu || found.custom);
    EXPECT_EQ(description.mouse_image, "device/m.png");
    EXPECT_EQ(description.firmware_url, "fw/");
    // The rect text splits on '#' into from x, to x and y, so "410#520#233" gives 410, 520 and
    // 233, while "12#" gives 12 and zeros for the missing parts.
    ASSERT_EQ(description.buttons.size(), 2u);
    const auto& back = description.buttons[0];
    EXPECT_EQ(back.name, "700");
    EXPECT_EQ(back.key_value, 3);
    EXPECT_EQ(back.direction, 1);
    EXPECT_EQ(back.line_from_x, 410);
    EXPECT_EQ(back.line_to_x, 520);
    EXPECT_EQ(back.line_y, 233);
    EXPECT_EQ(back.func_desc, "110");
    EXPECT_TRUE(back.dashed);
    EXPECT_EQ(back.func_type, 1);
    EXPECT_EQ(back.func_value, 6);
    const auto& second = description.buttons[1];
    EXPECT_EQ(second.line_from_x, 12);
    EXPECT_EQ(second.line_to_x, 0);
    EXPECT_EQ(second.line_y, 0);
    EXPECT_FALSE(second.dashed);
    // light_N sets index N-1: light_1 and light_3 are on, while light_6 with enable="0" and the
    // unlisted lights stay off.
    EXPECT_EQ(description.light_enabled, (std::array<bool, 6>{true, false, true, false, false, false}));
}

TEST_F(DeviceDescriptionTest, ElementsOutOfOrderAreNotFound) {
    // The search only moves forward: finding `menu` behind `mouse_key` passes the buttons by.
    DeviceDescription description;
    DeviceDescription::Found found;
    ASSERT_TRUE(
        description.Read(Write(R"(<mouse><mouse_key><key name="1"/></mouse_key><menu light="0"/></mouse>)"), &found));
    EXPECT_TRUE(found.menu);
    EXPECT_EQ(description.lighting, 0);
    EXPECT_FALSE(found.buttons);
    EXPECT_TRUE(description.buttons.empty());

    // `firmware` found after `mouse_key`'s place: `menu` and `custom` before it are still read.
    ASSERT_TRUE(description.Read(Write(R"(<mouse><firmware url="f"/><custom show_lod="0"/><menu light="1"/></mouse>)"),
                                 &found));
    EXPECT_TRUE(found.menu);
    EXPECT_FALSE(found.custom);  // searched after `menu`, which stands behind it
    // `firmware`, which comes first in this file, is passed as well once the search reaches
    // `menu`.
    EXPECT_FALSE(found.firmware);
}

TEST_F(DeviceDescriptionTest, UnreadableFilesChangeNothing) {
    DeviceDescription description;
    description.firmware_url = "kept";
    // A missing file, a root other than `mouse` and an unclosed element each make Read return
    // false and leave firmware_url and lighting as they were; lighting starts at 1.
    EXPECT_FALSE(description.Read("/nonexistent/corvatt.xml"));
    EXPECT_FALSE(description.Read(Write("<device><menu light=\"0\"/></device>")));
    EXPECT_FALSE(description.Read(Write("<mouse><menu light=\"0\"></mouse>")));
    EXPECT_EQ(description.firmware_url, "kept");
    EXPECT_EQ(description.lighting, 1);
}

TEST_F(DeviceDescriptionTest, ReadsTheModelDefaultsWithTheRestOfTheFile) {
    DeviceDescription description;
    ASSERT_TRUE(description.Read(Write(R"(<mouse><menu light="1"/>
<mouse_info>
<light_info><light_2 enable="1"/></light_info>
<dpi_info default_dpi="3" dpi_count="5">
<dpi_1 value="400" color="#FF0000"/><dpi_3 value="1800"/><dpi_2 value="900" color="#00FF00"/><dpi_6 value="12000"/>
</dpi_info>
<report_rate default_value="1"/><sleep_light value="5"/><move_wakeup/><lod value="2"/>
</mouse_info></mouse>)")));
    const ModelDefaults& defaults = description.defaults;
    EXPECT_TRUE(defaults.read);
    ASSERT_TRUE(defaults.dpi.has_value());
    EXPECT_EQ(defaults.dpi->default_dpi, "3");
    EXPECT_EQ(defaults.dpi->dpi_count, "5");
    // Forward only: `dpi_3` in front of `dpi_2` is passed by; a missing `color` reads as 0.
    ASSERT_EQ(defaults.dpi->stages.size(), 3u);
    // dpi_N becomes stage N-1, so dpi_1, dpi_2 and dpi_6 become stages 0, 1 and 5.
    const std::pair<int, std::string> stages[] = {{0, "400"}, {1, "900"}, {5, "12000"}};
    // These colours come from the `color` texts: "#FF0000" gives 255 and "#00FF00" gives 65280,
    // because the first pair of digits lands in the lowest byte.
    const std::int32_t colours[] = {255, 65280, 0};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(defaults.dpi->stages[i].stage, stages[i].first);
        EXPECT_EQ(defaults.dpi->stages[i].value, stages[i].second);
        EXPECT_EQ(defaults.dpi->stages[i].colour, colours[i]);
    }
    EXPECT_EQ(defaults.report_rate, "1");
    EXPECT_EQ(defaults.sleep_light, "5");
    EXPECT_EQ(defaults.move_wakeup, "");  // present without its attribute
    // An absent element leaves its optional empty, unlike move_wakeup's empty string.
    EXPECT_FALSE(defaults.move_closelight.has_value());
    EXPECT_EQ(defaults.lift_off, "2");
    EXPECT_FALSE(defaults.button_respond_time.has_value());
    // rate_reset takes report_rate's default_value, "1" here.
    EXPECT_EQ(defaults.rate_reset, "1");
    // `light_info` before `dpi_info` is still read.
    EXPECT_EQ(description.light_enabled, (std::array<bool, 6>{false, true, false, false, false, false}));
}

TEST_F(DeviceDescriptionTest, TheRateResetFindsTheRateWhereverItStands) {
    struct Case {
        const char* name;
        const char* xml;
        std::optional<std::string> report_rate;
        std::optional<std::string> rate_reset;
    };
    // When report_rate comes before dpi_info, it gives only rate_reset ("16") and leaves
    // report_rate unset. An empty default_value sets report_rate to "" but gives no rate_reset. A
    // file with no mouse_info still marks the defaults as read.
    const Case cases[] = {
        {"before dpi_info: a reset value, no profile default",
         R"(<mouse><mouse_info><report_rate default_value="16"/><dpi_info/></mouse_info></mouse>)", std::nullopt, "16"},
        {"empty value: no reset value", R"(<mouse><mouse_info><report_rate default_value=""/></mouse_info></mouse>)",
         "", std::nullopt},
        {"mouse_info before the buttons is still read",
         R"(<mouse><mouse_info><report_rate default_value="2"/></mouse_info><mouse_key/></mouse>)", "2", "2"},
        {"no mouse_info", "<mouse><menu light=\"1\"/></mouse>", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceDescription description;
        ASSERT_TRUE(description.Read(Write(c.xml)));
        EXPECT_TRUE(description.defaults.read);
        EXPECT_EQ(description.defaults.report_rate, c.report_rate);
        EXPECT_EQ(description.defaults.rate_reset, c.rate_reset);
    }
}

TEST_F(DeviceDescriptionTest, DefaultsAreAlwaysThoseOfTheFileLastRead) {
    // Another model's defaults never stand in for a model whose description is missing or silent.
    DeviceDescription description;
    ASSERT_TRUE(description.Read(Write(R"(<mouse><custom show_lod="1"/><mouse_info><dpi_info dpi_count="4"/>
<report_rate default_value="1"/></mouse_info></mouse>)")));
    ASSERT_TRUE(description.defaults.dpi.has_value());
    ASSERT_TRUE(description.Read(Write("<mouse><menu light=\"1\"/></mouse>")));
    // A successful read resets the defaults even when the file has no mouse_info, so dpi and
    // rate_reset become empty.
    EXPECT_TRUE(description.defaults.read);
    EXPECT_FALSE(description.defaults.dpi.has_value());
    EXPECT_FALSE(description.defaults.rate_reset.has_value());

    ASSERT_TRUE(description.Read(Write(R"(<mouse><mouse_info><dpi_info dpi_count="4"/></mouse_info></mouse>)")));
    EXPECT_FALSE(description.Read("/nonexistent/corvatt.xml"));
    // A failed read clears the defaults too: read becomes false and the dpi from the previous file
    // is dropped.
    EXPECT_FALSE(description.defaults.read);
    EXPECT_FALSE(description.defaults.dpi.has_value());
    EXPECT_EQ(description.show_lod, 1);  // the flags stay
}

TEST(ParseColour, DigitsAreReadByLength) {
    // The first character is dropped whatever it is, even a non-ASCII one. The hex digits are then
    // read two at a time, with the first pair in the lowest byte: "#FF8000" gives 0xFF + 0x80·256
    // = 33023, "#12345" gives 0x053412 and "#FFF" gives 0xFF + 0x0F·256 = 4095. Empty text, more
    // than six digits or a non-hex digit gives 0.
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"#FF0000", 255},
        {"#00FF00", 65280},
        {"#0000FF", 16711680},
        {"#FF8000", 33023},
        {"#ff8000", 33023},
        {"#FFF", 4095},
        {"", 0},
        {"#", 0},
        {"#12", 0x12},
        {"#1234", 0x3412},
        {"#12345", 0x053412},
        {"#1234567", 0},
        {"#GG0000", 0},
        {"x102030", 0x302010},
        {"配FF0000", 255},
    };
    for (const auto& [text, colour] : cases) EXPECT_EQ(ParseColour(text), colour) << text;
}

TEST(ShippedDescriptionsTest, ModelsMatchTheirRoles) {
    DeviceDescription v1;
    // The folder comes from the CORVATT_TEST_DATA macro. Adding up the int flags counts how many
    // are on, so 5 means all of them.
    ASSERT_TRUE(v1.Read(std::string(CORVATT_TEST_DATA) + "/device/corvatt_v1.xml"));
    EXPECT_EQ(v1.lighting, 1);
    EXPECT_EQ(v1.buttons.size(), 7u);
    EXPECT_EQ(v1.show_dpi_tips + v1.show_save_tips + v1.show_lod + v1.show_sensor + v1.show_respond_time, 5);
    DeviceDescription v2;
    ASSERT_TRUE(v2.Read(std::string(CORVATT_TEST_DATA) + "/device/corvatt_v2.xml"));
    EXPECT_EQ(v2.lighting, 0);
    EXPECT_EQ(v2.buttons.size(), 5u);
    EXPECT_EQ(v2.show_lod, 1);
    EXPECT_EQ(v2.show_dpi_tips + v2.show_save_tips + v2.show_sensor + v2.show_respond_time, 0);
}

}  // namespace
}  // namespace corvatt
