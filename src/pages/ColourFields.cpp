/*
 * Converts between the three number fields of a colour editor and one packed colour, holding typed
 * values to 0..255; field i holds the byte at bit 8*i, so reading fields 10, 20 and 30 gives
 * 0x1E140A.
 */
#include "pages/ColourFields.h"

#include <algorithm>
#include <string>

#include "common/text/Text.h"
#include "common/ui/MDialog.h"
#include "common/ui/MEdit.h"

namespace corvatt {

namespace {
constexpr int kFieldMax = 255;
}  // namespace

int ClampColourField(dui::MEdit& field) {
    const std::string typed = field.GetEditText();
    const int value = std::clamp(text::ToInt(typed), 0, kFieldMax);
    const std::string shown = text::Format("%d", value);
    // Rewrites the field only when the text changes, for example "300" becomes "255"; text that
    // already shows its number is left alone.
    if (shown != typed) field.SetText(shown);
    return value;
}

std::uint32_t ColourFromFields(dui::MDialog& dialog, int first_id) {
    std::uint32_t colour = 0;
    for (int i = 0; i < 3; ++i) {
        // A field that is not found adds nothing, so its byte stays 0.
        if (auto* field = dialog.GetControl<dui::MEdit>(first_id + i)) {
            const int part = std::clamp(text::ToInt(field->GetEditText()), 0, kFieldMax);
            colour |= static_cast<std::uint32_t>(part) << (8 * i);
        }
    }
    return colour;
}

void ShowColourInFields(dui::MDialog& dialog, int first_id, std::uint32_t colour) {
    for (int i = 0; i < 3; ++i) {
        if (auto* field = dialog.GetControl<dui::MEdit>(first_id + i)) {
            field->SetText(text::Format("%d", static_cast<int>((colour >> (8 * i)) & 0xFF)));
        }
    }
}

}  // namespace corvatt
