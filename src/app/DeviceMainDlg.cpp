/*
 * The main window. It builds the whole control tree at a 1300 x 788 design size and registers
 * every control with the layout together with an anchor. It owns the device session, its
 * presenter, the page host, the key router and the popup notices. Control notifications go first
 * to the tab strip, then to the page whose route matches, then to the window's own commands; raw
 * window messages reach the pages before the window's switch. Startup in OnInitDialog and shutdown
 * in DestroyWindow follow fixed orders. The destructor then releases the session before the other
 * members.
 */
#include "app/DeviceMainDlg.h"

#include <algorithm>

#include "app/AboutDlg.h"
#include "app/AppPageHost.h"
#include "app/CUIMessageBox.h"
#include "app/ControlRouting.h"
#include "app/DPIMsgDlg.h"
#include "app/KeyCaptureRouter.h"
#include "app/Localisation.h"
#include "app/MainWindowAnchors.h"
#include "app/MainWindowIds.h"
#include "app/SaveWaitDlg.h"
#include "app/SessionPresenter.h"
#include "app/ToolkitPopups.h"
#include "common/text/Text.h"
#include "common/ui/CDeviceList.h"
#include "common/ui/CDeviceState.h"
#include "common/ui/CIconButton.h"
#include "common/ui/CImageButton.h"
#include "common/ui/Host.h"
#include "common/ui/MButton.h"
#include "common/ui/MPicture.h"
#include "common/ui/MTabCtrl.h"
#include "common/ui/MTabLayout.h"
#include "common/ui/MText.h"
#include "common/ui/Manager.h"
#include "common/ui/Messages.h"
#include "device/DeviceChange.h"
#include "lang/Language.h"
#include "macro/MacroPage.h"
#include "pages/ButtonPage.h"
#include "pages/InformationPage.h"
#include "pages/LightingPage.h"
#include "pages/PageLabel.h"
#include "pages/PerformancePage.h"
#include "pages/SettingsPage.h"
#include "platform/Launcher.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "profile/ProfileFeature.h"
#include "update/UpdateFeature.h"

namespace corvatt {

using dui::Rect;
using namespace main_window;

namespace {

// One tab-strip entry: the item id the strip reports, its text id, its icon and the tab layout it
// shows.
struct TabItem {
    int item_id;
    int text_id;
    const char* icon;
    int page_id;
};
// Item ids run from 1 to 6. OnTabSwitch compares these ids, not strip indexes, with kHomeTab.
constexpr TabItem kTabItems[] = {
    {1, TextId(71), "icon/tab_home.png", kHomePage},   {2, TextId(72), "icon/tab_key.png", kButtonPage},
    {3, TextId(73), "icon/tab_dpi.png", kDpiPage},     {4, TextId(74), "icon/tab_macro.png", kMacroPage},
    {5, TextId(75), "icon/tab_light.png", kLightPage}, {6, TextId(76), "icon/tab_set.png", kInfoPage},
};

// Design geometry at 1300 x 788: title bar, header, tab column, page area, footer.
constexpr int kTitleBottom = 56;
// The device pages start right of the tab column and below the header. The home and settings pages
// take the full width below the title bar.
constexpr int kHeaderBottom = 112;
constexpr int kTabRight = 220;
constexpr int kFooterTop = 740;
constexpr Rect kPageRect{kTabRight, kHeaderBottom, 1300, kFooterTop};
constexpr Rect kFullPageRect{0, kTitleBottom, 1300, kFooterTop};

// What the settings page covers; it comes back as it was.
constexpr int kCoveredBySettings[] = {kTabStrip,          kTabBackground, kDevicePicture, kBattery,
                                      kConnectionCaption, kProfileButton, kFactoryButton, kHeaderBackground};
// The tray tip is cut to 127 characters of the device name.
constexpr std::size_t kTrayTipLength = 127;

struct TitleButton {
    int id;
    Rect rect;
    const char* image;
    int text_id;
};
// The buttons are 32-pixel squares with 8-pixel gaps, the last ending 12 pixels from the 1300
// edge.
constexpr TitleButton kTitleButtons[] = {
    {kSettingsButton, {1136, 12, 1168, 44}, "sysbtn_setting.png", kTextSettings},
    {kMinimizeButton, {1176, 12, 1208, 44}, "sysbtn_min.png", kTextMinimise},
    {kMaximizeButton, {1216, 12, 1248, 44}, "sysbtn_maximize.png", kTextMaximise},
    {kCloseButton, {1256, 12, 1288, 44}, "sysbtn_close.png", kTextClose},
};
// Used by kMsgFirstView to give the worker time to read the device before --open acts.
constexpr unsigned kOpenDeviceDelayMs = 300;

}  // namespace

// The order of these steps matters. The presenter exists before the session that takes a reference
// to it, and the page host comes after the session. The key router posts raw input back to this
// window as WM_INPUT, so OnInput runs from the window's message handling.
DeviceMainDlg::DeviceMainDlg(Context context) : m_context(std::move(context)) {
    m_app_key = ApplicationKey(dui::Manager::Instance().GetDeviceName());
    m_presenter = std::make_unique<SessionPresenter>(*this);
    DeviceSession::Settings settings{m_context.registry, m_app_key, m_context.install_folder, m_context.data_folder};
    m_session = std::make_unique<DeviceSession>(*m_context.devices, *m_context.store, *m_presenter, settings);
    m_page_host = std::make_unique<AppPageHost>(*this, *m_session, m_app_key);
    m_key_router = std::make_unique<KeyCaptureRouter>(m_context.key_capture, [this](uintptr_t wparam, intptr_t lparam) {
        return PostMessage(dui::WM_INPUT, wparam, lparam);
    });
    m_update_context.devices = m_context.devices;
    m_update_context.http = m_context.http;
    m_update_context.launcher = m_context.launcher;
    m_update_context.downloader = &m_downloader;
    m_update_context.data_folder = m_context.data_folder;
    // The installer took over: the program ends as through message 1691.
    m_update_context.end_program = [this] { PostMessage(kMsgExit, 0, kExitParam); };
}

PageHost& DeviceMainDlg::Host() { return *m_page_host; }

DeviceMainDlg::~DeviceMainDlg() {
    DestroyWindow();
    // The session goes first: its worker may still show what it finds until it ends.
    m_session.reset();
}

// Creates the control and registers it with the layout using its design rect. A control that fails
// to create gives null and is not placed.
dui::MControl* DeviceMainDlg::Make(std::string_view class_name, int id, Rect rect, std::string_view text,
                                   dui::MControl* page) {
    dui::MControl* control = CreateControl(class_name, id, rect, text, 0, 0, page);
    if (control) Place(control, rect);
    return control;
}

// The control keeps its text id next to the current language text.
dui::MControl* DeviceMainDlg::MakeText(std::string_view class_name, int id, Rect rect, int text_id,
                                       dui::MControl* page) {
    dui::MControl* control = Make(class_name, id, rect, GetLanguageText(text_id), page);
    if (control) control->SetTextId(text_id);
    return control;
}

// MainWindowAnchor chooses the anchor from the control and its design rect, and Add stores both
// with the layout.
void DeviceMainDlg::Place(dui::MControl* control, Rect design) {
    const WindowLayout::Anchor anchor = MainWindowAnchor(*control, design);
    // A backdrop that stretches with the window draws its image stretched too.
    if (auto* picture = dynamic_cast<dui::MPicture*>(control);
        picture &&
        (anchor.horizontal == WindowLayout::Edge::kStretch || anchor.vertical == WindowLayout::Edge::kStretch)) {
        picture->SetFill(true);
    }
    m_layout.Add(control, design, anchor);
}

// Every control the page creates lands after the count taken before CreateControls. Each of them
// is placed using its current rect as the design rect. The returned reference stays valid because
// the page lives in its own heap object owned by m_pages.
template <class T, class... Args>
T& DeviceMainDlg::AddPage(Args&... args) {
    auto page = std::make_unique<T>(args...);
    T& added = *page;
    const std::size_t first = Controls().size();
    page->CreateControls(GetControl(page->LayoutId()));
    const std::vector<dui::MControl*> controls = Controls();
    for (std::size_t i = first; i < controls.size(); ++i) Place(controls[i], controls[i]->GetRect());
    m_pages.push_back(std::move(page));
    return added;
}

void DeviceMainDlg::InitUI() {
    // Backgrounds are created first so the controls made later draw above them.
    Make("MPicture", kBackground, {0, 0, kDesignWidth, kDesignHeight}, "main_bkg.png");
    Make("MPicture", kCaptionBackground, {0, 0, kDesignWidth, kTitleBottom}, "img_area_caption.png");
    Make("MPicture", kHeaderBackground, {kTabRight, kTitleBottom, kDesignWidth, kHeaderBottom}, "img_area_caption.png");
    // The logo carries the product name; the caption text beside it stays free for the page.
    Make("MPicture", kLogo, {18, 8, 278, 48}, "logo.png");

    // The caption text is left empty here.
    auto* caption = static_cast<dui::MText*>(Make("MText", kCaptionText, {300, 12, 720, 44}));
    caption->SetFont(18, true);
    caption->SetAlignment(dui::kAlignLeft | dui::kAlignVCenter | dui::kAlignSingleLine);

    auto* version = static_cast<dui::MText*>(Make("MText", kVersionCaption, {24, 750, 520, 778}));
    version->SetFont(11);
    version->SetAlignment(dui::kAlignLeft | dui::kAlignVCenter | dui::kAlignSingleLine);

    auto* link = static_cast<dui::MControlFont*>(Make("CTextButton", kWebLink, {880, 750, 1276, 778}));
    link->SetFont(11, false, true);
    link->SetAlignment(dui::kAlignRight | dui::kAlignVCenter | dui::kAlignSingleLine);

    // The title-bar buttons show only a picture: each is named for a screen reader.
    for (const auto& button : kTitleButtons) {
        NameForScreenReader(*m_page_host, Make("CImageButton", button.id, button.rect, button.image), button.text_id);
    }

    Make("BatteryCtrl", kBattery, {950, 70, 1060, 98});
    auto* state = static_cast<dui::MControlFont*>(
        MakeText("CDeviceState", kConnectionCaption, {244, 64, 760, 104}, kTextNoDevice));
    state->SetFont(15, true);
    auto* profile = static_cast<dui::CIconButton*>(
        Make("CIconButton", kProfileButton, {1080, 64, 1280, 104}, GetLanguageText(kTextProfile)));
    profile->SetIcon("icon/icon_arrow_up.png");
    MakeText("MButton", kFactoryButton, {20, 680, 200, 720}, 558);

    Make("MPicture", kTabBackground, {0, kTitleBottom, kTabRight, kFooterTop}, "img_tab_bkg.png");
    auto* tabs = static_cast<dui::MTabCtrl*>(
        NameForScreenReader(*m_page_host, Make("MTabCtrl", kTabStrip, {0, 80, kTabRight, 440}), kTextPages));

    // Pages, then the device picture above them.
    Make("MTabLayout", kHomePage, kFullPageRect);
    // Only the home layout starts visible; every device page, the function panel and the settings
    // page start hidden.
    for (int id : {kButtonPage, kFunctionPanel, kDpiPage, kMacroPage, kLightPage, kInfoPage}) {
        Make("MTabLayout", id, kPageRect)->SetVisible(false);
    }
    Make("MTabLayout", kSettingsPage, kFullPageRect)->SetVisible(false);
    Make("MPicture", kDevicePicture, {730, 120, 1150, 640})->SetVisible(false);

    // Tabs are added once their page layouts exist, because each item names one.
    for (const auto& item : kTabItems) {
        tabs->AddItem(item.item_id, GetLanguageText(item.text_id), item.icon, item.page_id, item.text_id);
    }
    CreateHomePage();

    // Every page and feature: one line each.
    AddPage<ButtonPage>(*m_page_host);
    AddPage<PerformancePage>(*m_page_host);
    AddPage<LightingPage>(*m_page_host);
    AddPage<MacroPage>(*m_page_host);
    AddPage<InformationPage>(*m_page_host);
    // Kept for the version caption, the Escape handling and opening or closing the settings page.
    m_settings_page = &AddPage<SettingsPage>(*m_page_host);
    AddPage<UpdateFeature>(*m_page_host, m_update_context);
    AddPage<ProfileFeature>(*m_page_host);
}

// Builds the home page's controls inside the home layout. The no-device picture and text start
// hidden, and ShowView decides later which of them appear.
void DeviceMainDlg::CreateHomePage() {
    // The device list, or the no-device notice.
    dui::MControl* home = GetControl(kHomePage);
    auto* list = static_cast<dui::CDeviceList*>(NameForScreenReader(
        *m_page_host, Make("CDeviceList", kDeviceList, {150, 130, 1150, 640}, {}, home), kTextDevices));
    list->SetVersionLabelId(15);
    list->SetVersionLabel(GetLanguageText(15));
    Make("MPicture", kNoDevicePicture, {500, 190, 800, 430}, "img_area3.png", home)->SetVisible(false);
    auto* no_device =
        static_cast<dui::MText*>(MakeText("MText", kNoDeviceText, {150, 450, 1150, 490}, kTextNoDeviceTitle, home));
    no_device->SetAlignment(dui::kAlignCenter | dui::kAlignVCenter | dui::kAlignSingleLine);
    no_device->SetFont(15);
    no_device->SetVisible(false);
    // Each arrow button gets a tooltip id here and its current language text below.
    Make("CImageButton", kPreviousButton, {80, 366, 120, 406}, "img_btn_pre.png", home)->SetTooltipId(85);
    Make("CImageButton", kNextButton, {1180, 366, 1220, 406}, "img_btn_next.png", home)->SetTooltipId(86);
    GetControl(kPreviousButton)->SetTooltip(GetLanguageText(85));
    GetControl(kNextButton)->SetTooltip(GetLanguageText(86));
}

bool DeviceMainDlg::OnInitDialog() {
    // 1. Controls and layout; the mark that a later start looks for.
    MDialog::OnInitDialog();
    auto& manager = dui::Manager::Instance();
    SetWindowProperty(manager.GetDeviceName(), 1);

    // 2, 3. Icon and tray icon; the tip is the application name, at most 127 characters.
    const std::string icon = manager.GetSkinRoot() + "Corvatt.ico";
    if (dui::Host* host = manager.GetHost()) {
        // Records whether the icon was added, so removal is attempted only for an icon that
        // exists.
        m_tray_added =
            host->AddTrayIcon(*this, kTrayId, text::Left(manager.GetDeviceName(), kTrayTipLength), icon, kMsgTray);
    }
    SetIcon(icon);

    // 4. The DPI notice, made hidden.
    m_dpi_msg = std::make_unique<DPIMsgDlg>();
    m_dpi_msg->CreateNotice(this);

    // Texts that are not a plain id follow a language switch too.
    m_language_hook = AddLanguageHook([this] {
        ShowProfileName();
        ShowVersionCaption();
        for (const auto& page : m_pages) page->ApplyTexts();
    });

    // 5, 6. The catalogue fills the device list and the supported ids; device events follow.
    m_session->LoadCatalog(m_context.install_folder_no_slash + "/config.xml", manager.GetSkinRoot() + "device/");
    FillDeviceList();
    m_update_context.installed_version = m_session->Catalog().Software().version;
    m_update_context.upgrade_url = m_session->Catalog().Software().upgrade_url;
    if (m_context.connect_device_events) {
        // Each device event is first pushed into the session, then posted as WM_DEVICECHANGE so
        // the session handles it from the window's message handling.
        m_disconnect_events = m_context.connect_device_events([this](int event, std::string path) {
            m_session->PushDeviceChange(event, std::move(path));
            PostMessage(dui::WM_DEVICECHANGE, static_cast<uintptr_t>(event), kBroadcastDeviceInterface);
        });
    }
    // The first view is set before the worker starts.
    ShowView(WindowView::kFirst);

    // 7, 8. The first rescan and the version check, then the worker.
    m_session->Start(m_context.backends);

    // 9. The dialog timer.
    SetMTimer(10);
    // The default of -1 means no exit timer; 0 or more sets one with that many milliseconds.
    if (m_context.exit_after_ms >= 0) SetTimer(kExitAfterTimer, static_cast<unsigned>(m_context.exit_after_ms));
    return true;
}

// A missing list is skipped, but the caption and the link are still updated.
void DeviceMainDlg::FillDeviceList() {
    auto* list = GetControl<dui::CDeviceList>(kDeviceList);
    if (list) list->ClearList();
    const DeviceCatalog& catalog = m_session->Catalog();
    for (const auto& model : catalog.Models()) {
        if (list) list->AddDevice(model.name, model.device_type, model.image_path);
    }
    ShowVersionCaption();
    if (auto* link = GetControl<dui::MControlFont>(kWebLink)) {
        std::string shown = catalog.Software().website_url;
        for (std::string_view scheme : {"https://", "http://"}) {
            if (text::StartsWith(shown, scheme)) shown.erase(0, scheme.size());
        }
        if (!shown.empty() && shown.back() == '/') shown.pop_back();
        link->SetTitle(shown);
        link->SetVisible(!shown.empty());
    }
}

void DeviceMainDlg::ShowVersionCaption() {
    const DeviceCatalog& catalog = m_session->Catalog();
    // Without a software entry the caption is left as it was.
    if (!catalog.HasSoftware()) return;
    const std::string caption = text::Format("%s: v%s", GetLanguageText(kTextVersion), catalog.Software().version);
    if (auto* version = GetControl<dui::MText>(kVersionCaption)) version->SetTitle(caption);
    if (m_settings_page) m_settings_page->SetVersionCaption(caption);
}

void DeviceMainDlg::UISize() {
    // The layout is resized to the current client rect, and the maximise button image is refreshed
    // to match.
    m_layout.Resize(GetClientRect());
    UpdateMaximizeImage();
}

void DeviceMainDlg::OnMaximize() { UISize(); }

void DeviceMainDlg::UpdateMaximizeImage() {
    if (auto* button = GetControl<dui::CImageButton>(kMaximizeButton)) {
        button->SetImage(IsMaximized() ? "sysbtn_restore.png" : "sysbtn_maximize.png");
    }
}

void DeviceMainDlg::ShowView(WindowView view) {
    const int tab = ApplyWindowView(*this, view);
    // A return of 0 means the view selects no tab, so the current tab is kept.
    if (tab != 0) m_current_tab = tab;
}

int DeviceMainDlg::OnMessage(int id, int event, intptr_t param) {
    // The tab strip is handled for any event; param carries the index of the chosen tab.
    if (id == kTabStrip) {
        OnTabSwitch(static_cast<int>(param));
        return 1;
    }
    // Once routed, the id is answered by the first page with that route, or by 0 if none has it.
    // It never reaches the window commands.
    if (const PageRoute route = RouteControl(id, event); route != PageRoute::kNone) {
        for (const auto& page : m_pages) {
            if (page->Route() == route) return page->OnPageMessage(id, event, param);
        }
        return 0;
    }
    // Unrouted ids reach the window commands only on a click.
    return event == dui::kEventClick ? OnWindowCommand(id) : 0;
}

int DeviceMainDlg::OnWindowCommand(int id) {
    const SoftwareInfo& software = m_session->Catalog().Software();
    switch (id) {
        case kWebLink:
        case SettingsPage::kWebsite: OpenAddress(software.website_url); return 1;
        case SettingsPage::kFeedback: OpenAddress(software.feedback_url); return 1;
        case SettingsPage::kQuestions: OpenAddress(software.qa_url); return 1;
        case kCloseButton:
            // An exit_mode value of 1 hides the window to the tray; any other value ends the
            // program.
            if (ReadRegistryInt("exit_mode") == 1) {
                m_hide_to_tray.Hide();
            } else {
                ExitProcess();
            }
            return 1;
        case kMinimizeButton: Minimize(); return 1;
        case kSettingsButton: OpenSettingsPage(); return 1;
        case kMaximizeButton:
            if (IsMaximized()) {
                Restore();
            } else {
                Maximize();
            }
            UpdateMaximizeImage();
            return 1;
        case kDeviceList: OpenSelectedDevice(); return 1;
        case kPreviousButton:
        case kNextButton:
            // The arrow buttons only clear the list selection by setting it to -1.
            if (auto* list = GetControl<dui::CDeviceList>(kDeviceList)) list->SetSelectIndex(-1);
            return 1;
        case PerformancePage::kMouseSettings:
            if (!m_context.launcher || !OpenMouseSettings(*m_context.launcher)) {
                Log::Diag("no desktop mouse settings tool was found");
            }
            return 1;
        default: break;
    }
    // The keyboard panel's keys have nothing to do yet.
    return id >= 94 && id <= 97 ? 1 : 0;
}

// An open settings page is closed first. Leaving the home tab shows the device picture, and the
// battery is shown on every switch. m_current_tab is updated last, so the home test above sees the
// tab being left.
void DeviceMainDlg::OnTabSwitch(int index) {
    auto* tabs = GetControl<dui::MTabCtrl>(kTabStrip);
    if (!tabs) return;
    if (GetControl(kSettingsPage)->IsVisible()) CloseSettingsPage();
    const int item_id = tabs->GetItemId(index);
    if (m_current_tab == kHomeTab) GetControl(kDevicePicture)->SetVisible(true);
    GetControl(kBattery)->SetVisible(true);
    if (item_id == kHomeTab) ShowView(WindowView::kHomeTab);
    m_current_tab = item_id;
}

// The visibility of each covered control is recorded and then hidden. The mutex matters because
// CloseSettingsPageIfOpen can clear the same list from the worker.
void DeviceMainDlg::OpenSettingsPage() {
    // The page covers the device pages and the header; they come back as they were.
    std::lock_guard lock(m_settings_mutex);
    m_before_settings.clear();
    for (int id : kCoveredBySettings) {
        m_before_settings.emplace_back(id, GetControl(id)->IsVisible());
        GetControl(id)->SetVisible(false);
    }
    GetControl(kSettingsButton)->SetVisible(false);
    GetControl(kMaximizeButton)->SetVisible(false);
    m_settings_page->Show();
    GetControl(kSettingsPage)->SetVisible(true);
}

void DeviceMainDlg::CloseSettingsPage() {
    GetControl(kSettingsPage)->SetVisible(false);
    // All four title buttons come back. Of the covered controls, only those recorded as visible
    // are shown again; those hidden before stay hidden.
    for (int id : {kCloseButton, kMinimizeButton, kSettingsButton, kMaximizeButton}) {
        GetControl(id)->SetVisible(true);
    }
    std::lock_guard lock(m_settings_mutex);
    for (const auto& [id, visible] : m_before_settings) {
        if (visible) GetControl(id)->SetVisible(true);
    }
    m_before_settings.clear();
}

void DeviceMainDlg::CloseSettingsPageIfOpen() {
    // Called from the worker too, which may still be ending its step while the window goes.
    dui::MControl* page = GetControl(kSettingsPage);
    // Returns when the page is missing or already hidden.
    if (!page || !page->IsVisible()) return;
    page->SetVisible(false);
    GetControl(kSettingsButton)->SetVisible(true);
    GetControl(kMaximizeButton)->SetVisible(true);
    // The refresh has set the view; nothing from before the page comes back.
    std::lock_guard lock(m_settings_mutex);
    m_before_settings.clear();
}

void DeviceMainDlg::ClosePopups() {
    CloseToolkitPopups();
    for (const auto& page : m_pages) page->ClosePopups();
    // The host's own drop-down lists and menus; it is called on the UI thread only.
    auto& manager = dui::Manager::Instance();
    // Off the UI thread the request is posted, and kMsgClosePopups closes the host's popups later
    // on the UI thread.
    if (manager.IsUiThread()) {
        if (dui::Host* host = manager.GetHost()) host->CloseOpenPopups();
    } else {
        PostMessage(kMsgClosePopups);
    }
}

void DeviceMainDlg::OpenSelectedDevice() {
    auto* list = GetControl<dui::CDeviceList>(kDeviceList);
    bool receiver = false;
    // OpenDevice reports through receiver whether the device came through a receiver. On failure a
    // message is shown and the view is left unchanged.
    if (!m_session->OpenDevice(list->GetSelectDevice(), receiver)) {
        corvatt::ShowMessage(GetLanguageText(kTextDeviceNotReady), this, GetLanguageText(kTextNoDeviceTitle),
                             CUIMessageBox::kStyleOk);
        return;
    }
    auto* caption = GetControl<dui::CDeviceState>(kConnectionCaption);
    // The connection caption shows receiver or cable text and keeps its text id.
    const int text_id = receiver ? kTextReceiver : kTextCable;
    caption->SetTitle(GetLanguageText(text_id));
    caption->SetTextId(text_id);
    ShowView(WindowView::kOpenedDevice);
}

void DeviceMainDlg::OpenAddress(const std::string& address) {
    // An empty address or a missing launcher does nothing. A failed open is only logged.
    if (address.empty() || !m_context.launcher) return;
    if (!ShellOpen(*m_context.launcher, address)) Log::Diag("could not open " + address);
}

void DeviceMainDlg::ExitProcess() {
    dui::Host* host = dui::Manager::Instance().GetHost();
    // Without a host, nothing happens: the tray icon stays and the program keeps running.
    if (!host) return;
    // The tray icon is removed before quitting, and the flag is cleared so DestroyWindow does not
    // remove it again.
    if (m_tray_added) {
        host->RemoveTrayIcon(*this, kTrayId);
        m_tray_added = false;
    }
    host->Quit(0);
}

void DeviceMainDlg::OnTrayCallback(intptr_t mouse_message) {
    dui::Host* host = dui::Manager::Instance().GetHost();
    // A left click or double click shows the window, brings it to the front and activates it.
    if (mouse_message == dui::WM_LBUTTONDOWN || mouse_message == dui::WM_LBUTTONDBLCLK) {
        ShowWindow(dui::SW_SHOW);
        SetForeground();
        if (host) host->ActivateWindow(*this);
    } else if (mouse_message == dui::WM_RBUTTONUP && host) {
        // Simulator actions come first, numbered from kMenuSimulatorFirst, and Exit comes last.
        // With two actions the ids are kMenuSimulatorFirst, kMenuSimulatorFirst + 1 and kMenuExit;
        // WM_COMMAND maps them back.
        std::vector<dui::MenuItem> items;
        for (std::size_t i = 0; i < m_context.simulator_actions.size(); ++i) {
            items.push_back({kMenuSimulatorFirst + static_cast<unsigned>(i), m_context.simulator_actions[i].text()});
        }
        items.push_back({kMenuExit, GetLanguageText(kTextExit)});
        host->ShowTrayMenu(*this, items);
    }
}

// May be called from any thread. The names collected here are shown when kMsgSettingsReplaced is
// handled.
void DeviceMainDlg::NoteSettingsFileReplaced(const std::string& moved_to) {
    std::lock_guard lock(m_replaced_mutex);
    m_replaced_files.push_back(moved_to);
}

void DeviceMainDlg::ShowSettingsFileReplaced() {
    std::vector<std::string> files;
    {
        std::lock_guard lock(m_replaced_mutex);
        // The list is swapped out under the lock, so the messages are shown without holding it.
        // Notes added while they show go into a fresh list.
        files.swap(m_replaced_files);
    }
    for (const std::string& moved : files) {
        Log::Diag(text::Format("settings file could not be used; kept as %s", moved));
        corvatt::ShowMessage(text::Format(GetLanguageText(kTextSettingsReplaced), moved), this,
                             GetLanguageText(kTextSettingsReplacedTitle), CUIMessageBox::kStyleOk);
    }
}

intptr_t DeviceMainDlg::OnWindowMessage(unsigned msg, uintptr_t wparam, intptr_t lparam, bool& handled) {
    // handled starts as true and is set to false only for messages the window leaves to default
    // handling.
    handled = true;
    intptr_t result = 0;
    // Every page gets the message before the window's switch, and the first page that takes it
    // supplies the result.
    for (const auto& page : m_pages) {
        if (page->OnWindowMessage(msg, wparam, lparam, result)) return result;
    }
    switch (msg) {
        case dui::WM_COMMAND:
            if (wparam == kMenuExit) {
                ExitProcess();
                return 0;
            }
            // The first test guarantees the unsigned subtraction cannot wrap, so the index check
            // stays valid.
            if (wparam >= kMenuSimulatorFirst && wparam - kMenuSimulatorFirst < m_context.simulator_actions.size()) {
                m_context.simulator_actions[wparam - kMenuSimulatorFirst].run();
                return 0;
            }
            if (wparam == kMenuAbout) {
                // The about dialog is made, run modally and destroyed within this case.
                AboutDlg about(m_session->Devices());
                about.Run(this);
                return 0;
            }
            break;
        case dui::WM_INPUT: m_key_router->OnInput(wparam, lparam); return 1;
        case dui::WM_DEVICECHANGE: m_session->HandleDeviceChange(wparam); return 0;
        case kMsgFirstView:
            // With --open, opening waits for the timer, and the timer marks the view ready.
            // Otherwise the view is marked ready here.
            if (m_context.open_device) {
                // Once the worker's refresh has read the device, open it (then the view is ready).
                SetTimer(kOpenDeviceTimer, kOpenDeviceDelayMs);
            } else {
                dui::Manager::Instance().MarkViewReady();
            }
            return 0;
        case kMsgTray: OnTrayCallback(lparam); return 0;
        case kMsgSettingsReplaced: ShowSettingsFileReplaced(); return 0;
        case kMsgClosePopups:
            if (dui::Host* host = dui::Manager::Instance().GetHost()) host->CloseOpenPopups();
            return 0;
        case kMsgExit:
            if (lparam == kExitParam) ExitProcess();
            return 0;
        // Download progress messages are consumed here.
        case kMsgDownloadProgress: return 1;
        case kMsgActivate:
            ShowWindow(dui::SW_SHOWNORMAL);
            SetForeground();
            if (dui::Host* host = dui::Manager::Instance().GetHost()) host->ActivateWindow(*this);
            return 0;
        // The language is applied, then the loop breaks so handled becomes false and default
        // handling also sees the message.
        case kMsgLanguage: ApplyLanguage(); break;
        default: break;
    }
    handled = false;
    return 0;
}

bool DeviceMainDlg::OnEscape() {
    dui::MControl* page = GetControl(kSettingsPage);
    // Escape acts only while the settings page is visible, and then works like its Back button.
    if (!page || !page->IsVisible()) return false;
    return m_settings_page->OnPageMessage(SettingsPage::kBack, dui::kEventClick, 0) != 0;
}

void DeviceMainDlg::OnTimer(unsigned id) {
    if (id == kExitAfterTimer) {
        KillTimer(kExitAfterTimer);
        // The exit timer runs once and ends the modal loop with result 1.
        EndModal(1);
        return;
    }
    if (id == kOpenDeviceTimer) {
        KillTimer(kOpenDeviceTimer);
        auto* list = GetControl<dui::CDeviceList>(kDeviceList);
        // The device is opened only once the session has its information. Index 1 then selects the
        // second tab, the button page. The view is marked ready in either case.
        if (list && m_session->Devices().HasDeviceInfo(list->GetSelectDevice())) {
            OpenSelectedDevice();
            if (auto* tabs = GetControl<dui::MTabCtrl>(kTabStrip)) tabs->UserSelect(1);
        }
        dui::Manager::Instance().MarkViewReady();
        return;
    }
    MDialog::OnTimer(id);
}

void DeviceMainDlg::DestroyWindow() {
    // A second call does nothing, so the destructor's call after an earlier one is harmless.
    if (!IsCreated()) return;
    // Input capture and the session worker stop before device events are disconnected and the tray
    // icon, language hook and notices go, and all of this happens before the base window is
    // destroyed.
    m_key_router->Stop();
    m_session->Stop();
    if (m_disconnect_events) {
        m_disconnect_events();
        m_disconnect_events = nullptr;
    }
    if (m_tray_added) {
        if (dui::Host* host = dui::Manager::Instance().GetHost()) host->RemoveTrayIcon(*this, kTrayId);
        m_tray_added = false;
    }
    if (m_language_hook) {
        RemoveLanguageHook(m_language_hook);
        m_language_hook = 0;
    }
    if (m_dpi_msg) m_dpi_msg->DestroyWindow();
    if (m_save_wait) m_save_wait->DestroyWindow();
    MDialog::DestroyWindow();
}

void DeviceMainDlg::ShowProfileName() { m_presenter->ShowProfileName(m_session->CurrentProfile()); }

void DeviceMainDlg::ShowSaveWait() {
    // The wait notice shows only when the device description asks for it with 1. It is made on
    // first use and then reused.
    if (m_session->Description().show_save_tips != 1) return;
    if (!m_save_wait) {
        m_save_wait = std::make_unique<SaveWaitDlg>();
        m_save_wait->CreateNotice(this);
    }
    m_save_wait->StartWait();
}

void DeviceMainDlg::ShowDpiNotice(int dpi_value) {
    // Shown only when the notice exists and the description's show_dpi_tips is 1.
    if (m_dpi_msg && m_session->Description().show_dpi_tips == 1) m_dpi_msg->ShowDpi(dpi_value);
}

}  // namespace corvatt
