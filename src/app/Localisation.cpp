/*
 * SwitchLanguage records the new language, stores it in the registry, resets the toolkit font name
 * and re-applies the texts. ApplyLanguage walks every registered window and then runs the language
 * hooks, while the one-window overload skips the hooks. ApplyToWindows builds one lookup over the
 * current parsed language file and one font name for the whole walk. ApplyToWindow hands both to a
 * dialog and to its font-bearing controls.
 */
#include "app/Localisation.h"

#include <mutex>
#include <vector>

#include "common/text/Text.h"
#include "common/ui/MControlFont.h"
#include "common/ui/MDialog.h"
#include "common/ui/Manager.h"
#include "lang/Language.h"
#include "platform/Registry.h"

namespace corvatt {

namespace {

void ApplyToWindow(dui::MWindow& window, const dui::TextLookup& lookup, const std::string& font) {
    auto* dialog = dynamic_cast<dui::MDialog*>(&window);
    // Only MDialog windows are touched; any other window is skipped.
    if (dialog == nullptr) return;
    dialog->ApplyTexts(lookup);
    for (dui::MControl* control : dialog->Controls()) {
        if (auto* text_control = dynamic_cast<dui::MControlFont*>(control)) {
            text_control->SetFontName(font);
        }
    }
}

void ApplyToWindows(dui::MWindow* only) {
    // One parsed file for the whole walk: one check of the disk instead of one per text.
    const std::shared_ptr<const IniFile> texts = Language::Instance().CurrentTexts();
    // Keys are the decimal id in section LAN, so id 630 looks up "630".
    const dui::TextLookup lookup = [&texts](int id) { return texts->Get("LAN", text::Format("%d", id)); };
    dui::Manager& manager = dui::Manager::Instance();
    const std::string font = manager.GetFontName();
    if (only != nullptr) {
        ApplyToWindow(*only, lookup, font);
        return;
    }
    // Off the UI thread, windows are unregistered under the UI lock.
    std::unique_lock<std::recursive_mutex> ui_lock(manager.UiLock(), std::defer_lock);
    // On the UI thread no lock is taken; because the mutex is recursive, a thread that already
    // holds it can take it again.
    if (!manager.IsUiThread()) ui_lock.lock();
    for (dui::MWindow* window : manager.Windows()) ApplyToWindow(*window, lookup, font);
}

}  // namespace

bool SwitchLanguage(int language_id, Registry& registry, std::string_view registry_key) {
    Language::Instance().SetCurrentLanguage(language_id);
    const bool written = WriteRegistryDecimal(registry, registry_key, kLanguageRegistryValue, language_id);
    // This is set before ApplyLanguage, so the walk reads this font name.
    dui::Manager::Instance().SetFontName(kInterfaceFontName);
    ApplyLanguage();
    return written;
}

void ApplyLanguage() {
    ApplyToWindows(nullptr);
    RunLanguageHooks();
}

void ApplyLanguage(dui::MWindow& window) { ApplyToWindows(&window); }

}  // namespace corvatt
