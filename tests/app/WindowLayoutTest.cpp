#include "app/WindowLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/ui/MControl.h"

namespace corvatt {
namespace {

using Edge = WindowLayout::Edge;
using dui::Rect;

std::string Describe(Rect r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

bool Inside(Rect inner, Rect outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

struct Item {
    const char* name;
    Rect design;
    WindowLayout::Anchor anchor;
};

// One control of every kind the main window has, at the design's corners and edges.
const Item kItems[] = {
    {"backdrop", {0, 0, 1300, 788}, {Edge::kStretch, Edge::kStretch}},
    {"title strip", {0, 0, 1300, 56}, {Edge::kStretch, Edge::kStart}},
    {"page", {220, 112, 1300, 740}, {Edge::kStretch, Edge::kStretch}},
    {"close button", {1256, 12, 1288, 44}, {Edge::kEnd, Edge::kStart}},
    {"web link", {880, 750, 1276, 778}, {Edge::kEnd, Edge::kEnd}},
    {"version caption", {24, 750, 520, 778}, {Edge::kStart, Edge::kEnd}},
    {"device list", {150, 130, 1150, 640}, {Edge::kCentre, Edge::kCentre}},
    {"next arrow", {1180, 366, 1220, 406}, {Edge::kCentre, Edge::kCentre}},
    {"logo", {18, 8, 278, 48}, {Edge::kStart, Edge::kStart}},
    {"page item", {1200, 680, 1300, 740}, {Edge::kStart, Edge::kStart}},
};

struct SizeCase {
    int width;
    int height;
};

const SizeCase kSizes[] = {{1300, 788}, {1600, 1000}, {1650, 1000}, {1550, 700}, {1920, 1080},
                           {800, 900},  {2560, 1080}, {1024, 768},  {640, 480},  {1301, 789}};

TEST(WindowLayoutTest, EveryPlacedRectangleStaysInsideTheClient) {
    for (const auto& size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        WindowLayout layout(1300, 788);
        std::vector<std::unique_ptr<dui::MControl>> controls;
        for (const auto& item : kItems) {
            controls.push_back(std::make_unique<dui::MControl>("MPicture"));
            layout.Add(controls.back().get(), item.design, item.anchor);
        }
        const Rect client{0, 0, size.width, size.height};
        layout.Resize(client);

        const double expected_scale = std::min(size.width / 1300.0, size.height / 788.0);
        EXPECT_DOUBLE_EQ(layout.Scale(), expected_scale);
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const Rect placed = controls[i]->GetRect();
            EXPECT_TRUE(Inside(placed, client)) << kItems[i].name << " at " << Describe(placed);
        }

        // The backdrop covers the whole client; the stretched strips reach both sides.
        EXPECT_EQ(controls[0]->GetRect(), client);
        EXPECT_EQ(controls[1]->GetRect().right, size.width);
        EXPECT_EQ(controls[1]->GetRect().left, 0);
        // Edge items keep their scaled distance to the edge they follow.
        const auto scaled = [&](int v) { return static_cast<int>(std::lround(v * expected_scale)); };
        const int design_width = scaled(1300);
        const int design_height = scaled(788);
        EXPECT_EQ(size.width - controls[3]->GetRect().right, design_width - scaled(1288));
        EXPECT_EQ(size.height - controls[4]->GetRect().bottom, design_height - scaled(778));
        EXPECT_EQ(controls[5]->GetRect().left, scaled(24));
        // Centred content keeps equal room on both sides (to a pixel of rounding).
        const Rect list = controls[6]->GetRect();
        EXPECT_LE(std::abs(list.left - (size.width - list.right)), 2) << Describe(list);
        EXPECT_LE(std::abs((list.top - scaled(130)) - (size.height - design_height) / 2), 1) << Describe(list);
        // Plain items keep their scaled place.
        EXPECT_EQ(controls[8]->GetRect(), (Rect{scaled(18), scaled(8), scaled(278), scaled(48)}));
    }
}

TEST(WindowLayoutTest, PlacedRectangleFollowsLaterSizesLikeItsAnchor) {
    // A control placed in pixels at a wide size (the device picture against the right edge)
    // lands at the same distance from that edge at any later size.
    WindowLayout layout(1300, 788);
    dui::MControl picture("MPicture");
    layout.Add(&picture, {730, 120, 1150, 640}, {Edge::kEnd, Edge::kStart});
    layout.Resize({0, 0, 1920, 1000});
    layout.SetPlacedRect(&picture, {1920 - 40 - 400, 150, 1920 - 40, 650});
    EXPECT_EQ(picture.GetRect().right, 1880);

    layout.Resize({0, 0, 1300, 788});
    const Rect at_design = picture.GetRect();
    EXPECT_LE(at_design.right, 1300) << Describe(at_design);
    EXPECT_NEAR(at_design.right, 1300 - std::lround(40 / (1000 / 788.0)), 1);

    layout.Resize({0, 0, 1920, 1000});
    EXPECT_NEAR(picture.GetRect().right, 1880, 1);
}

}  // namespace
}  // namespace corvatt
