#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvatt {

class ConfigStore;
namespace dui {
class MComboBox;
}

// A macro of the library as lists show it: its id and its name in the current language.
struct MacroLibraryEntry {
    int macro_id = 0;
    std::string name;
};

// The macros of the store in library order, with their display names (LocaliseDefaultName),
// with the current language's "custom" and copy words or with the words given.
std::vector<MacroLibraryEntry> MacroLibraryEntries(ConfigStore& store);
std::vector<MacroLibraryEntry> MacroLibraryEntries(ConfigStore& store, std::string_view custom_word,
                                                   std::string_view copy_word);

// Refills a list with the macro library (text: display name, data: macro id). The choice is
// kept on the same macro when it is still there, else the first macro is chosen.
void FillMacroLibraryList(dui::MComboBox& list, ConfigStore& store);

}  // namespace corvatt
