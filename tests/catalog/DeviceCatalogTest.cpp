/*
 * Tests how DeviceCatalog reads a config file into a list of models, a list of modes and an
 * optional software record. Each test writes XML into its own temporary folder and loads it
 * through the fixture with the image prefix "/skin/device/". The tests then check the parsed
 * records, the forward-only search for elements, lookup by device type and what a failed load
 * leaves behind.
 */
#include "catalog/DeviceCatalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace corvatt {
namespace {

class DeviceCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the run's random seed with the test's name, so different tests,
        // and runs with different seeds, write to separate folders; TearDown deletes the folder
        // and everything in it.
        m_dir = std::filesystem::temp_directory_path() /
                ("catalog-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Every call overwrites the same config.xml, so a second call in one test replaces the first
    // file. The prefix is put in front of each model's image name, so "a.png" becomes
    // "/skin/device/a.png".
    bool LoadText(const std::string& xml) {
        const auto path = (m_dir / "config.xml").string();
        std::ofstream(path, std::ios::binary) << xml;
        return m_catalog.Load(path, "/skin/device/");
    }

    std::filesystem::path m_dir;
    DeviceCatalog m_catalog;
};

TEST_F(DeviceCatalogTest, ReadsModelsModesAndSoftwareInFileOrder) {
    ASSERT_TRUE(LoadText(R"(<?xml version="1.0" encoding="UTF-8"?>
<config>
<language.info default_lan="1033"><lan value="1033"/></language.info>
<device>
<mouse name="A" device_type="102" device_attr="key_a" image="a.png">
<mode value="0" desc="cable" vid="0x1a2b" pid="0C3D" dev_id="CV01" hid_interface="MI_02"/>
<mode value="1" desc="receiver" vid="1A2B" pid="0c3e" dev_id="CV01"/>
</mouse>
<mouse name="B" device_type="201" device_attr="key_b" image="b.png"/>
</device>
<software caption="Corvatt" version="2.5">
<website url="https://w"/><feedback url="https://f"/><qa url="https://q"/><upgrade url="https://u"/>
</software>
</config>
)"));
    ASSERT_EQ(m_catalog.Models().size(), 2u);
    EXPECT_EQ(m_catalog.Models()[0].name, "A");
    EXPECT_EQ(m_catalog.Models()[0].image_path, "/skin/device/a.png");
    // The model record keeps mode 0 and vendor 0; the ids from the `mode` children go only into
    // the mode records.
    EXPECT_EQ(m_catalog.Models()[0].mode, 0);
    EXPECT_EQ(m_catalog.Models()[0].vendor_id, 0);
    EXPECT_EQ(m_catalog.Models()[1].device_type, 201);

    // "0x1a2b" and "1A2B" are the same number; a model without modes adds no mode record.
    ASSERT_EQ(m_catalog.Modes().size(), 2u);
    const auto& cable = m_catalog.Modes()[0];
    EXPECT_EQ(cable.name, "A");
    EXPECT_EQ(cable.device_type, 102);
    EXPECT_EQ(cable.model_key, "key_a");
    EXPECT_EQ(cable.vendor_id, 0x1A2B);
    EXPECT_EQ(cable.product_id, 0x0C3D);
    EXPECT_EQ(cable.device_identity, "CV01");
    EXPECT_EQ(cable.hid_interface, "MI_02");
    // No attribute in this file sets reserved_b, and the mode record holds -1 for it.
    EXPECT_EQ(cable.reserved_b, -1);
    const auto& receiver = m_catalog.Modes()[1];
    EXPECT_EQ(receiver.mode, 1);
    EXPECT_EQ(receiver.vendor_id, 0x1A2B);
    EXPECT_EQ(receiver.product_id, 0x0C3E);
    // hid_interface is optional: the receiver mode has none, and it reads as an empty string.
    EXPECT_EQ(receiver.hid_interface, "");

    EXPECT_TRUE(m_catalog.HasSoftware());
    EXPECT_EQ(m_catalog.Software().version, "2.5");
    EXPECT_EQ(m_catalog.Software().website_url, "https://w");
    EXPECT_EQ(m_catalog.Software().feedback_url, "https://f");
    EXPECT_EQ(m_catalog.Software().qa_url, "https://q");
    EXPECT_EQ(m_catalog.Software().upgrade_url, "https://u");
}

TEST_F(DeviceCatalogTest, LookupByTypeReturnsTheFirstOfTwoModels) {
    ASSERT_TRUE(LoadText(R"(<config><device>
<mouse name="first" device_type="7"/><mouse name="second" device_type="7"/>
</device></config>)"));
    EXPECT_EQ(m_catalog.Models().size(), 2u);
    // With two models of type 7, FindModel returns the one that comes first in the file; an
    // unknown type gives null.
    ASSERT_NE(m_catalog.FindModel(7), nullptr);
    EXPECT_EQ(m_catalog.FindModel(7)->name, "first");
    EXPECT_EQ(m_catalog.FindModel(8), nullptr);
}

TEST_F(DeviceCatalogTest, SearchesOnlyForwardAtEachLevel) {
    // `software` before `device` is not seen; inside `software`, `upgrade` before `website` is missed.
    ASSERT_TRUE(
        LoadText(R"(<config><software version="1"/><device><mouse name="m" device_type="1"/></device></config>)"));
    EXPECT_EQ(m_catalog.Models().size(), 1u);
    EXPECT_FALSE(m_catalog.HasSoftware());

    // The second load replaces the lists from the first. `device` is empty here, yet the load
    // succeeds and the `software` after it is found.
    ASSERT_TRUE(LoadText(R"(<config><device/><software version="3">
<upgrade url="https://u"/><website url="https://w"/></software></config>)"));
    EXPECT_EQ(m_catalog.Software().website_url, "https://w");
    EXPECT_EQ(m_catalog.Software().upgrade_url, "");
}

TEST_F(DeviceCatalogTest, UnreadableFilesLeaveTheListsEmpty) {
    ASSERT_TRUE(LoadText(
        R"(<config><device><mouse name="m" device_type="1"><mode vid="zz" pid="12"/></mouse></device></config>)"));
    ASSERT_EQ(m_catalog.Modes().size(), 1u);
    EXPECT_EQ(m_catalog.Modes()[0].vendor_id, 0);  // not hexadecimal: registers 0, which no device matches

    // A wrong root element, an unclosed element and text that is not XML each make Load fail. The
    // lists are empty afterwards, even though the load just before succeeded.
    for (const char* bad : {"<other><device><mouse name=\"m\"/></device></other>",
                            "<config><device><mouse name=\"m\"></device></config>", "not xml at all"}) {
        EXPECT_FALSE(LoadText(bad)) << bad;
        EXPECT_TRUE(m_catalog.Models().empty()) << bad;
        EXPECT_TRUE(m_catalog.Modes().empty()) << bad;
    }
    EXPECT_FALSE(m_catalog.Load((m_dir / "missing.xml").string(), ""));
}

}  // namespace
}  // namespace corvatt
