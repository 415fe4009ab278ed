#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/HideToTray.h"
#include "app/WindowLayout.h"
#include "app/WindowViews.h"
#include "common/ui/MDialog.h"
#include "pages/Page.h"
#include "platform/SimulatorAction.h"
#include "profile/ProfileIds.h"
#include "session/DeviceSession.h"
#include "update/UpdateContext.h"
#include "update/WebOperations.h"

namespace corvatt {

class AppPageHost;
class Autostart;
class ConfigStore;
class DeviceManager;
class DPIMsgDlg;
class HidBackend;
class KeyCapture;
class KeyCaptureRouter;
class PageHost;
class HttpClient;
class Launcher;
class Registry;
class SaveWaitDlg;
class SessionPresenter;
class SettingsPage;

// The program's one top-level window: a shell of title bar, tabs, tray, timers and the list of
// pages. The device session does the device work; the presenter shows what it reports.
class DeviceMainDlg : public dui::MDialog {
public:
    static constexpr int kDesignWidth = 1300;
    static constexpr int kDesignHeight = 788;

    // Window messages.
    static constexpr unsigned kMsgTray = 1690;
    static constexpr unsigned kMsgExit = 1691;
    static constexpr intptr_t kExitParam = 610;
    static constexpr unsigned kMsgUpdateNotice = corvatt::kMsgUpdateNotice;
    static constexpr unsigned kMsgDownloadProgress = corvatt::kMsgDownloadProgress;
    static constexpr unsigned kMsgProfileResult = profile::kMsgProfileResult;
    static constexpr unsigned kMsgLanguage = 2022;
    // A later start of the program asks this one to come forward (our own message).
    static constexpr unsigned kMsgActivate = 0x8001;
    // The worker's first refresh is done (our own message; the screenshot point of the view).
    static constexpr unsigned kMsgFirstView = 0x8002;
    // Close the host's own drop-downs and menus on the UI thread (our own message).
    static constexpr unsigned kMsgClosePopups = 0x8003;
    // The settings file was replaced (our own message): tell the user where the old one is.
    static constexpr unsigned kMsgSettingsReplaced = 0x8004;

    static constexpr unsigned kTrayId = 109;
    static constexpr unsigned kMenuExit = 100;
    static constexpr unsigned kMenuAbout = 102;
    static constexpr int kDefaultDeviceType = DeviceSession::kDefaultDeviceType;
    // Tray menu entries of the virtual devices start here.
    static constexpr unsigned kMenuSimulatorFirst = 200;

    struct Context {
        DeviceManager* devices = nullptr;  // required
        ConfigStore* store = nullptr;      // required
        Registry* registry = nullptr;
        Launcher* launcher = nullptr;
        HttpClient* http = nullptr;           // none: the update checks find nothing
        std::string install_folder;           // with trailing "/"
        std::string install_folder_no_slash;  // for config.xml
        std::string data_folder;              // with trailing "/"
        int exit_after_ms = -1;               // end the modal loop after this long
        bool open_device = false;             // open the first online device once it is found
        std::vector<int> languages;           // installed languages (config.xml)
        Autostart* autostart = nullptr;       // the session's autostart entry; none: not offered
        std::string executable_path;
        // HID back ends added to the device manager at start (hidraw, virtual devices).
        std::vector<std::shared_ptr<HidBackend>> backends;
        // Connects the device-change sources (udev monitor, virtual devices) to the handler,
        // which may be called from any thread; returns a function that disconnects them.
        using DeviceEventHandler = std::function<void(int event, std::string path)>;
        std::function<std::function<void()>(DeviceEventHandler)> connect_device_events;
        std::vector<SimulatorAction> simulator_actions;
        // The key-capture service (none: captures receive nothing).
        KeyCapture* key_capture = nullptr;
    };

    explicit DeviceMainDlg(Context context);
    ~DeviceMainDlg() override;

    bool OnInitDialog() override;
    void InitUI() override;
    void UISize() override;
    int OnMessage(int id, int event, intptr_t param) override;
    void DestroyWindow() override;
    // Escape leaves the settings page as its back button does.
    bool OnEscape() override;

    DeviceSession& Session() { return *m_session; }
    const DeviceCatalog& Catalog() const { return m_session->Catalog(); }
    double LayoutScale() const { return m_layout.Scale(); }
    int CurrentTab() const { return m_current_tab.load(); }
    bool TrayIconAdded() const { return m_tray_added; }
    DPIMsgDlg* DpiNotice() const { return m_dpi_msg.get(); }
    SettingsPage& Settings() { return *m_settings_page; }

    // The short saving notice and the DPI notice, each when the model shows it; any thread.
    void ShowSaveWait();
    void ShowDpiNotice(int dpi_value);
    // The profile button shows the current profile's display name.
    void ShowProfileName();
    // Where an unusable settings file was kept; any thread. The message follows kMsgSettingsReplaced.
    void NoteSettingsFileReplaced(const std::string& moved_to);
    // The user chose a device in the list (UI thread).
    void OpenSelectedDevice();
    // Closes the toolkit's pop-ups and what every page has open.
    void ClosePopups();
    // Shows a view; the current tab follows it.
    void ShowView(WindowView view);
    // The settings page closes if it is open; what it covered stays as the refresh set it.
    void CloseSettingsPageIfOpen();
    void CloseSettingsPage();
    const std::vector<std::unique_ptr<Page>>& Pages() const { return m_pages; }
    WindowLayout& Layout() { return m_layout; }
    int ReadRegistryInt(std::string_view name) { return m_session->ReadRegistryInt(name); }
    const Context& GetContext() const { return m_context; }
    // The active key capture and its mode; WM_INPUT goes through it.
    KeyCaptureRouter& KeyRouter() { return *m_key_router; }
    PageHost& Host();

protected:
    intptr_t OnWindowMessage(unsigned msg, uintptr_t wparam, intptr_t lparam, bool& handled) override;
    void OnTimer(unsigned id) override;
    void OnMaximize() override;

private:
    static constexpr unsigned kExitAfterTimer = 0x7FFE0001u;
    static constexpr unsigned kOpenDeviceTimer = 0x7FFE0002u;

    // Creation helpers: each control keeps its design rectangle for UISize.
    dui::MControl* Make(std::string_view class_name, int id, dui::Rect rect, std::string_view text = {},
                        dui::MControl* page = nullptr);
    dui::MControl* MakeText(std::string_view class_name, int id, dui::Rect rect, int text_id,
                            dui::MControl* page = nullptr);
    void Place(dui::MControl* control, dui::Rect design);
    // Adds a page: its controls are made in its layout and placed like the window's.
    template <class T, class... Args>
    T& AddPage(Args&... args);
    void CreateHomePage();

    void FillDeviceList();
    void ShowVersionCaption();
    void OnTabSwitch(int index);
    void OpenSettingsPage();
    void UpdateMaximizeImage();
    void OpenAddress(const std::string& address);
    void ExitProcess();
    void OnTrayCallback(intptr_t mouse_message);
    int OnWindowCommand(int id);
    void ShowSettingsFileReplaced();

    Context m_context;
    std::string m_app_key;
    std::unique_ptr<SessionPresenter> m_presenter;
    std::unique_ptr<DeviceSession> m_session;
    std::unique_ptr<AppPageHost> m_page_host;
    std::unique_ptr<KeyCaptureRouter> m_key_router;
    Downloader m_downloader;
    UpdateContext m_update_context;
    std::vector<std::unique_ptr<Page>> m_pages;
    SettingsPage* m_settings_page = nullptr;
    WindowLayout m_layout{kDesignWidth, kDesignHeight};

    std::atomic<int> m_current_tab{1};
    bool m_tray_added = false;
    // What the settings page covered, shown again when it closes.
    std::mutex m_settings_mutex;
    std::vector<std::pair<int, bool>> m_before_settings;
    std::mutex m_replaced_mutex;
    std::vector<std::string> m_replaced_files;  // not told yet
    std::function<void()> m_disconnect_events;
    std::unique_ptr<DPIMsgDlg> m_dpi_msg;
    std::unique_ptr<SaveWaitDlg> m_save_wait;
    int m_language_hook = 0;
    HideToTray m_hide_to_tray{*this};
};

}  // namespace corvatt
