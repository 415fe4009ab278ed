#pragma once

#include <cstddef>
#include <vector>

#include "common/ui/Types.h"

namespace corvatt {

namespace dui {
class MControl;
}

// Where the main window's controls go: each keeps its design rectangle (at 1300 x 788) and is
// placed at that rectangle times the scale. A window wider than the design's proportions gives
// the extra width to the backgrounds that reach the right edge, and the right-hand title-bar and
// header items move with that edge.
class WindowLayout {
public:
    enum class Anchor { kScaled, kRightEdge, kStretched };

    WindowLayout(int design_width, int design_height) : m_design_width(design_width), m_design_height(design_height) {}

    void Add(dui::MControl* control, dui::Rect design, Anchor anchor);
    // A new design rectangle for a placed control, applied at once.
    void SetDesignRect(dui::MControl* control, dui::Rect design);
    // A placed control's rectangle as the client area now shows it, kept in design units.
    void SetPlacedRect(dui::MControl* control, dui::Rect placed);
    // Scale = client height / design height; every control moves to its place.
    void Resize(dui::Rect client);

    double Scale() const { return m_scale; }
    // The rectangle a design rectangle gets with the given anchor, at the current size.
    dui::Rect Place(dui::Rect design, Anchor anchor) const;

private:
    struct Placed {
        dui::MControl* control;
        dui::Rect design;
        Anchor anchor;
    };

    int m_design_width;
    int m_design_height;
    double m_scale = 1.0;
    int m_extra_width = 0;
    std::vector<Placed> m_placed;
};

}  // namespace corvatt
