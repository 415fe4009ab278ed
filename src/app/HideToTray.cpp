/*
 * Hides the window when no UI host is available or the host reports a tray; otherwise it minimises
 * the window instead, so it can still be brought back.
 */
#include "app/HideToTray.h"

#include "app/CUIMessageBox.h"
#include "common/ui/Host.h"
#include "common/ui/MWindow.h"
#include "common/ui/Manager.h"
#include "common/ui/Messages.h"
#include "lang/Language.h"

namespace corvatt {

namespace {
constexpr int kTextNoTrayTitle = 720;
constexpr int kTextNoTray = 721;
}  // namespace

void HideToTray::Hide() {
    dui::Host* host = dui::Manager::Instance().GetHost();
    if (host == nullptr || host->HasTray()) {
        m_window.ShowWindow(dui::SW_HIDE);
        return;
    }
    // Only the first tray-less Hide shows the notice; every later one just minimises.
    if (!m_told) {
        m_told = true;
        ShowMessage(GetLanguageText(kTextNoTray), &m_window, GetLanguageText(kTextNoTrayTitle),
                    CUIMessageBox::kStyleOk);
    }
    m_window.Minimize();
}

}  // namespace corvatt
