#pragma once

#include <cstdint>
#include <string>

#include "catalog/DeviceDescription.h"
#include "platform/KeyTranslation.h"
#include "protocol/DeviceState.h"
#include "protocol/SessionEvents.h"

namespace corvatt {

namespace dui {
class MControl;
}

// The pages that handle control notifications of the main window.
enum class PageRoute {
    kNone,  // not handled by a page (the window itself, or nobody)
    kButtons,
    kDpi,
    kMacros,
    kLighting,
    kSettings,  // system settings page, with the factory-settings buttons
    kFirmware,  // the information page's firmware check buttons
    kProfiles,  // the profile button
};

// A page or feature of the main window. It creates its controls, takes the notifications
// routed to it and follows what the device session reports; it reaches the window and the
// session only through its PageHost. Calls that follow the session may come from the worker.
class Page {
public:
    virtual ~Page() = default;

    // Where the window sends this page's notifications.
    virtual PageRoute Route() const = 0;
    // The window's page layout the controls go in (one of the window's page ids).
    virtual int LayoutId() const = 0;
    // Creates the controls on the host's window, inside the page layout.
    virtual void CreateControls(dui::MControl* layout) = 0;
    // A routed notification; nonzero = handled.
    virtual int OnPageMessage(int id, int event, intptr_t param) = 0;

    // Fills the page from the store when its scope was reloaded.
    virtual void Reload(SettingsScope scope) { (void)scope; }
    // A new model's description was loaded (found: which of its parts the file holds).
    virtual void ApplyDescription(const ModelEvent& model) { (void)model; }
    // The device information was read; the receiver's firmware version was read.
    virtual void ShowInformation(const DeviceInfoValues& info) { (void)info; }
    virtual void ShowReceiverVersion(const std::string& version) { (void)version; }
    // The device information was read again: the firmware version lines follow it.
    virtual void ShowFirmwareVersions() {}
    // The mouse changed its DPI state itself.
    virtual void OnDpiState(int count, int stage) {
        (void)count;
        (void)stage;
    }
    // The wireless link was lost (a running recording stops).
    virtual void OnLinkLost() {}
    // Texts that are not a plain text id follow a language switch.
    virtual void ApplyTexts() {}
    // Closes what the page has open (menus, edits, running captures).
    virtual void ClosePopups() {}
    // A key captured while this page's capture runs (capture_mode as it was started through
    // PageHost::StartKeyCapture); true when the page used it.
    virtual bool OnCapturedKey(int capture_mode, const CapturedKey& key) {
        (void)capture_mode;
        (void)key;
        return false;
    }
    // A window message the page owns; true when handled (result set).
    virtual bool OnWindowMessage(unsigned msg, std::uintptr_t wparam, intptr_t lparam, intptr_t& result) {
        (void)msg;
        (void)wparam;
        (void)lparam;
        (void)result;
        return false;
    }
};

}  // namespace corvatt
