/*
 * Turns the store's macro table into display entries and loads them into a combo box.
 * ReadMacroLibrary localises each stored name with the host's custom and copy words, and
 * FillMacroBox rebuilds a box from that list and picks its first item.
 */
#include "pages/MacroLibrary.h"

#include "common/ui/MComboBox.h"
#include "lang/DefaultNames.h"
#include "store/ConfigStore.h"

namespace corvatt {

namespace {

constexpr int kTextCustom = 351;
constexpr int kTextCopy = 31;

}  // namespace

std::vector<MacroEntry> ReadMacroLibrary(PageHost& host) {
    std::vector<MacroData> macros;
    host.Store().GetMacros(macros);
    // Both words are looked up once and reused for every macro name.
    const std::string custom = host.LanguageText(kTextCustom);
    const std::string copy = host.LanguageText(kTextCopy);
    std::vector<MacroEntry> entries;
    entries.reserve(macros.size());
    for (const MacroData& macro : macros) {
        entries.push_back({LocaliseDefaultName(macro.name, custom, copy), macro.macro_id});
    }
    return entries;
}

int FillMacroBox(PageHost& host, dui::MComboBox& box) {
    box.DelAllItems();
    const std::vector<MacroEntry> entries = ReadMacroLibrary(host);
    for (const MacroEntry& entry : entries) box.AddItem(entry.name, entry.macro_id);
    if (!entries.empty()) box.SetCurSel(0);
    return static_cast<int>(entries.size());
}

}  // namespace corvatt
