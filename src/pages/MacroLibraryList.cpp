/*
 * Builds the macro library's display list from the config store and refills a combo box with it.
 * Both MacroLibraryEntries overloads share one loop that differs only in how a stored name is
 * localised. The list refill keeps the chosen macro by its id.
 */
#include "pages/MacroLibraryList.h"

#include "common/ui/MComboBox.h"
#include "lang/DefaultNames.h"
#include "store/ConfigStore.h"

namespace corvatt {

namespace {

template <class Localise>
std::vector<MacroLibraryEntry> Entries(ConfigStore& store, Localise localise) {
    std::vector<MacroData> macros;
    store.GetMacros(macros);
    std::vector<MacroLibraryEntry> entries;
    entries.reserve(macros.size());
    for (const MacroData& macro : macros) entries.push_back({macro.macro_id, localise(macro.name)});
    return entries;
}

}  // namespace

std::vector<MacroLibraryEntry> MacroLibraryEntries(ConfigStore& store) {
    return Entries(store, [](const std::string& name) { return LocaliseDefaultName(name); });
}

std::vector<MacroLibraryEntry> MacroLibraryEntries(ConfigStore& store, std::string_view custom_word,
                                                   std::string_view copy_word) {
    return Entries(store, [&](const std::string& name) { return LocaliseDefaultName(name, custom_word, copy_word); });
}

void FillMacroLibraryList(dui::MComboBox& list, ConfigStore& store) {
    const intptr_t chosen = list.GetCurData();
    list.DelAllItems();
    for (const MacroLibraryEntry& entry : MacroLibraryEntries(store)) list.AddItem(entry.name, entry.macro_id);
    // Reselection goes by macro id, not by position, so a macro that moved keeps its choice. With
    // no earlier choice, or when that macro is gone, the first item is chosen, or -1 when the list
    // is empty.
    if (chosen < 0 || !list.SelectData(chosen)) list.SetCurSel(list.GetItemCount() > 0 ? 0 : -1);
}

}  // namespace corvatt
