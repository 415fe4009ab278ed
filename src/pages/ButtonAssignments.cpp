/*
 * Holds the fixed tables of the button page and turns stored assignments into display text. Each
 * function list pairs a combo box id and label with an assignment type and its items of (text id,
 * stored value). FindFunctionList and FindFunctionListOfType search that one table linearly and
 * return null when nothing matches. AssignmentTextId maps a (type, value) pair back to a text id
 * through small per-type tables, where 0 means the stored description is shown;
 * AssignmentDescription is built on it. ComposeModifiers and KeyAssignmentDescription build the
 * bits and text of a keyboard assignment.
 */
#include "pages/ButtonAssignments.h"

#include <algorithm>
#include <utility>

#include "common/text/Text.h"
#include "lang/DefaultNames.h"

namespace corvatt {

namespace {

// Items are in list order, not value order: the value is what gets stored, so {107, 3} shows text
// 107 as the second entry but stores 3.
constexpr FunctionItem kMouseItems[] = {{106, 1}, {107, 3}, {108, 2}, {109, 5}, {110, 6}, {180, 4}, {112, 7}, {113, 8}};
constexpr FunctionItem kMediaItems[] = {{117, 6}, {118, 7}, {119, 8}, {120, 1}, {121, 2}, {122, 4}, {123, 5}, {124, 3}};
constexpr FunctionItem kShortcutItems[] = {{127, 1}, {128, 2}, {129, 3}, {130, 4}, {131, 5}, {132, 6},
                                           {133, 7}, {134, 8}, {31, 9},  {36, 11}, {32, 10}};
// The DPI step items have no text id; a text id of 0 makes the list show the literal instead.
constexpr FunctionItem kDpiItems[] = {{142, 3}, {0, 1, "DPI +"}, {0, 2, "DPI -"}};
constexpr FunctionItem kSpecialItems[] = {{151, 1}, {181, 2}};

// A list whose initial_index is kKeep keeps its current choice when the panel is refreshed.
constexpr int kKeep = -1;

// The system shortcut list and its label share one id.
constexpr FunctionList kLists[] = {
    {73, 72, 105, kAssignMouse, kMouseItems, 0}, {75, 74, 116, kAssignMedia, kMediaItems, 3},
    {77, 76, 125, kAssignMacro, {}, 0},          {79, 79, 126, kAssignShortcut, kShortcutItems, 2},
    {81, 80, 140, kAssignDpi, kDpiItems, kKeep}, {83, 82, 150, kAssignSpecial, kSpecialItems, kKeep},
};

// Pairs of key code and default description text id. Position in this table gives the button's
// number, not its key code: the third placeholder has code 1.
constexpr PlaceholderButton kPlaceholders[] = {{0, 106}, {2, 107}, {1, 108}, {3, 109}, {4, 110}, {7, 151}};

// (value, text id) pairs of one type.
using TextTable = std::initializer_list<std::pair<int, int>>;

// Linear search: the first pair with the value wins, and 0 comes back when none matches, which
// callers read as "no text".
int Lookup(TextTable table, int value) {
    for (const auto& [v, text_id] : table) {
        if (v == value) return text_id;
    }
    return 0;
}

}  // namespace

// The span points at static storage, so it stays valid for the whole program.
std::span<const FunctionList> FunctionLists() { return kLists; }

const FunctionList* FindFunctionList(int list_id) {
    const auto* it = std::find_if(std::begin(kLists), std::end(kLists),
                                  [list_id](const FunctionList& list) { return list.list_id == list_id; });
    // Null for any id that is not a list id, which lets OnPageMessage test every clicked control
    // id. The six list ids are distinct, so at most one list can match.
    return it != std::end(kLists) ? it : nullptr;
}

// Each type appears in at most one list; key, two-value and disabled types have no list and give
// null.
const FunctionList* FindFunctionListOfType(int type) {
    const auto* it = std::find_if(std::begin(kLists), std::end(kLists),
                                  [type](const FunctionList& list) { return list.type == type; });
    return it != std::end(kLists) ? it : nullptr;
}

std::span<const PlaceholderButton> PlaceholderButtons() { return kPlaceholders; }

// These tables must agree with the item tables above: mouse value 3 maps to text 107, just as
// kMouseItems has {107, 3}. Mouse values 9 and 10 have texts here but no list entry.
int AssignmentTextId(int type, int value) {
    switch (type) {
        case kAssignMouse:
            return Lookup(
                {{1, 106}, {2, 108}, {3, 107}, {4, 180}, {5, 109}, {6, 110}, {7, 112}, {8, 113}, {9, 114}, {10, 115}},
                value);
        case kAssignMedia:
            return Lookup({{1, 120}, {2, 121}, {3, 124}, {4, 122}, {5, 123}, {6, 117}, {7, 118}, {8, 119}}, value);
        case kAssignSpecial: return Lookup({{1, 151}, {3, 152}, {4, 153}, {5, 154}, {6, 155}}, value);
        // Both of these types have one fixed text, whatever the stored value.
        case kAssignTwoValue: return 161;
        case kAssignDisabled: return 139;
        case kAssignShortcut:
            return Lookup({{1, 127},
                           {2, 128},
                           {3, 129},
                           {4, 130},
                           {5, 131},
                           {6, 132},
                           {7, 133},
                           {8, 134},
                           {9, 31},
                           {10, 32},
                           {11, 36}},
                          value);
        // Key, macro and DPI assignments, and unknown types, return 0, so the stored description
        // is shown instead.
        default: return 0;
    }
}

std::string AssignmentDescription(const KeyAssignment& record, const std::function<std::string(int)>& text) {
    // Macros bypass the text tables: their stored name is passed through LocaliseAssignmentName.
    if (record.macro_type == kAssignMacro) return LocaliseAssignmentName(record.macro_desc);
    const int text_id = AssignmentTextId(record.macro_type, record.macro_value);
    return text_id != 0 ? text(text_id) : record.macro_desc;
}

ModifierChoice ComposeModifiers(const ModifierToggles& toggles) {
    struct Modifier {
        bool on;
        int bit;
        const char* name;
    };
    // Composition order is Shift, Ctrl, Win, Alt, whatever the bit values. For example, Ctrl and
    // Alt on give bits 1|4 = 5 and the text "Ctrl+ Alt".
    const Modifier order[] = {
        {toggles.shift, 2, "Shift"}, {toggles.ctrl, 1, "Ctrl"}, {toggles.win, 8, "Win"}, {toggles.alt, 4, "Alt"}};
    ModifierChoice choice;
    for (const Modifier& m : order) {
        if (!m.on) continue;
        // The first name is taken as it is; each later one is appended as "+ " plus the name, with
        // no space before the plus.
        choice.text += choice.text.empty() ? std::string(m.name) : std::string("+ ") + m.name;
        choice.bits |= m.bit;
    }
    return choice;
}

std::string KeyAssignmentDescription(std::string_view modifiers, std::string_view key_name) {
    if (!modifiers.empty() && !key_name.empty()) {
        return text::Format("%s + %s", std::string(modifiers), std::string(key_name));
    }
    // With only one part given that part is returned; with both empty the result is empty.
    return std::string(modifiers.empty() ? key_name : modifiers);
}

}  // namespace corvatt
