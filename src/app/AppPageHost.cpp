/*
 * Gives the pages one interface that forwards each request to the main window or to the device
 * session. Most methods pass straight through to one of the two. A few add logic: header controls
 * are switched as a group, file dialogs go through the UI host, a language switch takes the
 * registry path when the context has a registry, and a pending macro is written into the shared
 * device state as two fields in a fixed order. The host holds references to the window and the
 * session, so both must outlive it.
 */
#include "app/AppPageHost.h"

#include "app/CUIMessageBox.h"
#include "app/DeviceMainDlg.h"
#include "app/KeyCaptureRouter.h"
#include "app/Localisation.h"
#include "app/MainWindowIds.h"
#include "common/ui/Manager.h"
#include "lang/Language.h"
#include "session/DeviceSession.h"

namespace corvatt {

dui::MDialog& AppPageHost::Window() { return m_window; }
ConfigStore& AppPageHost::Store() { return m_session.Store(); }
int AppPageHost::CurrentProfile() const { return m_session.CurrentProfile(); }
DeviceDescription AppPageHost::Description() const { return m_session.Description(); }
DeviceInfoValues AppPageHost::DeviceInfo() const { return m_session.DeviceInfo(); }
void AppPageHost::QueueTask(DeviceTask task) { m_session.QueueTask(task); }
void AppPageHost::ShowSaveWait() { m_window.ShowSaveWait(); }
void AppPageHost::ShowDpiNotice(int dpi_value) { m_window.ShowDpiNotice(dpi_value); }
double AppPageHost::LayoutScale() const { return m_window.LayoutScale(); }
int AppPageHost::DeviceType() const { return m_session.CurrentDeviceType(); }

void AppPageHost::SetPageSwitchingEnabled(bool enabled) {
    using namespace main_window;
    // The tab strip, profile, settings and factory buttons change together; an id with no control
    // is skipped, so a layout without one of them still works.
    for (int id : {kTabStrip, kProfileButton, kSettingsButton, kFactoryButton}) {
        if (dui::MControl* control = m_window.GetControl(id)) control->SetEnabled(enabled);
    }
}

std::string AppPageHost::LanguageText(int text_id) const { return GetLanguageText(text_id); }

int AppPageHost::ShowMessage(const std::string& text, const std::string& caption, int style) {
    // The namespace qualifier is needed because this member hides the free ShowMessage. Passing
    // the window as owner centres the box over it.
    return corvatt::ShowMessage(text, &m_window, caption, style);
}

bool AppPageHost::ChooseFile(const dui::FileDialogRequest& request, std::string& path) {
    // Without a UI host the result is false and path is left untouched. Otherwise the host's
    // dialog decides the result and fills path.
    dui::Host* host = dui::Manager::Instance().GetHost();
    return host != nullptr && host->RunFileDialog(m_window, request, path);
}

void AppPageHost::SetDesignRect(dui::MControl* control, dui::Rect design) {
    m_window.Layout().SetDesignRect(control, design);
}

bool AppPageHost::RegisterTask(DeviceTask task, std::function<void()> step) {
    return m_session.RegisterTask(task, std::move(step));
}

// Only the session state field is written here; no device task is queued.
void AppPageHost::SetLightMode(int mode) { m_session.State().light_mode = mode; }

void AppPageHost::MacroLibraryChanged() {
    // Every page reloads its macro settings, including the page that made the change, so all lists
    // show the same library.
    for (const auto& page : m_window.Pages()) page->Reload(SettingsScope::kMacros);
}

void AppPageHost::SetPendingMacro(int key_code) {
    // The code first: the worker takes the flag, then the code.
    DeviceState& state = m_session.State();
    state.pending_button = key_code;
    state.pending_macro = true;
}
void AppPageHost::StartKeyCapture(Page& page, int capture_mode) { m_window.KeyRouter().Start(page, capture_mode); }
void AppPageHost::StopKeyCapture() { m_window.KeyRouter().Stop(); }
bool AppPageHost::KeyCaptureSeesOtherPrograms() const { return m_window.KeyRouter().SeesOtherPrograms(); }
void AppPageHost::SwitchProfile(int profile) { m_session.SwitchProfile(profile); }
void AppPageHost::ShowProfileName() { m_window.ShowProfileName(); }

int AppPageHost::ReadRegistryInt(std::string_view name) { return m_session.ReadRegistryInt(name); }

bool AppPageHost::WriteRegistryInt(std::string_view name, int value) { return m_session.WriteRegistryInt(name, value); }

// Returns a copy of the language list kept in the window's context.
std::vector<int> AppPageHost::InstalledLanguages() const { return m_window.GetContext().languages; }

int AppPageHost::CurrentLanguage() const { return Language::Instance().CurrentLanguage(); }

// With a registry, the free SwitchLanguage is given the registry and this host's application key.
// Without one, the language is only set in memory and then applied.
void AppPageHost::SwitchLanguage(int language_id) {
    if (Registry* registry = m_window.GetContext().registry) {
        corvatt::SwitchLanguage(language_id, *registry, m_app_key);
    } else {
        Language::Instance().SetCurrentLanguage(language_id);
        ApplyLanguage();
    }
}

// May be null when the context has no autostart entry.
Autostart* AppPageHost::AutostartEntry() { return m_window.GetContext().autostart; }
std::string AppPageHost::ExecutablePath() const { return m_window.GetContext().executable_path; }
bool AppPageHost::IsDeviceConnected() { return m_session.DeviceConnected(); }
void AppPageHost::CloseSettingsPage() { m_window.CloseSettingsPage(); }

}  // namespace corvatt
