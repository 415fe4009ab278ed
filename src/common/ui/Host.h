#pragma once

#include <string>
#include <vector>

#include "common/ui/Types.h"

namespace corvatt::dui {

class MWindow;

struct MenuItem {
    unsigned id = 0;  // WM_COMMAND id posted to the window when chosen
    std::string text;
};

// An open or save dialog for one kind of file.
struct FileDialogRequest {
    bool save = false;
    std::string title;
    // One entry, a description with its pattern in brackets: "Macro (*.xml)".
    std::string filter;
    // The file name proposed by a save dialog; may be empty.
    std::string default_name;
};

// The event loop behind the model: Qt in the program, HeadlessHost in tests.
// All calls except Wake, StartTimer and StopTimer are made on the UI thread.
class Host {
public:
    virtual ~Host() = default;

    // The model changed or a message was posted; called from any thread, must not block.
    virtual void Wake() = 0;

    virtual void WindowCreated(MWindow&) {}
    virtual void WindowDestroyed(MWindow&) {}

    // Periodic timer; firing calls MWindow::DispatchTimer(id) on the UI thread. Any thread.
    virtual void StartTimer(MWindow& window, unsigned id, unsigned ms) = 0;
    virtual void StopTimer(MWindow& window, unsigned id) = 0;

    // Nested loop until EndModal(window, code) for that window; returns the code.
    virtual int RunModal(MWindow& window) = 0;
    virtual void EndModal(MWindow& window, int code) = 0;

    // Brings a window to the front (tray icon click, second start).
    virtual void ActivateWindow(MWindow&) {}
    // The part of the screen a window may use (screen coordinates, without panels) on the
    // screen that shows window; empty when unknown.
    virtual Rect AvailableScreenRect(const MWindow& /*window*/) { return {}; }
    // A host posts WM_ACTIVATE with WA_INACTIVE to a window when it loses the activation
    // (MWindow::OnDeactivate); pop-ups close on it.

    // Ends the process (or the headless run) at once with the code.
    virtual void Quit(int exit_code) = 0;

    // Tray icon. Clicks post callback_msg (wparam = id, lparam = mouse message) to the window.
    virtual bool AddTrayIcon(MWindow& window, unsigned id, const std::string& tip, const std::string& icon_path,
                             unsigned callback_msg) = 0;
    virtual void RemoveTrayIcon(MWindow& window, unsigned id) = 0;
    // Whether the desktop shows tray icons now; asked each time it matters, since a tray may
    // come (or go) while the program runs. A tray icon added before the tray came is shown.
    virtual bool HasTray() { return true; }
    // Pop-up menu at the cursor; a chosen item posts WM_COMMAND (item id) to the window.
    virtual void ShowTrayMenu(MWindow& window, const std::vector<MenuItem>& items) = 0;
    // A pop-up menu (MenuWnd) with its top-left corner at a screen point: the chosen item
    // posts (msg, item id, 0) to the window; nothing is posted when it is dismissed.
    virtual void ShowPopupMenu(MWindow& /*window*/, Point /*at*/, int /*width*/, unsigned /*msg*/,
                               const std::vector<MenuItem>& /*items*/) {}

    // The file open or save dialog, modal over the window. True with the chosen path (UTF-8);
    // false when the user cancelled. A save dialog asks before a chosen file is overwritten, and
    // declining that question counts as a cancel. Hosts without dialogs cancel.
    virtual bool RunFileDialog(MWindow& /*window*/, const FileDialogRequest& /*request*/, std::string& /*path*/) {
        return false;
    }

    // Closes the drop-down lists and pop-up menus the host shows by itself, without a choice.
    virtual void CloseOpenPopups() {}

    // The program's language (a language id such as 1033) from now on: the texts the toolkit
    // draws by itself (file dialogs, edit menus) follow it where the toolkit has them, and stay
    // English where it has not. May be called from any thread.
    virtual void SetLanguage(int /*language_id*/) {}

    // The program has shown its first device view (screenshot point of the Qt host).
    virtual void ViewReady() {}
};

}  // namespace corvatt::dui
