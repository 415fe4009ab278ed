/*
 * Places the main window's controls by scale and anchor. Add records each control with its design
 * rectangle and anchor; Resize works out the scale and the leftover width and height from the
 * client size, then moves every recorded control through Place. SetDesignRect and SetPlacedRect
 * change a recorded design rectangle between resizes. SetPlacedRect turns an on-screen rectangle
 * back into design units, so the next Resize keeps the control where it was put. StartShift and
 * EndShift split the leftover space between a rectangle's near and far sides.
 */
#include "app/WindowLayout.h"

#include <algorithm>
#include <cmath>

#include "common/ui/MControl.h"

namespace corvatt {

namespace {

using Edge = WindowLayout::Edge;

// Where the side of one axis moves with the extra space.
int StartShift(Edge edge, int extra) {
    // kStretch falls to the default here, so its near side stays and only its far side moves. With
    // an extra of 101, kCentre shifts both sides by 50, the integer half.
    switch (edge) {
        case Edge::kEnd: return extra;
        case Edge::kCentre: return extra / 2;
        default: return 0;
    }
}

int EndShift(Edge edge, int extra) {
    switch (edge) {
        case Edge::kEnd:
        case Edge::kStretch: return extra;
        case Edge::kCentre: return extra / 2;
        default: return 0;
    }
}

}  // namespace

void WindowLayout::Add(dui::MControl* control, dui::Rect design, Anchor anchor) {
    m_placed.push_back({control, design, anchor});
}

dui::Rect WindowLayout::Place(dui::Rect design, Anchor anchor) const {
    // Rounds to the nearest pixel: at scale 0.5, a design edge of 100 gives 50 and 101 gives 51.
    auto scaled = [this](int v) { return static_cast<int>(std::lround(v * m_scale)); };
    dui::Rect r{scaled(design.left), scaled(design.top), scaled(design.right), scaled(design.bottom)};
    r.left += StartShift(anchor.horizontal, m_extra_width);
    r.right += EndShift(anchor.horizontal, m_extra_width);
    r.top += StartShift(anchor.vertical, m_extra_height);
    r.bottom += EndShift(anchor.vertical, m_extra_height);
    return r;
}

void WindowLayout::SetDesignRect(dui::MControl* control, dui::Rect design) {
    for (auto& placed : m_placed) {
        if (placed.control != control) continue;
        placed.design = design;
        control->SetRect(Place(design, placed.anchor));
    }
}

void WindowLayout::SetPlacedRect(dui::MControl* control, dui::Rect placed_rect) {
    // Keeps the division below from using a zero or negative scale.
    const double scale = m_scale > 0 ? m_scale : 1.0;
    auto design = [scale](int v) { return static_cast<int>(std::lround(v / scale)); };
    for (auto& placed : m_placed) {
        if (placed.control != control) continue;
        // Undo the anchor's share of the extra space first, so a later size places it alike.
        const Anchor a = placed.anchor;
        placed.design = {design(placed_rect.left - StartShift(a.horizontal, m_extra_width)),
                         design(placed_rect.top - StartShift(a.vertical, m_extra_height)),
                         design(placed_rect.right - EndShift(a.horizontal, m_extra_width)),
                         design(placed_rect.bottom - EndShift(a.vertical, m_extra_height))};
    }
    // Applied even to a control that was never added; no design rectangle is then kept, so the
    // next Resize leaves it where it is.
    control->SetRect(placed_rect);
}

void WindowLayout::Resize(dui::Rect client) {
    const int width = client.Width();
    const int height = client.Height();
    // A client with no width or height keeps scale 1.0, and the max clamps below then make both
    // extras 0.
    m_scale = 1.0;
    if (width > 0 && height > 0) {
        // Client 1950 x 788 with design 1300 x 788 gives min(1.0, 1.5) = 1.0, so the extra width
        // is 650 and the extra height 0.
        m_scale = std::min(height / static_cast<double>(m_design_height), width / static_cast<double>(m_design_width));
    }
    // The axis that set the scale is left with about 0 (rounding may leave one pixel, and a
    // negative remainder becomes 0); the other axis gets the rest for the anchors.
    m_extra_width = std::max(0, width - static_cast<int>(std::lround(m_design_width * m_scale)));
    m_extra_height = std::max(0, height - static_cast<int>(std::lround(m_design_height * m_scale)));
    for (const auto& placed : m_placed) placed.control->SetRect(Place(placed.design, placed.anchor));
}

}  // namespace corvatt
