/*
 * Checks RouteControl, which maps a control id and an event code to the PageRoute of the page that
 * handles it. Each case runs through one table-driven loop. Some ids route under any event. Others
 * route only when the event is 2, the activation event, and give kNone for any other event. Ids
 * the window handles itself, and unknown ids, give kNone.
 */
#include "app/ControlRouting.h"

#include <gtest/gtest.h>

namespace corvatt {
namespace {

TEST(ControlRoutingTest, IdsGoToTheirPages) {
    // One expectation: the id and event passed to RouteControl, and the route it must return.
    struct Case {
        int id;
        int event;
        PageRoute route;
    };
    // The activation-only rows also pin the edges of the routed id ranges. For example, 216 and
    // 218 reach the lighting page but 217 between them does not, and 225 just past 224 does not.
    const Case cases[] = {
        // Routed whatever the event.
        {93, 0, PageRoute::kButtons},
        {105, 7, PageRoute::kButtons},
        {139, 1, PageRoute::kDpi},
        {116, 9, PageRoute::kDpi},
        {156, 0, PageRoute::kMacros},
        {187, 3, PageRoute::kMacros},
        {204, 0, PageRoute::kLighting},
        {233, 5, PageRoute::kLighting},
        // Only on activation.
        {67, 2, PageRoute::kButtons},
        {67, 1, PageRoute::kNone},
        {108, 2, PageRoute::kButtons},
        {145, 2, PageRoute::kDpi},
        {145, 0, PageRoute::kNone},
        {169, 2, PageRoute::kMacros},
        {209, 2, PageRoute::kLighting},
        {216, 2, PageRoute::kLighting},
        {217, 2, PageRoute::kNone},
        {218, 2, PageRoute::kLighting},
        {224, 2, PageRoute::kLighting},
        {224, 0, PageRoute::kNone},
        {225, 2, PageRoute::kNone},
        {46, 2, PageRoute::kSettings},
        {250, 2, PageRoute::kSettings},
        {277, 2, PageRoute::kSettings},
        {287, 2, PageRoute::kSettings},
        {248, 2, PageRoute::kFirmware},
        {249, 2, PageRoute::kFirmware},
        // The window's own ids and unknown ids.
        {38, 2, PageRoute::kNone},
        {149, 2, PageRoute::kNone},
        {9999, 2, PageRoute::kNone},
    };
    for (const auto& c : cases) {
        // The message names the id and the event, so a failing row can be found among the many the
        // loop checks.
        EXPECT_EQ(RouteControl(c.id, c.event), c.route) << "id " << c.id << " event " << c.event;
    }
}

}  // namespace
}  // namespace corvatt
