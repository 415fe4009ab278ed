#pragma once

#include <atomic>

#include "protocol/SessionEvents.h"

namespace corvatt {

class DeviceMainDlg;

// Shows what the device session reports, on the main window and its pages, in the order the
// window's behaviour gives. Calls come from the worker, and from the UI thread when the user
// opens another model; every control takes the toolkit's lock.
class SessionPresenter : public SessionEvents {
public:
    explicit SessionPresenter(DeviceMainDlg& window) : m_window(window) {}

    void DeviceListChanged(const DeviceListUpdate& update) override;
    void ModelLoaded(const ModelEvent& model) override;
    void InformationRead(int device_type, const DeviceInfoValues& info) override;
    void BatteryChanged(const BatteryEvent& battery) override;
    void ReceiverVersionRead(const std::string& version) override;
    void FirmwareVersionsChanged() override;
    void LinkChanged(const LinkEvent& link) override;
    void LinkFailed(const LinkFailureEvent& failure) override;
    void ProfileChanged(int profile) override;
    void SettingsReloaded(SettingsScope scope) override;
    void DpiStateChanged(int count, int stage) override;
    void SettingsFileReplaced(const std::string& moved_to) override;

    // The profile button's title for the current profile (also after a language switch).
    void ShowProfileName(int profile);

private:
    // The connection caption's text (and its id, so that it follows a language switch).
    void SetCaption(int text_id, bool with_id);
    void PlaceDevicePicture(const DeviceDescription& description);

    DeviceMainDlg& m_window;
    std::atomic<bool> m_first_view_posted{false};
};

}  // namespace corvatt
