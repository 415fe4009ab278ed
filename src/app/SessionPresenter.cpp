/*
 * Turns each session event into changes on the main window: the connection caption, device list,
 * shown view, battery, profile button and device picture. Page-level events are forwarded to every
 * page in Pages(). SetCaption keeps the caption's text id only when asked, so that a language
 * switch retranslates it. m_first_view_posted is the presenter's only own state and lets
 * kMsgFirstView go out once.
 */
#include "app/SessionPresenter.h"

#include "app/DeviceMainDlg.h"
#include "app/ImageSize.h"
#include "app/MainWindowIds.h"
#include "common/ui/BatteryCtrl.h"
#include "common/ui/CDeviceList.h"
#include "common/ui/CDeviceState.h"
#include "common/ui/CIconButton.h"
#include "common/ui/MPicture.h"
#include "common/ui/MTabCtrl.h"
#include "common/ui/Manager.h"
#include "device/DeviceManager.h"
#include "lang/Language.h"
#include "store/ProfileSetup.h"

namespace corvatt {

using namespace main_window;

namespace {

// The device picture: in its own size, its right edge 150 pixels from the window's, its top at 120.
constexpr int kDevicePictureRightMargin = 150;
constexpr int kDevicePictureTop = 120;

}  // namespace

void SessionPresenter::SetCaption(int text_id, bool with_id) {
    if (auto* caption = m_window.GetControl<dui::CDeviceState>(kConnectionCaption)) {
        caption->SetTitle(GetLanguageText(text_id));
        if (with_id) caption->SetTextId(text_id);
    }
}

void SessionPresenter::DeviceListChanged(const DeviceListUpdate& update) {
    if (auto* list = m_window.GetControl<dui::CDeviceList>(kDeviceList)) {
        // Every entry is cleared first, so devices missing from the update fall back to state 0.
        list->SetAllDeviceState(0);
        for (const auto& entry : update.entries) {
            list->SetDeviceState(entry.device_type, entry.mode, entry.online);
            list->SetDeviceVersion(entry.device_type, entry.release_number);
        }
        // An empty update leaves the selection alone.
        if (!update.entries.empty()) list->SetSelectDevice(update.selected_type);
    }
    // A connection_kind of -1 is treated like no device; 1 picks the receiver caption and any
    // other value the cable one.
    if (!update.present || update.connection_kind == -1) {
        SetCaption(kTextNoDevice, true);
        m_window.ShowView(WindowView::kNoDevice);
    } else {
        SetCaption(update.connection_kind == 1 ? kTextReceiver : kTextCable, true);
        m_window.ShowView(WindowView::kDeviceList);
    }
    if (update.present) m_window.CloseSettingsPageIfOpen();
    m_window.ClosePopups();
    // exchange returns the previous value, so only the first call, from any thread, posts
    // kMsgFirstView.
    if (!m_first_view_posted.exchange(true)) m_window.PostMessage(DeviceMainDlg::kMsgFirstView);
}

void SessionPresenter::ModelLoaded(const ModelEvent& model) {
    for (const auto& page : m_window.Pages()) page->ApplyDescription(model);
    if (model.found.image) PlaceDevicePicture(model.description);
    if (model.found.menu) {
        if (auto* tabs = m_window.GetControl<dui::MTabCtrl>(kTabStrip)) {
            // Only lighting == 1 shows the lighting tab; 0 or any other value hides it.
            tabs->SetItemVisible(kLightingTabIndex, model.description.lighting == 1);
        }
    }
}

void SessionPresenter::PlaceDevicePicture(const DeviceDescription& description) {
    auto* picture = m_window.GetControl<dui::MPicture>(kDevicePicture);
    if (!picture) return;
    picture->SetImage(description.mouse_image);
    int width = 0;
    int height = 0;
    // A failed read or a width of 0 or 1 keeps the picture's current rectangle; only the image
    // changes.
    if (ReadPngSize(dui::Manager::Instance().ResolveImage(description.mouse_image), width, height) && width > 1) {
        // For example, a client width of 1300 and a 400 x 200 image give the rectangle 750,120 to
        // 1150,320.
        const int right = m_window.GetClientRect().Width() - kDevicePictureRightMargin;
        m_window.Layout().SetPlacedRect(picture, {right - width, kDevicePictureTop, right, kDevicePictureTop + height});
    }
}

void SessionPresenter::InformationRead(int, const DeviceInfoValues& info) {
    for (const auto& page : m_window.Pages()) page->ShowInformation(info);
}

void SessionPresenter::BatteryChanged(const BatteryEvent& battery) {
    if (auto* header = m_window.GetControl<dui::BatteryCtrl>(kBattery)) {
        header->SetBatteryInfo(battery.header_level, battery.header_second);
    }
    if (!battery.list) return;
    if (auto* list = m_window.GetControl<dui::CDeviceList>(kDeviceList)) {
        list->SetDeviceBattery(battery.device_type, battery.list_level, battery.list_second);
    }
}

void SessionPresenter::ReceiverVersionRead(const std::string& version) {
    for (const auto& page : m_window.Pages()) page->ShowReceiverVersion(version);
}

void SessionPresenter::FirmwareVersionsChanged() {
    for (const auto& page : m_window.Pages()) page->ShowFirmwareVersions();
}

void SessionPresenter::LinkChanged(const LinkEvent& link) {
    m_window.ClosePopups();
    auto* list = m_window.GetControl<dui::CDeviceList>(kDeviceList);
    if (link.linked) {
        m_window.ShowView(WindowView::kLinked);
        // Passing false sets the title but leaves the caption's stored text id unchanged.
        SetCaption(link.receiver ? kTextReceiver : kTextCable, false);
        if (list) list->SetDeviceState(link.device_type, link.receiver ? 1 : 0, 1);
        return;
    }
    SetCaption(kTextNoDevice, false);
    m_window.ShowView(WindowView::kUnlinked);
    // Here the id is set after all, so the no-device text survives a language switch.
    if (auto* caption = m_window.GetControl<dui::CDeviceState>(kConnectionCaption)) caption->SetTextId(kTextNoDevice);
    if (list) list->SetDeviceState(link.device_type, 1, 0);
    for (const auto& page : m_window.Pages()) page->OnLinkLost();
    // Other devices still online keep the list on the screen.
    const bool others = list && list->GetOnlineDevCount() >= 1;
    for (int id : {kNoDevicePicture, kNoDeviceText}) {
        if (auto* control = m_window.GetControl(id)) control->SetVisible(!others);
    }
    if (list) list->SetVisible(others);
}

void SessionPresenter::LinkFailed(const LinkFailureEvent& failure) {
    m_window.ClosePopups();
    auto* list = m_window.GetControl<dui::CDeviceList>(kDeviceList);
    // The failed device is marked (1, 1) even if it was connected before; only a first connection
    // also updates the caption and the unknown-device entry.
    if (list) list->SetDeviceState(failure.device_type, 1, 1);
    if (failure.was_connected) return;
    SetCaption(failure.receiver ? kTextReceiver : kTextCable, false);
    if (list) list->SetDeviceState(DeviceManager::kUnknownDeviceType, failure.receiver ? 1 : 0, 1);
}

void SessionPresenter::ProfileChanged(int profile) { ShowProfileName(profile); }

void SessionPresenter::ShowProfileName(int profile) {
    // ProfileSetup reads from the session's store, with GetLanguageText as its text source.
    ProfileSetup setup(m_window.Session().Store(), [](int id) { return GetLanguageText(id); });
    if (auto* button = m_window.GetControl<dui::CIconButton>(kProfileButton)) {
        const std::string name = setup.DisplayNameOf(profile);
        if (!name.empty()) button->SetTitle(name);
    }
}

void SessionPresenter::SettingsReloaded(SettingsScope scope) {
    for (const auto& page : m_window.Pages()) page->Reload(scope);
}

void SessionPresenter::SettingsFileReplaced(const std::string& moved_to) {
    m_window.NoteSettingsFileReplaced(moved_to);
    // The note is stored before the message is posted, so the window's handler finds it.
    m_window.PostMessage(DeviceMainDlg::kMsgSettingsReplaced);
}

void SessionPresenter::DpiStateChanged(int count, int stage) {
    for (const auto& page : m_window.Pages()) page->OnDpiState(count, stage);
}

}  // namespace corvatt
