/*
 * Implements SettingsHost for the main window. Pages receive this object and reach the window and
 * the device session only through these overrides.
 */
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/SettingsPage.h"

namespace corvatt {

class DeviceMainDlg;
class DeviceSession;

// What the pages may use of the window and the device session.
class AppPageHost : public SettingsHost {
public:
    // The application key is moved in; this class uses it only when switching language through the
    // registry.
    AppPageHost(DeviceMainDlg& window, DeviceSession& session, std::string app_key)
        : m_window(window), m_session(session), m_app_key(std::move(app_key)) {}

    dui::MDialog& Window() override;
    ConfigStore& Store() override;
    int CurrentProfile() const override;
    DeviceDescription Description() const override;
    DeviceInfoValues DeviceInfo() const override;
    void QueueTask(DeviceTask task) override;
    void ShowSaveWait() override;
    void ShowDpiNotice(int dpi_value) override;
    double LayoutScale() const override;
    int DeviceType() const override;
    void SetPageSwitchingEnabled(bool enabled) override;
    std::string LanguageText(int text_id) const override;
    int ShowMessage(const std::string& text, const std::string& caption, int style) override;
    bool ChooseFile(const dui::FileDialogRequest& request, std::string& path) override;
    void SetDesignRect(dui::MControl* control, dui::Rect design) override;
    bool RegisterTask(DeviceTask task, std::function<void()> step) override;
    void MacroLibraryChanged() override;
    void SetPendingMacro(int key_code) override;
    void SetLightMode(int mode) override;
    void StartKeyCapture(Page& page, int capture_mode) override;
    void StopKeyCapture() override;
    bool KeyCaptureSeesOtherPrograms() const override;
    void SwitchProfile(int profile) override;
    void ShowProfileName() override;

    int ReadRegistryInt(std::string_view name) override;
    bool WriteRegistryInt(std::string_view name, int value) override;
    std::vector<int> InstalledLanguages() const override;
    int CurrentLanguage() const override;
    void SwitchLanguage(int language_id) override;
    Autostart* AutostartEntry() override;
    std::string ExecutablePath() const override;
    bool IsDeviceConnected() override;
    // This host always reports that update checks are possible.
    bool CanCheckForUpdates() const override { return true; }
    void CloseSettingsPage() override;

private:
    // References, not owned: the window and the session must stay alive as long as any page may
    // call this host.
    DeviceMainDlg& m_window;
    DeviceSession& m_session;
    // Keeps its own copy of the key given at construction.
    std::string m_app_key;
};

}  // namespace corvatt
