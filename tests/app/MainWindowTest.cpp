#include "app/DeviceMainDlg.h"

#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include <cmath>

#include "app/DPIMsgDlg.h"
#include "common/ui/CDeviceList.h"
#include "common/ui/CImageButton.h"
#include "common/ui/HeadlessHost.h"
#include "common/ui/MPicture.h"
#include "common/ui/MTabCtrl.h"
#include "common/ui/MText.h"
#include "common/ui/Manager.h"
#include "common/ui/Messages.h"
#include "device/DeviceManager.h"
#include "lang/Language.h"
#include "macro/RecordEditDlg.h"
#include "platform/MemoryLauncher.h"
#include "platform/MemoryRegistry.h"

namespace corvatt {
namespace {

constexpr const char* kKey = "SOFTWARE\\Corvatt";

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() {
        const std::string install = testing::UseShippedData();
        m_registry.CreateKey(kKey);

        DeviceMainDlg::Context context;
        context.devices = &DeviceManager::Instance();
        context.store = &ConfigStore::Instance();
        context.registry = &m_registry;
        context.launcher = &m_launcher;
        context.install_folder = install;
        context.install_folder_no_slash = CORVATT_TEST_DATA;
        m_window = std::make_unique<DeviceMainDlg>(context);
        m_window->MWindow::Create(nullptr, "MWindow", dui::WS_POPUP | dui::WS_VISIBLE, {0, 0, 1300, 788}, "Corvatt");
        // The worker's first rescan (no devices here) decides the view; the tests start after it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!m_window->Session().Settled() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        m_host.PumpMessages();
    }

    dui::HeadlessHost m_host;
    MemoryRegistry m_registry;
    MemoryLauncher m_launcher;
    std::unique_ptr<DeviceMainDlg> m_window;
};

TEST_F(MainWindowTest, CreatesTheWindowControlsWithTheirClasses) {
    const std::pair<int, const char*> expected[] = {
        {30, "MPicture"},     {31, "MPicture"},     {32, "MPicture"},     {33, "MPicture"},     {34, "MPicture"},
        {35, "MText"},        {36, "MText"},        {37, "CTextButton"},  {38, "CImageButton"}, {39, "CImageButton"},
        {40, "CImageButton"}, {41, "CImageButton"}, {43, "BatteryCtrl"},  {44, "CDeviceState"}, {45, "CIconButton"},
        {46, "MButton"},      {47, "MPicture"},     {48, "MTabCtrl"},     {57, "CDeviceList"},  {58, "MPicture"},
        {59, "MText"},        {60, "CImageButton"}, {61, "CImageButton"},
    };
    for (const auto& [id, class_name] : expected) {
        auto* control = m_window->GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_EQ(control->GetClassName(), class_name) << id;
    }
    for (int page = 49; page <= 56; ++page) {
        ASSERT_NE(m_window->GetControl(page), nullptr) << page;
        EXPECT_EQ(m_window->GetControl(page)->GetClassName(), "MTabLayout") << page;
    }
    // Without a device the first rescan shows the no-device picture and text.
    EXPECT_TRUE(m_window->GetControl(58)->IsVisible());
    EXPECT_TRUE(m_window->GetControl(59)->IsVisible());
    EXPECT_EQ(m_window->GetControl<dui::MText>(59)->GetTitle(), GetLanguageText(56));
    EXPECT_EQ(m_window->GetControl(60)->GetTooltip(), GetLanguageText(85));
}

TEST_F(MainWindowTest, TabStripHasSixItemsWithTextsIconsAndPages) {
    auto* tabs = m_window->GetControl<dui::MTabCtrl>(48);
    ASSERT_NE(tabs, nullptr);
    const auto items = tabs->GetItems();
    ASSERT_EQ(items.size(), 6u);
    const int pages[] = {49, 50, 52, 53, 54, 55};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(items[i].item_id, i + 1);
        EXPECT_EQ(items[i].text_id, 71 + i);
        EXPECT_EQ(items[i].text, GetLanguageText(71 + i));
        EXPECT_FALSE(items[i].text.empty());
        EXPECT_EQ(items[i].page_id, pages[i]);
    }
    EXPECT_EQ(items[0].icon, "icon/tab_home.png");
    EXPECT_EQ(items[5].icon, "icon/tab_set.png");
}

TEST_F(MainWindowTest, CatalogueFillsTheListTheIdsAndTheVersionCaption) {
    auto* list = m_window->GetControl<dui::CDeviceList>(57);
    const auto rows = list->GetRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Corvatt V1");
    EXPECT_EQ(rows[0].device_type, 102);
    EXPECT_EQ(rows[1].device_type, 201);
    EXPECT_FALSE(list->IsShown()) << "no device: the list gives way to the no-device notice";

    const auto ids = DeviceManager::Instance().SupportedIds();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[1].vendor_id, 0x1209);
    EXPECT_EQ(ids[1].product_id, 0x0002);
    EXPECT_EQ(ids[1].mode, 1);
    EXPECT_EQ(ids[1].identity, "CV01");

    EXPECT_EQ(m_window->GetControl<dui::MText>(36)->GetTitle(), GetLanguageText(17) + ": v1.0.0");
}

TEST_F(MainWindowTest, LayoutFollowsTheClientHeight) {
    const auto design = m_window->GetControl(38)->GetRect();
    EXPECT_DOUBLE_EQ(m_window->LayoutScale(), 1.0);

    m_window->HostSetRect({0, 0, 1650, 1000});
    EXPECT_DOUBLE_EQ(m_window->LayoutScale(), 1000 / 788.0);
    const auto scaled = m_window->GetControl(38)->GetRect();
    EXPECT_EQ(scaled.left, static_cast<int>(std::lround(design.left * 1000 / 788.0)));
    EXPECT_EQ(scaled.bottom, static_cast<int>(std::lround(design.bottom * 1000 / 788.0)));

    // Wider than the design's proportions: the backdrop fills the width, the title-bar buttons
    // keep to the right edge, the device list stays in the middle, the rest keeps its place.
    const auto list_design = m_window->GetControl(57)->GetRect();
    const auto logo_design = m_window->GetControl(34)->GetRect();
    m_window->HostSetRect({0, 0, 1920, 1000});
    EXPECT_EQ(m_window->GetControl(30)->GetRect().right, 1920);
    EXPECT_EQ(m_window->GetControl(38)->GetRect().right, 1920 - (1650 - scaled.right));
    EXPECT_EQ(m_window->GetControl(57)->GetRect().left, list_design.left + (1920 - 1650) / 2);
    EXPECT_EQ(m_window->GetControl(34)->GetRect(), logo_design);
    m_window->HostSetRect({0, 0, 1650, 1000});

    // Maximising shows the restore image; restoring brings the maximise image back.
    m_window->OnMessage(41, dui::kEventClick, 0);
    EXPECT_TRUE(m_window->IsMaximized());
    EXPECT_EQ(m_window->GetControl<dui::CImageButton>(41)->GetImage(), "sysbtn_restore.png");
    m_window->OnMessage(41, dui::kEventClick, 0);
    EXPECT_EQ(m_window->GetControl<dui::CImageButton>(41)->GetImage(), "sysbtn_maximize.png");
}

// Every control of the window and its pages, at window sizes and screen shapes of all kinds,
// lies inside the client area; the backdrop covers it all.
TEST_F(MainWindowTest, EveryControlStaysInsideTheWindowAtAnySize) {
    const std::pair<int, int> sizes[] = {{1300, 788}, {1600, 1000}, {1550, 700}, {1920, 1080},
                                         {800, 900},  {2560, 1080}, {1024, 600}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        m_window->HostSetRect({0, 0, width, height});
        EXPECT_EQ(m_window->GetControl(30)->GetRect(), (dui::Rect{0, 0, width, height}));
        for (dui::MControl* control : m_window->Controls()) {
            const dui::Rect r = control->GetRect();
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height)
                << control->GetClassName() << " " << control->GetId() << " at " << r.left << "," << r.top << " - "
                << r.right << "," << r.bottom;
        }
    }

    // The backdrops that stretch draw their images stretched (no strip of a fitted image).
    for (int id : {30, 32, 33, 47}) EXPECT_TRUE(m_window->GetControl<dui::MPicture>(id)->GetFill()) << id;
    EXPECT_FALSE(m_window->GetControl<dui::MPicture>(31)->GetFill());

    // Maximised on a 1600 x 1000 screen: the title-bar buttons, the profile button and the web
    // link keep to the right edge, and the device list is centred.
    const dui::Rect screen = dui::Manager::Instance().GetScreenRect();
    dui::Manager::Instance().SetScreenRect({0, 0, 1600, 1000});
    m_window->HostSetRect({0, 0, 1300, 788});
    m_window->OnMessage(41, dui::kEventClick, 0);
    ASSERT_TRUE(m_window->IsMaximized());
    EXPECT_DOUBLE_EQ(m_window->LayoutScale(), 1600 / 1300.0);
    for (int id : {38, 45, 37}) {
        const dui::Rect r = m_window->GetControl(id)->GetRect();
        EXPECT_LE(r.right, 1600) << id;
        EXPECT_GE(r.right, 1560) << id;
    }
    const dui::Rect list = m_window->GetControl(57)->GetRect();
    EXPECT_LE(std::abs(list.left - (1600 - list.right)), 2);
    m_window->OnMessage(41, dui::kEventClick, 0);
    dui::Manager::Instance().SetScreenRect(screen);
}

// No part of the device list (the list, its arrows) is on the screen in an opened device's
// views; the list's own views and the home tab bring it all back.
TEST_F(MainWindowTest, OpenedDeviceViewsHideTheWholeDeviceList) {
    // The home tab is chosen as the user does, in the tab strip (item 0).
    struct ViewCase {
        std::optional<WindowView> view;  // none: the home tab chosen
        bool list_shown;
    };
    const ViewCase cases[] = {
        {WindowView::kDeviceList, true},
        {WindowView::kOpenedDevice, false},
        {std::nullopt, true},
        {WindowView::kLinked, false},
        {std::nullopt, true},
        {WindowView::kOpenedDevice, false},
        {WindowView::kFirst, true},
        {WindowView::kLinked, false},
        {WindowView::kDeviceList, true},
    };
    auto* tabs = m_window->GetControl<dui::MTabCtrl>(48);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        if (cases[i].view) {
            m_window->ShowView(*cases[i].view);
        } else {
            ASSERT_NE(tabs->UserSelect(0), 0);
        }
        for (int id : {57, 60, 61}) EXPECT_EQ(m_window->GetControl(id)->IsShown(), cases[i].list_shown) << id;
    }
    // The opened device's header and tab strip are what it shows instead.
    m_window->ShowView(WindowView::kOpenedDevice);
    EXPECT_TRUE(m_window->GetControl(48)->IsShown());
    EXPECT_TRUE(m_window->GetControl(45)->IsShown());
}

struct ExitModeCase {
    const char* stored;  // nullptr = absent
    bool ends;
};

TEST_F(MainWindowTest, CloseButtonFollowsExitMode) {
    for (const auto& c :
         {ExitModeCase{nullptr, true}, ExitModeCase{"1", false}, ExitModeCase{"abc", true}, ExitModeCase{"2", true}}) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        dui::HeadlessHost host;
        m_window->ShowWindow(dui::SW_SHOW);
        if (c.stored) {
            m_registry.SetValue(kKey, "exit_mode", c.stored);
        } else {
            m_registry.DeleteValue(kKey, "exit_mode");
        }
        m_window->OnMessage(38, dui::kEventClick, 0);
        if (c.ends) {
            EXPECT_EQ(host.QuitCode(), 0);
        } else {
            EXPECT_FALSE(host.QuitCode().has_value());
            EXPECT_FALSE(m_window->IsVisible());
        }
    }
}

TEST_F(MainWindowTest, CloseToTrayMinimisesWithoutATrayAndUsesOneThatComesLater) {
    m_registry.SetValue(kKey, "exit_mode", "1");
    m_window->ShowWindow(dui::SW_SHOW);
    m_host.SetTrayAvailable(false);

    // No tray: minimised, still on the task bar, and told once why.
    std::string told;
    m_host.ScriptModal([&](dui::MWindow& box) {
        told = static_cast<dui::MDialog&>(box).GetControl<dui::MText>(32)->GetTitle();
        // The window system shows the dialog's caption; the program finds it by its name.
        EXPECT_EQ(box.GetDisplayTitle(), GetLanguageText(720));
        EXPECT_EQ(box.GetTitle(), "MessageBox");
        return 1;
    });
    m_window->OnMessage(38, dui::kEventClick, 0);
    EXPECT_EQ(told, GetLanguageText(721));
    EXPECT_FALSE(told.empty());
    EXPECT_TRUE(m_window->IsVisible());
    EXPECT_TRUE(m_window->IsMinimized());
    EXPECT_FALSE(m_host.QuitCode().has_value());

    m_window->Restore();
    m_window->OnMessage(38, dui::kEventClick, 0);
    EXPECT_TRUE(m_window->IsMinimized());
    EXPECT_EQ(m_host.ModalTitles(), std::vector<std::string>{"MessageBox"}) << "said once";

    // A tray that comes later is used: the window hides into it.
    m_window->Restore();
    m_host.SetTrayAvailable(true);
    m_window->OnMessage(38, dui::kEventClick, 0);
    EXPECT_FALSE(m_window->IsVisible());
    EXPECT_EQ(m_host.ModalTitles().size(), 1u);
}

TEST_F(MainWindowTest, ClosePopupsAlsoClosesTheHostsDropDownsFromAnyThread) {
    m_host.ShowPopupMenu(*m_window, {10, 10}, 100, 1709, {{1, "one"}});
    const size_t before = m_host.ClosedPopupsCount();
    m_window->ClosePopups();
    EXPECT_EQ(m_host.ClosedPopupsCount(), before + 1);
    EXPECT_FALSE(m_host.LastPopupMenu().has_value());

    // From the worker's side it waits for the UI thread.
    std::thread([&] { m_window->ClosePopups(); }).join();
    EXPECT_EQ(m_host.ClosedPopupsCount(), before + 1);
    m_host.PumpMessages();
    EXPECT_EQ(m_host.ClosedPopupsCount(), before + 2);
}

// The key dialog of the macro editor closes without a key when the mouse goes away, even with
// a key already taken: nothing is inserted.
TEST_F(MainWindowTest, ClosePopupsClosesTheKeyDialogWithoutItsKey) {
    int captures_running = 0;
    RecordEditDlg dialog({}, {[&] { ++captures_running; }, [&] { --captures_running; }});
    m_host.ScriptModal([&](dui::MWindow& w) {
        auto& shown = dynamic_cast<RecordEditDlg&>(w);
        shown.OnMessage(RecordEditDlg::kKeyField, dui::kEventSetFocus, 0);
        EXPECT_TRUE(shown.TakeKey({CapturedKey::kKindKeyboard, CapturedKey::kPressed, 0x41, "A"}));
        std::thread([&] { m_window->ClosePopups(); }).join();
        m_host.PumpMessages();
        return 1;  // the OK a user might have pressed after the close came in
    });
    EXPECT_FALSE(dialog.Run(m_window.get()));
    EXPECT_EQ(captures_running, 0);
}

TEST_F(MainWindowTest, ExitMessageNeedsItsParameter) {
    m_window->PostMessage(DeviceMainDlg::kMsgExit, 0, 611);
    m_host.PumpMessages();
    EXPECT_FALSE(m_host.QuitCode().has_value());
    m_window->PostMessage(DeviceMainDlg::kMsgExit, 0, 610);
    m_host.PumpMessages();
    EXPECT_EQ(m_host.QuitCode(), 0);
    EXPECT_FALSE(m_host.GetTray().has_value());
}

TEST_F(MainWindowTest, TrayIconShowsTheWindowAndItsMenuExits) {
    const auto tray = m_host.GetTray();
    ASSERT_TRUE(tray.has_value());
    EXPECT_EQ(tray->id, 109u);
    EXPECT_EQ(tray->tip, "Corvatt");
    EXPECT_EQ(tray->callback_msg, 1690u);

    m_window->ShowWindow(dui::SW_HIDE);
    m_host.ClickTray(dui::WM_LBUTTONDOWN);
    m_host.PumpMessages();
    EXPECT_TRUE(m_window->IsVisible());

    m_host.ClickTray(dui::WM_RBUTTONUP);
    m_host.PumpMessages();
    const auto menu = m_host.LastMenu();
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].id, 100u);
    EXPECT_EQ(menu[0].text, GetLanguageText(12));
    m_host.ChooseMenuItem(100);
    m_host.PumpMessages();
    EXPECT_EQ(m_host.QuitCode(), 0);
}

TEST_F(MainWindowTest, HomeTabClosesTheSettingsPage) {
    m_window->OnMessage(40, dui::kEventClick, 0);
    EXPECT_TRUE(m_window->GetControl(56)->IsVisible());
    EXPECT_FALSE(m_window->GetControl(40)->IsVisible());

    m_window->OnMessage(48, 0, 0);  // routed whatever the event
    EXPECT_FALSE(m_window->GetControl(56)->IsVisible());
    EXPECT_TRUE(m_window->GetControl(40)->IsVisible());
    EXPECT_TRUE(m_window->GetControl(41)->IsVisible());
    EXPECT_FALSE(m_window->GetControl(48)->IsVisible());
    EXPECT_EQ(m_window->CurrentTab(), 1);
}

TEST_F(MainWindowTest, WebLinkOpensTheAddressWithTheShell) {
    m_launcher.AddProgram("xdg-open");
    m_window->OnMessage(37, dui::kEventClick, 0);
    const auto started = m_launcher.Started();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", "https://corvatt.example.org/"}));
}

}  // namespace
}  // namespace corvatt

namespace corvatt {
namespace {

TEST_F(MainWindowTest, ProfileButtonWithoutADeviceExplains) {
    m_window->OnMessage(45, dui::kEventClick, 0);
    const auto titles = m_host.ModalTitles();
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], "MessageBox");
}

TEST_F(MainWindowTest, NotificationsReachTheirPage) {
    // The settings page takes its back button; the window only opens the page.
    ASSERT_EQ(m_window->OnMessage(40, dui::kEventClick, 0), 1);
    ASSERT_TRUE(m_window->GetControl(56)->IsVisible());
    EXPECT_EQ(m_window->OnMessage(273, dui::kEventClick, 0), 1);
    EXPECT_FALSE(m_window->GetControl(56)->IsVisible());
    EXPECT_EQ(m_window->OnMessage(145, 0, 0), 0);  // activation only
    EXPECT_EQ(m_window->OnMessage(67, 2, 0), 1);   // the button page asks before it resets all buttons
}

}  // namespace
}  // namespace corvatt

namespace corvatt {
namespace {

TEST_F(MainWindowTest, OwnsTheHiddenDpiNoticeAndOpensTheAboutWindow) {
    ASSERT_NE(m_window->DpiNotice(), nullptr);
    EXPECT_FALSE(m_window->DpiNotice()->IsVisible());
    EXPECT_TRUE(m_window->DpiNotice()->IsTopMost());

    m_window->PostMessage(dui::WM_COMMAND, DeviceMainDlg::kMenuAbout, 0);
    m_host.PumpMessages();
    const auto titles = m_host.ModalTitles();
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], "About Window");
}

}  // namespace
}  // namespace corvatt
