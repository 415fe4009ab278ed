#pragma once

namespace corvatt {

namespace dui {
class MWindow;
}

// "Close to the tray" for the close button: the window hides while the desktop has a tray, and
// is minimised where it has none (saying so the first time), so it can always be brought back.
class HideToTray {
public:
    explicit HideToTray(dui::MWindow& window) : m_window(window) {}

    void Hide();

private:
    dui::MWindow& m_window;
    bool m_told = false;
};

}  // namespace corvatt
