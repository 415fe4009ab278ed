/*
 * Implements a check button whose click behaviour comes from its ClickMode. SetCheck and Click
 * both take the control's lock and, for a radio button that becomes checked, first clear the other
 * checked radio buttons of the same non-empty group in the owning dialog. Click then sends the
 * resulting check state with the lock released.
 */
#include "common/ui/CCheckButton.h"

#include "common/ui/MDialog.h"

namespace corvatt::dui {

CCheckButton::CCheckButton(std::string_view class_name, ClickMode mode) : MButton(class_name), m_mode(mode) {
    // kNone keeps MButton's own alignment.
    if (mode != ClickMode::kNone) SetAlignment(kAlignLeft | kAlignVCenter | kAlignSingleLine);
}

// Changes the other buttons' m_check directly without taking their locks, calling Changed on each
// one it clears; with no owner or an empty group name nothing is cleared.
void CCheckButton::ClearGroup() {
    MDialog* owner = GetOwner();
    if (owner == nullptr || m_group.empty()) return;
    for (MControl* control : owner->Controls()) {
        auto* other = dynamic_cast<CCheckButton*>(control);
        if (other == nullptr || other == this || other->m_mode != ClickMode::kRadio) continue;
        if (other->m_group != m_group || !other->m_check) continue;
        other->m_check = false;
        other->Changed();
    }
}

void CCheckButton::SetCheck(bool check) {
    std::lock_guard lock(Lock());
    if (check && m_mode == ClickMode::kRadio) ClearGroup();
    m_check = check;
    Changed();
}

bool CCheckButton::GetCheck() const {
    std::lock_guard lock(Lock());
    return m_check;
}

void CCheckButton::SetGroupName(std::string_view name) {
    std::lock_guard lock(Lock());
    m_group = name;
}

std::string CCheckButton::GetGroupName() const {
    std::lock_guard lock(Lock());
    return m_group;
}

int CCheckButton::Click() {
    bool check;
    {
        std::lock_guard lock(Lock());
        // A disabled or hidden button returns 0 without changing its state or notifying.
        if (!IsEnabled() || !IsShown()) return 0;
        if (m_mode == ClickMode::kToggle) {
            m_check = !m_check;
        } else if (m_mode == ClickMode::kRadio) {
            ClearGroup();
            m_check = true;
        }
        // kNone leaves the check unchanged, but the click is still sent with the current state.
        check = m_check;
        Changed();
    }
    // The state is copied under the lock and Notify runs after the lock is released.
    return Notify(kEventClick, check ? 1 : 0);
}

}  // namespace corvatt::dui
