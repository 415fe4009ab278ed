#pragma once

#include "profile/ProfileIds.h"

namespace corvatt::main_window {

// Control ids of the main window's own controls.
enum : int {
    kBackground = 30,
    kDevicePicture = 31,
    kCaptionBackground = 32,
    kHeaderBackground = 33,
    kLogo = 34,
    kCaptionText = 35,
    kVersionCaption = 36,
    kWebLink = 37,
    kCloseButton = 38,
    kMinimizeButton = 39,
    kSettingsButton = 40,
    kMaximizeButton = 41,
    kBattery = 43,
    kConnectionCaption = 44,
    kProfileButton = profile::kProfileButton,
    kFactoryButton = 46,
    kTabBackground = 47,
    kTabStrip = 48,
    kHomePage = 49,
    kButtonPage = 50,
    kFunctionPanel = 51,
    kDpiPage = 52,
    kMacroPage = 53,
    kLightPage = 54,
    kInfoPage = 55,
    kSettingsPage = 56,
    kDeviceList = 57,
    kNoDevicePicture = 58,
    kNoDeviceText = 59,
    kPreviousButton = 60,
    kNextButton = 61,
};

// Text ids the window's own controls show.
enum : int {
    kTextVersion = 17,
    kTextNoDevice = 50,
    kTextCable = 51,
    kTextReceiver = 52,
    kTextNoDeviceTitle = 56,
    kTextDeviceNotReady = 57,
    kTextProfile = 61,
    kTextProfileTitle = 576,
    kTextExit = 12,
    kTextClose = 5,
    kTextSettings = 642,
    kTextMinimise = 643,
    kTextMaximise = 644,
    kTextPages = 647,
    kTextDevices = 648,
    kTextSettingsReplacedTitle = 830,
    kTextSettingsReplaced = 831,
};

// The home tab's item id.
inline constexpr int kHomeTab = 1;
// The lighting tab's index in the tab strip.
inline constexpr int kLightingTabIndex = 4;

}  // namespace corvatt::main_window
