// The information page's firmware lines and check buttons, without a web.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "../app/AppTestSupport.h"
#include "UpdateTestSupport.h"
#include "app/CUIMessageBox.h"
#include "common/ui/MText.h"
#include "pages/InformationPage.h"
#include "platform/MemoryHttpClient.h"

namespace corvatt {
namespace {

namespace fs = std::filesystem;

// Runs the live main window and reads the information page's firmware lines and check buttons
// through their control ids.
class FirmwareLines : public testing::LiveWindowTest {
protected:
    std::string Text(int id) { return m_window->GetControl<dui::MText>(id)->GetTitle(); }
    bool Enabled(int id) { return m_window->GetControl(id)->IsEnabled(); }
    // Clicks a check button; returns the message shown as "caption|text".
    std::string ClickForMessage(int id) {
        std::string shown;
        // The scripted handler runs for the next modal window, records its caption and message
        // text, and closes it with 1; shown stays empty if the click opens no modal.
        m_host.ScriptModal([&](dui::MWindow& window) {
            auto& box = static_cast<dui::MDialog&>(window);
            shown = box.GetDisplayTitle() + "|" + box.GetControl<dui::MText>(CUIMessageBox::kMessageText)->GetTitle();
            return 1;
        });
        m_window->OnMessage(id, dui::kEventClick, 0);
        return shown;
    }
};

TEST_F(FirmwareLines, WiredAndReceiverConnections) {
    using Info = InformationPage;
    // Each Start brings up a fresh window for a named virtual mouse setup. The wait lets the
    // version line appear, and Settle lets the remaining work finish before the checks.
    Start("v1-wired");
    ASSERT_TRUE(WaitFor([&] { return Text(Info::kReceiverVersion).find("V1.02") != std::string::npos; }));
    Settle();
    EXPECT_EQ(Text(Info::kReceiverVersion), GetLanguageText(551) + ": V1.02");
    EXPECT_EQ(Text(Info::kMouseVersion), GetLanguageText(552));
    EXPECT_EQ(Text(Info::kReceiverStatus), GetLanguageText(580));
    EXPECT_TRUE(Enabled(Info::kReceiverCheck));
    EXPECT_FALSE(Enabled(Info::kMouseCheck));
    // The window is dropped and the database closed so the second Start begins from nothing.
    m_window.reset();
    ConfigStore::Instance().CloseDatabase();

    Start("v1-receiver");
    ASSERT_TRUE(WaitFor([&] { return Text(Info::kMouseVersion).find("V1.05") != std::string::npos; }));
    Settle();
    EXPECT_EQ(Text(Info::kReceiverVersion), GetLanguageText(551) + ": V1.23") << "the receiver's 0x20 version";
    EXPECT_EQ(Text(Info::kMouseVersion), GetLanguageText(551) + ": V1.05") << "the receiver's release number";
    EXPECT_EQ(Text(Info::kMouseStatus), GetLanguageText(580));
    EXPECT_FALSE(Enabled(Info::kReceiverCheck));
    EXPECT_TRUE(Enabled(Info::kMouseCheck));
    EXPECT_EQ(ClickForMessage(Info::kMouseCheck), GetLanguageText(552) + "|" + GetLanguageText(580));
}

TEST_F(FirmwareLines, CheckWithoutAFirmwareAddressOnlySaysSo) {
    m_install = m_data.Path() + "/install";
    // A copy of the test installation whose device description loses every firmware element, so
    // the firmware check has no address to ask.
    fs::copy(CORVATT_TEST_DATA, m_install, fs::copy_options::recursive);
    const std::string description = m_install + "/device/corvatt_v1.xml";
    const std::string text = testing::ReadAll(description);
    std::ofstream(description) << std::regex_replace(text, std::regex("<firmware [^>]*/>"), "");
    // The in-memory client keeps a list of requested URLs, so the final check sees every request
    // made during the test.
    MemoryHttpClient web;
    m_http = &web;
    Start("v1-wired");
    ASSERT_TRUE(WaitFor([&] { return Enabled(InformationPage::kReceiverCheck); }));
    Settle();
    EXPECT_EQ(ClickForMessage(InformationPage::kReceiverCheck), GetLanguageText(551) + "|" + GetLanguageText(580));
    Settle();
    EXPECT_EQ(web.Requests(), std::vector<std::string>{"https://update.corvatt.example.org/version"})
        << "only the program's check asked the web";
}

}  // namespace
}  // namespace corvatt
