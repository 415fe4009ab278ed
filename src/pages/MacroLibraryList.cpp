#include "pages/MacroLibraryList.h"

#include "common/ui/MComboBox.h"
#include "lang/DefaultNames.h"
#include "store/ConfigStore.h"

namespace corvatt {

std::vector<MacroLibraryEntry> MacroLibraryEntries(ConfigStore& store) {
    std::vector<MacroData> macros;
    store.GetMacros(macros);
    std::vector<MacroLibraryEntry> entries;
    entries.reserve(macros.size());
    for (const MacroData& macro : macros) entries.push_back({macro.macro_id, LocaliseDefaultName(macro.name)});
    return entries;
}

void FillMacroLibraryList(dui::MComboBox& list, ConfigStore& store) {
    const intptr_t chosen = list.GetCurData();
    list.DelAllItems();
    for (const MacroLibraryEntry& entry : MacroLibraryEntries(store)) list.AddItem(entry.name, entry.macro_id);
    if (chosen < 0 || !list.SelectData(chosen)) list.SetCurSel(list.GetItemCount() > 0 ? 0 : -1);
}

}  // namespace corvatt
