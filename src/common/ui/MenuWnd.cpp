/*
 * Keeps a pop-up menu's entries and hands them to the host, which shows the menu and reports the
 * choice to the owner.
 */
#include "common/ui/MenuWnd.h"

#include "common/ui/Manager.h"

namespace corvatt::dui {

void MenuWnd::AddItem(unsigned id, std::string_view text) { m_items.push_back({id, std::string(text)}); }

void MenuWnd::DeleteAllItems() { m_items.clear(); }

// Returns true as soon as the host has the menu; the chosen command arrives later as a posted
// message.
bool MenuWnd::Popup(MWindow& owner, Point screen_point, int width, unsigned message) const {
    Host* host = Manager::Instance().GetHost();
    if (host == nullptr || m_items.empty()) return false;
    host->ShowPopupMenu(owner, screen_point, width, message, m_items);
    return true;
}

}  // namespace corvatt::dui
