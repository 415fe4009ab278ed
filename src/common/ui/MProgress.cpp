/*
 * Holds a progress bar's range, position and bar colour under the control lock, and derives the
 * filled share from them.
 */
#include "common/ui/MProgress.h"

#include <algorithm>

namespace corvatt::dui {

void MProgress::SetRange(int min, int max) {
    std::lock_guard lock(Lock());
    m_min = min;
    m_max = max;
    Changed();
}

int MProgress::GetMin() const {
    std::lock_guard lock(Lock());
    return m_min;
}

int MProgress::GetMax() const {
    std::lock_guard lock(Lock());
    return m_max;
}

void MProgress::SetPos(int pos) {
    std::lock_guard lock(Lock());
    if (m_pos == pos) return;
    m_pos = pos;
    Changed();
}

int MProgress::GetPos() const {
    std::lock_guard lock(Lock());
    return m_pos;
}

double MProgress::GetFraction() const {
    std::lock_guard lock(Lock());
    if (m_max <= m_min) return 0.0;
    // Working in doubles keeps the subtraction from overflowing int. With range 0..200, pos 50
    // gives 0.25 and pos 250 clamps to 1.0.
    const double f = (static_cast<double>(m_pos) - m_min) / (static_cast<double>(m_max) - m_min);
    return std::clamp(f, 0.0, 1.0);
}

void MProgress::SetBarColor(uint32_t argb) {
    std::lock_guard lock(Lock());
    m_bar_color = argb;
    Changed();
}

uint32_t MProgress::GetBarColor() const {
    std::lock_guard lock(Lock());
    return m_bar_color;
}

}  // namespace corvatt::dui
