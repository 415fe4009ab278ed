#include "app/MainWindowAnchors.h"

#include <algorithm>
#include <iterator>

#include "app/MainWindowIds.h"
#include "common/ui/MControl.h"

namespace corvatt {

namespace {

using namespace main_window;
using Edge = WindowLayout::Edge;

constexpr int kDesignWidth = 1300;
constexpr int kDesignHeight = 788;
// The footer line: pages end here, the version caption and the web link sit below it.
constexpr int kFooterTop = 740;

// The items that follow the right edge of a window wider than the design.
constexpr int kRightEdgeItems[] = {kWebLink,        kCloseButton, kMinimizeButton, kSettingsButton,
                                   kMaximizeButton, kBattery,     kProfileButton,  kDevicePicture};
// The home page's content, kept in the middle of the page.
constexpr int kCentredItems[] = {kDeviceList, kNoDevicePicture, kNoDeviceText, kPreviousButton, kNextButton};

bool In(const int* first, const int* last, int id) { return std::find(first, last, id) != last; }

}  // namespace

WindowLayout::Anchor MainWindowAnchor(const dui::MControl& control, dui::Rect design) {
    const int id = control.GetId();
    if (In(std::begin(kCentredItems), std::end(kCentredItems), id)) return {Edge::kCentre, Edge::kCentre};

    WindowLayout::Anchor anchor;
    const bool backdrop = control.GetClassName() == "MPicture" || control.GetClassName() == "MTabLayout";
    if (In(std::begin(kRightEdgeItems), std::end(kRightEdgeItems), id)) {
        anchor.horizontal = Edge::kEnd;
    } else if (backdrop && design.right == kDesignWidth) {
        anchor.horizontal = Edge::kStretch;
    }
    if (design.top >= kFooterTop) {
        anchor.vertical = Edge::kEnd;
    } else if (backdrop && (design.bottom == kDesignHeight || design.bottom == kFooterTop)) {
        anchor.vertical = Edge::kStretch;
    }
    return anchor;
}

}  // namespace corvatt
