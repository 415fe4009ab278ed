#include "app/WindowLayout.h"

#include <algorithm>
#include <cmath>

#include "common/ui/MControl.h"

namespace corvatt {

void WindowLayout::Add(dui::MControl* control, dui::Rect design, Anchor anchor) {
    m_placed.push_back({control, design, anchor});
}

dui::Rect WindowLayout::Place(dui::Rect design, Anchor anchor) const {
    auto scaled = [this](int v) { return static_cast<int>(std::lround(v * m_scale)); };
    dui::Rect r{scaled(design.left), scaled(design.top), scaled(design.right), scaled(design.bottom)};
    if (anchor == Anchor::kRightEdge) r.left += m_extra_width;
    if (anchor != Anchor::kScaled) r.right += m_extra_width;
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
    const double scale = m_scale > 0 ? m_scale : 1.0;
    auto design = [scale](int v) { return static_cast<int>(std::lround(v / scale)); };
    for (auto& placed : m_placed) {
        if (placed.control != control) continue;
        placed.design = {design(placed_rect.left), design(placed_rect.top), design(placed_rect.right),
                         design(placed_rect.bottom)};
    }
    control->SetRect(placed_rect);
}

void WindowLayout::Resize(dui::Rect client) {
    m_scale = client.Height() > 0 ? client.Height() / static_cast<double>(m_design_height) : 1.0;
    m_extra_width = std::max(0, client.Width() - static_cast<int>(std::lround(m_design_width * m_scale)));
    for (const auto& placed : m_placed) placed.control->SetRect(Place(placed.design, placed.anchor));
}

}  // namespace corvatt
