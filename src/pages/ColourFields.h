#pragma once

#include <cstdint>

namespace corvatt {

namespace dui {
class MDialog;
class MEdit;
}  // namespace dui

// The red, green and blue fields of a colour editor: three edits with consecutive ids.

// Holds what was typed into a field to 0..255 (a non-number reads as 0) and writes the number
// back when it differs from the text. Returns the number.
int ClampColourField(dui::MEdit& field);
// The colour (0x00BBGGRR) of the three fields that start at first_id; a missing or
// out-of-range field counts as its clamped number.
std::uint32_t ColourFromFields(dui::MDialog& dialog, int first_id);
// Shows the red, green and blue parts of colour in the three fields.
void ShowColourInFields(dui::MDialog& dialog, int first_id, std::uint32_t colour);

}  // namespace corvatt
