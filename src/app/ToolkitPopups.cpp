#include "app/ToolkitPopups.h"

#include <cstdint>
#include <mutex>

#include "common/ui/MWindow.h"
#include "common/ui/Manager.h"
#include "common/ui/Messages.h"

namespace corvatt {

void CloseToolkitPopups() {
    auto& manager = dui::Manager::Instance();
    struct Popup {
        const char* class_name;
        const char* title;
        bool hide;
        uintptr_t close_param;
    };
    // The colour dialog is a modal window of its own class; hidden, its modal loop would go on
    // with nothing on the screen to end it, so it is closed (giving no colour) instead. The
    // macro editor's key dialog is closed the same way and inserts no key.
    static constexpr Popup kPopups[] = {
        {"MWindow", "CloseWindowTipDlg", false, 0},
        {"MWindow", "CustomKeyDlg", false, 0},
        {"MWindow", "MessageBox", false, 2},
        {"MWindow", "WaitDlg", false, 0},
        {"MWindow", "Menu Window", false, 0},
        {"MWindow", "KeyboardTip Window", true, 0},
        {"MWindow", "ComboWnd", true, 0},
        {"PaletteDlg", "PaletteDlg", false, 0},
        {"RecordEditDlg", "RecordEditDlg", false, 0},
    };
    {
        std::lock_guard lock(manager.UiLock());
        for (const auto& popup : kPopups) {
            for (dui::MWindow* window : manager.FindWindows(popup.class_name, popup.title)) {
                if (popup.hide) {
                    window->ShowWindow(dui::SW_HIDE);
                } else {
                    window->PostMessage(dui::WM_CLOSE, popup.close_param, 0);
                }
            }
        }
        for (dui::MWindow* window : manager.FindWindows("MWindow", "SaveWaitDlg")) window->ShowWindow(dui::SW_HIDE);
    }
}

}  // namespace corvatt
