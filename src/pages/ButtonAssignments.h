#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "store/StoreRecords.h"

namespace corvatt {

// The kinds of assignment a button can hold (t_key_macro_data.macro_type).
enum AssignmentType : int {
    kAssignMouse = 1,
    kAssignKey = 2,
    kAssignMedia = 3,
    kAssignMacro = 4,
    kAssignDpi = 5,
    kAssignSpecial = 6,
    kAssignTwoValue = 7,
    kAssignShortcut = 8,
    kAssignDisabled = 9,
};

// One entry of a function list: the text id it shows (0: the literal text) and the value stored.
struct FunctionItem {
    int text_id;
    int value;
    const char* literal = nullptr;
};

// A function list of the button page: its control id, its label's id and text, the type it
// stores, its items in list order and the item chosen when the panel is refreshed (-1: keep).
struct FunctionList {
    int list_id;
    int label_id;
    int label_text;
    AssignmentType type;
    std::span<const FunctionItem> items;
    int initial_index;
};

// The six lists in the order the page shows them. The macro list has no fixed items: it shows
// the macro library.
std::span<const FunctionList> FunctionLists();
const FunctionList* FindFunctionList(int list_id);
const FunctionList* FindFunctionListOfType(int type);

// A button shown before a model is known: its key code and default description's text id.
struct PlaceholderButton {
    int key_code;
    int desc_text;
};
// The buttons shown before a model's description is loaded, named "<text 103> 1" to " 6".
std::span<const PlaceholderButton> PlaceholderButtons();

// The text id that describes (type, value), or 0 when the stored description is shown.
int AssignmentTextId(int type, int value);

// What the button list shows for a stored assignment: the text of AssignmentTextId, a
// macro's stored name in the current language, or the stored description.
std::string AssignmentDescription(const KeyAssignment& record, const std::function<std::string(int)>& text);

// Modifier toggles of the keyboard panel, in the order they are composed.
struct ModifierToggles {
    bool shift = false;
    bool ctrl = false;
    bool win = false;
    bool alt = false;
};
// The modifier bits (Ctrl 1, Shift 2, Alt 4, Win 8) and their text: "Shift", then "+ Ctrl",
// "+ Win", "+ Alt" appended directly ("Shift+ Ctrl").
struct ModifierChoice {
    int bits = 0;
    std::string text;
};
ModifierChoice ComposeModifiers(const ModifierToggles& toggles);
// "%s + %s" of the modifier text and the key name when both are given, else whichever is.
std::string KeyAssignmentDescription(std::string_view modifiers, std::string_view key_name);

}  // namespace corvatt
