#pragma once

#include "app/WindowLayout.h"
#include "common/ui/Types.h"

namespace corvatt {

namespace dui {
class MControl;
}

// How a control of the main window (or of one of its pages) takes the room a window of other
// proportions than the design leaves over, from its id, class and design rectangle.
WindowLayout::Anchor MainWindowAnchor(const dui::MControl& control, dui::Rect design);

}  // namespace corvatt
