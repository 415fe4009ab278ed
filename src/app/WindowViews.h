#pragma once

namespace corvatt {

namespace dui {
class MDialog;
}

// The views of the main window, each a set of shown and hidden controls.
enum class WindowView {
    kFirst,         // home with the catalogued models, until the first rescan decides
    kNoDevice,      // nothing connected: the no-device notice
    kDeviceList,    // the device list
    kOpenedDevice,  // a device opened from the list: its tabs and header
    kLinked,        // the wireless mouse linked: its tabs, on the first device tab
    kUnlinked,      // the wireless link lost: the no-device notice
    kHomeTab,       // the home tab chosen: the device header goes
};

// Shows and hides the window's controls for the view, selects its tab and sets the connection
// caption's state. Returns the current tab's item id after the view (0: unchanged).
int ApplyWindowView(dui::MDialog& window, WindowView view);

}  // namespace corvatt
