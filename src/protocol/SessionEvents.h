#pragma once

#include <string>
#include <vector>

#include "catalog/DeviceDescription.h"
#include "protocol/DeviceState.h"

namespace corvatt {

// One accepted interface as the device list shows it.
struct DeviceListEntry {
    int device_type = 0;
    int mode = 0;  // 0 = mouse by cable, 1 = receiver
    int online = 0;
    int release_number = 0;
};

// What a device-list refresh found.
struct DeviceListUpdate {
    std::vector<DeviceListEntry> entries;  // every entry of a known model
    int selected_type = 0;                 // the device chosen in the list; 0 when none is known
    bool present = false;                  // any accepted interface at all
    int connection_kind = -1;              // of the current type: -1 none, 0 cable, 1 receiver
};

// A model's description was loaded (the settings database follows it).
struct ModelEvent {
    DeviceDescription description;
    DeviceDescription::Found found;
};

// Battery values for the window header and, when `list` is set, the device list's card.
struct BatteryEvent {
    int device_type = 0;
    int header_level = 0;
    int header_second = 0;
    bool list = false;
    int list_level = 0;
    int list_second = 0;
};

// The receiver reported the wireless mouse linked or lost.
struct LinkEvent {
    bool linked = false;
    int device_type = 0;
    bool receiver = false;  // the current connection goes through the receiver
};

// A settings write through the receiver failed: the mouse is taken as linked again.
struct LinkFailureEvent {
    int device_type = 0;
    bool was_connected = false;
    bool receiver = false;
};

// Which pages reload what the store holds.
enum class SettingsScope {
    kAll,       // button, macro, DPI and (with lighting) lighting pages, in that order
    kDpi,       // the DPI controls only
    kLighting,  // the lighting list only
    kMacros,    // the macro library changed: every list that shows it is filled again
};

// What the device session and the protocol report: the one observer of the device side. Every
// call comes from the worker thread unless noted; an observer that shows it takes the toolkit's
// lock as each control does. Defaults do nothing.
class SessionEvents {
public:
    virtual ~SessionEvents() = default;

    virtual void DeviceListChanged(const DeviceListUpdate& update) { (void)update; }
    virtual void ModelLoaded(const ModelEvent& model) { (void)model; }
    // The device information was read (sensor, DPI range, rates, battery, link state).
    virtual void InformationRead(int device_type, const DeviceInfoValues& info) {
        (void)device_type;
        (void)info;
    }
    virtual void BatteryChanged(const BatteryEvent& battery) { (void)battery; }
    // The receiver's firmware version, "%X%02X" of its reply (e.g. "105").
    virtual void ReceiverVersionRead(const std::string& version) { (void)version; }
    // The device information was read again: the firmware version lines follow it.
    virtual void FirmwareVersionsChanged() {}
    virtual void LinkChanged(const LinkEvent& link) { (void)link; }
    virtual void LinkFailed(const LinkFailureEvent& failure) { (void)failure; }
    virtual void ProfileChanged(int profile) { (void)profile; }
    virtual void SettingsReloaded(SettingsScope scope) { (void)scope; }
    // The mouse changed its DPI state itself: count of active stages (1-6), selected stage.
    virtual void DpiStateChanged(int count, int stage) {
        (void)count;
        (void)stage;
    }
    // The model's settings file could not be used: it was kept as `moved_to` and a new one
    // started.
    virtual void SettingsFileReplaced(const std::string& moved_to) { (void)moved_to; }
};

}  // namespace corvatt
