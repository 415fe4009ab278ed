/*
 * Converts between hue/saturation/value and packed 0x00BBGGRR colours, and holds the selection of
 * a colour-field control. SetSelectColor stores the exact colour and derives the marker's hue and
 * saturation from it. Pick and Step work the other way: they store the clamped hue and saturation
 * and recompute the colour at full brightness. Notifications are sent only after the control lock
 * is released.
 */
#include "common/ui/MPalette.h"

#include <algorithm>
#include <cmath>

namespace corvatt::dui {

// The conversion works in sixty-degree sectors. For example, hue 30, saturation 1, value 1 gives c
// = 1, h = 0.5, x = 0.5 and sector 0. That yields r = 255, g = lround(127.5) = 128, b = 0,
// returned as 0x0080FF.
uint32_t MPalette::HsvToColor(double hue, double saturation, double value) {
    // Clamping and then taking the remainder maps 360 to 0, so h stays below 6 and the default
    // case covers sector 5.
    hue = std::fmod(std::clamp(hue, 0.0, 360.0), 360.0);
    saturation = std::clamp(saturation, 0.0, 1.0);
    value = std::clamp(value, 0.0, 1.0);
    const double c = value * saturation;
    const double h = hue / 60.0;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0:
            r = c;
            g = x;
            break;
        case 1:
            r = x;
            g = c;
            break;
        case 2:
            g = c;
            b = x;
            break;
        case 3:
            g = x;
            b = c;
            break;
        case 4:
            r = x;
            b = c;
            break;
        default:
            r = c;
            b = x;
            break;
    }
    const double m = value - c;
    auto byte = [m](double v) { return static_cast<uint32_t>(std::lround((v + m) * 255.0)); };
    return byte(r) | (byte(g) << 8) | (byte(b) << 16);
}

// Black gives saturation 0 rather than a division by zero, and any grey (d = 0) gives hue 0. When
// channels tie for the maximum, red wins over green and green over blue.
void MPalette::ColorToHueSaturation(uint32_t color, double& hue, double& saturation) {
    const double r = (color & 0xFF) / 255.0;
    const double g = ((color >> 8) & 0xFF) / 255.0;
    const double b = ((color >> 16) & 0xFF) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double d = max - min;
    saturation = max <= 0 ? 0 : d / max;
    if (d <= 0) {
        hue = 0;
    } else if (max == r) {
        // The +6 keeps the hue non-negative: 0xFF00FF gives (0 - 1) / 1 + 6 = 5, so the hue is
        // 300.
        hue = 60 * std::fmod((g - b) / d + 6, 6.0);
    } else if (max == g) {
        hue = 60 * ((b - r) / d + 2);
    } else {
        hue = 60 * ((r - g) / d + 4);
    }
}

void MPalette::SetSelectColor(uint32_t color) {
    std::lock_guard lock(Lock());
    m_color = color & 0xFFFFFFu;
    ColorToHueSaturation(m_color, m_hue, m_saturation);
    Changed();
}

uint32_t MPalette::GetSelectColor() const {
    std::lock_guard lock(Lock());
    return m_color;
}

double MPalette::GetHue() const {
    std::lock_guard lock(Lock());
    return m_hue;
}

double MPalette::GetSaturation() const {
    std::lock_guard lock(Lock());
    return m_saturation;
}

int MPalette::Pick(double hue, double saturation, bool released) {
    uint32_t color;
    {
        std::lock_guard lock(Lock());
        if (!IsEnabled() || !IsShown()) return 0;
        m_hue = std::clamp(hue, 0.0, 360.0);
        m_saturation = std::clamp(saturation, 0.0, 1.0);
        // Brightness is always 1.0, so a pick replaces any darker colour set earlier.
        m_color = HsvToColor(m_hue, m_saturation, 1.0);
        color = m_color;
        Changed();
    }
    const int result = Notify(kEventPick, color);
    if (!released) return result;
    return Notify(kEventClick, color);
}

int MPalette::Step(double hue_delta, double saturation_delta) {
    double hue, saturation;
    {
        std::lock_guard lock(Lock());
        // Deltas are not wrapped: Pick clamps the sum, so hue 355 stepped by +10 stops at 360.
        hue = m_hue + hue_delta;
        saturation = m_saturation + saturation_delta;
    }
    return Pick(hue, saturation, true);
}

}  // namespace corvatt::dui
