/*
 * Maps a control notification to the page that handles it. The first group of ids is routed
 * whatever the event; every later group is routed only on event 2. Lists are checked in order and
 * the first match wins, so an id appearing in two lists goes to the earlier page. Anything
 * unmatched gives kNone.
 */
#include "app/ControlRouting.h"

#include <algorithm>
#include <initializer_list>

#include "pages/ButtonPage.h"
#include "pages/InformationPage.h"
#include "pages/LightingPage.h"
#include "pages/PerformancePage.h"
#include "pages/SettingsPage.h"
#include "profile/ProfileIds.h"

namespace corvatt {
namespace {

// A linear search over a short literal list.
bool In(int id, std::initializer_list<int> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

PageRoute RouteControl(int id, int event) {
    // Routed whatever the event.
    if (In(id, {93, 102, 105})) return PageRoute::kButtons;
    using P = PerformancePage;
    if (In(id, {P::kDpiStages, P::kDpiSlider, P::kResponseTime})) return PageRoute::kDpi;
    if (In(id, {156, 166, 178, 184, 187})) return PageRoute::kMacros;
    if (In(id, {LightingPage::kBrightnessSlider, LightingPage::kSpeedSlider, LightingPage::kPalette,
                LightingPage::kRedField, LightingPage::kGreenField, LightingPage::kBlueField})) {
        return PageRoute::kLighting;
    }

    // From here on, any event other than 2 gives kNone even for ids in the lists below.
    if (event != 2) return PageRoute::kNone;
    if (In(id,
           {67, ButtonPage::kList, 71, 73, 75, 77, 79, 81, 83, 85, 87, 89, 91, 98, 106, 107, ButtonPage::kPicture})) {
        return PageRoute::kButtons;
    }
    if (In(id, {P::kDpiReset, P::kDpiSend, P::kStageCount, P::kRateReset, P::kReportRate, P::kLiftOff1, P::kLiftOff2,
                P::kSensorOption, P::kSensorOption + 1, P::kSensorOption + 2, P::kMotionWakeUp, P::kLightsOffMoving,
                P::kSleepTime})) {
        return PageRoute::kDpi;
    }
    if (In(id, {157, 158, 167, 168, 169, 172, 174, 175, 176, 181, 182, 183, 186, 188, 190, 191})) {
        return PageRoute::kMacros;
    }
    using L = LightingPage;
    // Both the preset range and the slot range include their ends.
    if (In(id, {L::kModeList, L::kReset}) || (id >= L::kFirstPreset && id <= L::kLastPreset) ||
        (id >= L::kFirstSlot && id <= L::kLastSlot)) {
        return PageRoute::kLighting;
    }
    using S = SettingsPage;
    if (In(id, {S::kHeaderFactoryReset, S::kInfoFactoryReset, S::kFactoryReset, S::kBack, S::kCheckUpdate, S::kLanguage,
                S::kAutostart, S::kStartMinimised, S::kCloseToTray, S::kCloseExits})) {
        return PageRoute::kSettings;
    }
    // The profile button is matched by the profile module's own id.
    if (id == profile::kProfileButton) return PageRoute::kProfiles;
    if (In(id, {InformationPage::kReceiverCheck, InformationPage::kMouseCheck})) return PageRoute::kFirmware;
    return PageRoute::kNone;
}

}  // namespace corvatt
