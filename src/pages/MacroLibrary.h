#pragma once

#include <string>
#include <vector>

#include "pages/PageHost.h"

namespace corvatt {

namespace dui {
class MComboBox;
}

// One macro as the lists show it: its display name and its id (the entry's item data).
struct MacroEntry {
    std::string name;
    int macro_id = 0;
};

// Every stored macro in table order, named by LocaliseDefaultName with the host's texts.
std::vector<MacroEntry> ReadMacroLibrary(PageHost& host);

// Fills a macro box with the library (text = display name, item data = macro id) and selects
// its first entry; an empty library leaves it empty with nothing selected. Returns the count.
int FillMacroBox(PageHost& host, dui::MComboBox& box);

}  // namespace corvatt
