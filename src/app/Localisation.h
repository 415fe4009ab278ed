#pragma once
// Switching the language while the program runs and re-applying every text of every window.

#include <string>
#include <string_view>

#include "lang/DefaultNames.h"
#include "lang/LanguageHooks.h"
#include "lang/TextIds.h"

namespace corvatt {

class Registry;

namespace dui {
class MWindow;
}

inline constexpr const char* kInterfaceFontName = "Open Sans Semibold";
inline constexpr const char* kLanguageRegistryValue = "LCID";

// CurrentLanguage := language_id; LCID under registry_key := "%d" of it (only when the key
// exists); the toolkit font name := "Open Sans Semibold"; then ApplyLanguage. Returns whether
// the registry value was written.
bool SwitchLanguage(int language_id, Registry& registry, std::string_view registry_key);

// Re-applies the texts of every window: each control's remembered text and tool tip ids,
// item ids (tabs, lists), the text font name of every text control, then the language hooks.
// Changes no stored data. Call on the UI thread.
void ApplyLanguage();
// The same for one window (a dialog opened later reads its texts when it is built).
void ApplyLanguage(dui::MWindow& window);

}  // namespace corvatt
