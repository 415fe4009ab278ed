/*
 * Checks the information page's receiver-version line. The page runs on the performance-page
 * fixture, which acts as its host. After its controls are created, ShowReceiverVersion replaces
 * the line's text id with a filled-in title, while the other lines keep their ids.
 */
#include <gtest/gtest.h>

#include "PageFixture.h"
#include "common/ui/MButton.h"
#include "common/ui/MText.h"
#include "pages/InformationPage.h"

namespace corvatt::testing {
namespace {

using InformationPageTest = PageFixture;

TEST_F(InformationPageTest, ReceiverVersionFillsItsLines) {
    // The fixture itself is passed as the page's host; its window holds the controls looked up
    // below.
    InformationPage info{*this};
    info.CreateControls(nullptr);
    auto* version = Control<dui::MText>(InformationPage::kReceiverVersion);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetTextId(), 551);
    // The firmware checks cannot be used yet; the factory-reset button can.
    EXPECT_FALSE(Control<dui::MButton>(InformationPage::kReceiverCheck)->IsEnabled());
    EXPECT_TRUE(Control<dui::MButton>(InformationPage::kFactoryReset)->IsEnabled());

    // The raw value "1205" is expected to appear as "1.05" after the line's label text.
    info.ShowReceiverVersion("1205");
    EXPECT_EQ(version->GetTitle(), "T551: 1.05");
    EXPECT_EQ(version->GetTextId(), 0) << "a filled-in line no longer follows its text id";
    EXPECT_EQ(Control<dui::MText>(InformationPage::kReceiverStatus)->GetTitle(), "T580");
    EXPECT_EQ(Control<dui::MText>(InformationPage::kMouseVersion)->GetTextId(), 552) << "the mouse's line stays";
}

}  // namespace
}  // namespace corvatt::testing
