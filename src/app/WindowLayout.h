#pragma once

#include <cstddef>
#include <vector>

#include "common/ui/Types.h"

namespace corvatt {

namespace dui {
class MControl;
}

// Where the main window's controls go: each keeps its design rectangle (at 1300 x 788) and is
// placed at that rectangle times the scale. The scale keeps the whole design inside the client;
// the width or height the design's proportions leave over goes to the backdrop, as each control's
// anchor says: backgrounds that reach the design's edge stretch, edge items follow that edge,
// centred content stays centred.
class WindowLayout {
public:
    // How one axis of a control takes the extra width or height.
    enum class Edge {
        kStart,    // keeps its scaled place
        kEnd,      // follows the right (bottom) edge
        kStretch,  // its far side follows the edge
        kCentre,   // moves by half the extra, staying centred
    };
    struct Anchor {
        Edge horizontal = Edge::kStart;
        Edge vertical = Edge::kStart;
    };

    WindowLayout(int design_width, int design_height) : m_design_width(design_width), m_design_height(design_height) {}

    void Add(dui::MControl* control, dui::Rect design, Anchor anchor);
    // A new design rectangle for a placed control, applied at once.
    void SetDesignRect(dui::MControl* control, dui::Rect design);
    // A placed control's rectangle as the client area now shows it, kept in design units.
    void SetPlacedRect(dui::MControl* control, dui::Rect placed);
    // Scale = the smaller of client height / design height and client width / design width;
    // every control moves to its place.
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
    int m_extra_height = 0;
    std::vector<Placed> m_placed;
};

}  // namespace corvatt
