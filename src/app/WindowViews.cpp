/*
 * Maps each WindowView to a row of a table: controls to hide, controls to show, the tab to select,
 * the connection caption's state, and which tab counts as current afterwards. ApplyWindowView
 * finds the view's row, hides before it shows, then selects the tab and sets the caption, and
 * finally reports the current tab as the row says. The macros only name groups of ids that several
 * rows share and are undefined after the table.
 */
#include "app/WindowViews.h"

#include <initializer_list>

#include "app/MainWindowIds.h"
#include "common/ui/CDeviceState.h"
#include "common/ui/MDialog.h"
#include "common/ui/MTabCtrl.h"

namespace corvatt {

namespace {

using namespace main_window;

// Set in select_tab or caption_state to leave that part unchanged. It is -2, so -1 stays free as a
// select_tab value, which the kNoDevice row passes.
constexpr int kKeep = -2;

// kKeep reports 0, kHome reports kHomeTab, and kSelected reports the item id of whichever tab is
// selected once the row is applied.
enum class CurrentTab { kKeep, kHome, kSelected };

struct ViewRule {
    WindowView view;
    std::initializer_list<int> show;
    std::initializer_list<int> hide;
    int select_tab;     // kKeep: as it is
    int caption_state;  // kKeep: as it is
    CurrentTab current_tab;
};

#define DEVICE_PAGES kButtonPage, kFunctionPanel, kDpiPage, kMacroPage, kLightPage, kInfoPage
#define DEVICE_HEADER kConnectionCaption, kProfileButton, kFactoryButton, kBattery
// The device list's arrows go with the list: an opened device's views hide them all.
#define LIST_ARROWS kPreviousButton, kNextButton

// A control in neither list of a row keeps its visibility; one listed in both ends up shown,
// because the hide list runs first.
const ViewRule kRules[] = {
    {WindowView::kFirst,
     {kHomePage, kDeviceList, LIST_ARROWS},
     {kTabStrip, kTabBackground, kDevicePicture, kHeaderBackground, DEVICE_HEADER},
     0,
     kKeep,
     CurrentTab::kKeep},
    {WindowView::kNoDevice,
     {kHomePage, kNoDevicePicture, kNoDeviceText, LIST_ARROWS},
     {kTabStrip, kTabBackground, DEVICE_PAGES, kDeviceList, kHeaderBackground, kDevicePicture, kBattery},
     -1,
     0,
     CurrentTab::kHome},
    {WindowView::kDeviceList,
     {kHomePage, kDeviceList, LIST_ARROWS},
     {kTabStrip, kTabBackground, DEVICE_PAGES, kNoDevicePicture, kNoDeviceText, kHeaderBackground, kDevicePicture,
      DEVICE_HEADER},
     kKeep,
     kKeep,
     CurrentTab::kHome},
    {WindowView::kOpenedDevice,
     {kTabStrip, kTabBackground, kHomePage, kHeaderBackground, DEVICE_HEADER},
     {kDeviceList, LIST_ARROWS},
     0,
     1,
     CurrentTab::kHome},
    {WindowView::kLinked,
     {kTabStrip, kTabBackground, kHeaderBackground, kDevicePicture, DEVICE_HEADER},
     {kNoDevicePicture, kNoDeviceText, kHomePage, kDeviceList, LIST_ARROWS},
     1,
     1,
     CurrentTab::kSelected},
    {WindowView::kUnlinked,
     {kNoDevicePicture, kNoDeviceText, kHomePage, LIST_ARROWS},
     {kTabStrip, kTabBackground, kHeaderBackground, kDevicePicture, kDeviceList},
     0,
     0,
     CurrentTab::kSelected},
    {WindowView::kHomeTab,
     {kDeviceList, LIST_ARROWS},
     {kDevicePicture, kTabStrip, kTabBackground, kHeaderBackground, DEVICE_HEADER},
     kKeep,
     kKeep,
     CurrentTab::kKeep},
};

#undef DEVICE_PAGES
#undef DEVICE_HEADER
#undef LIST_ARROWS

}  // namespace

int ApplyWindowView(dui::MDialog& window, WindowView view) {
    const ViewRule* rule = nullptr;
    for (const ViewRule& candidate : kRules) {
        // There is no break, so the last matching row of the seven is the one used.
        if (candidate.view == view) rule = &candidate;
    }
    // A view without a row changes nothing and reports 0.
    if (rule == nullptr) return 0;
    for (int id : rule->hide) {
        // An id the dialog has no control for is skipped.
        if (auto* control = window.GetControl(id)) control->SetVisible(false);
    }
    for (int id : rule->show) {
        if (auto* control = window.GetControl(id)) control->SetVisible(true);
    }
    auto* tabs = window.GetControl<dui::MTabCtrl>(kTabStrip);
    // Without a tab strip no tab is selected, and kSelected then reports 0.
    if (tabs && rule->select_tab != kKeep) tabs->SetSelectItem(rule->select_tab);
    if (rule->caption_state != kKeep) {
        if (auto* caption = window.GetControl<dui::CDeviceState>(kConnectionCaption)) {
            caption->SetState(rule->caption_state);
        }
    }
    switch (rule->current_tab) {
        case CurrentTab::kKeep: return 0;
        case CurrentTab::kHome: return kHomeTab;
        // Reads the selection back rather than using select_tab: kLinked selects index 1 and then
        // returns that item's id.
        case CurrentTab::kSelected: return tabs ? tabs->GetItemId(tabs->GetSelectItem()) : 0;
    }
    // Reached only when current_tab holds a value outside the enum.
    return 0;
}

}  // namespace corvatt
