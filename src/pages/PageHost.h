#pragma once

#include <functional>
#include <string>

#include "catalog/DeviceDescription.h"
#include "common/ui/Host.h"
#include "common/ui/MControl.h"
#include "common/ui/Types.h"
#include "device/DeviceTask.h"
#include "protocol/DeviceState.h"

namespace corvatt {

class ConfigStore;
class Page;
namespace dui {
class MDialog;
}

// What a page may use of the window and the device session.
class PageHost {
public:
    virtual ~PageHost() = default;

    // The window the page's controls live on.
    virtual dui::MDialog& Window() = 0;
    virtual ConfigStore& Store() = 0;
    // The profile whose settings the pages show.
    virtual int CurrentProfile() const = 0;
    // The current model's description (flags such as show_lod, show_dpitips, and its defaults).
    virtual DeviceDescription Description() const = 0;
    // What the last device information read found (sensor, DPI range, highest rate code).
    virtual DeviceInfoValues DeviceInfo() const = 0;
    // Appends a task for the worker.
    virtual void QueueTask(DeviceTask task) = 0;
    // The saving notice and the DPI notice, each when the model shows it.
    virtual void ShowSaveWait() = 0;
    virtual void ShowDpiNotice(int dpi_value) = 0;
    // The layout scale for pages that place controls at run time.
    virtual double LayoutScale() const = 0;
    // The current device's catalogue number (device type; 101 until a device is known).
    virtual int DeviceType() const { return 101; }
    // Enables or disables what leaves the current page (the page tabs and the window's
    // buttons that cover it), while a page must not be left.
    virtual void SetPageSwitchingEnabled(bool enabled) { (void)enabled; }

    // A language text by number (GetLanguageText).
    virtual std::string LanguageText(int text_id) const {
        (void)text_id;
        return {};
    }
    // Message styles and the confirming answer.
    static constexpr int kMessageOk = 0;
    static constexpr int kMessageConfirmCancel = 4;
    static constexpr int kMessageConfirmed = 1;
    // The program's message dialog over the window (ShowMessage): 1 = confirmed.
    virtual int ShowMessage(const std::string& text, const std::string& caption, int style) {
        (void)text;
        (void)caption;
        (void)style;
        return 0;
    }
    // The file open or save dialog over the window: true with the chosen path, false when the
    // user cancelled (the save dialog has already asked before overwriting).
    virtual bool ChooseFile(const dui::FileDialogRequest& request, std::string& path) {
        (void)request;
        (void)path;
        return false;
    }
    // A new design rectangle for a control the page made (the window scales it).
    virtual void SetDesignRect(dui::MControl* control, dui::Rect design) { control->SetRect(design); }
    // Runs step on the worker for the task's code.
    virtual bool RegisterTask(DeviceTask task, std::function<void()> step) {
        (void)task;
        (void)step;
        return false;
    }

    // The lighting page's current mode: the mode the lighting report sends.
    virtual void SetLightMode(int mode) { (void)mode; }
    // Whether the mouse is reached now (a wireless mouse out of the receiver's reach is not).
    virtual bool IsDeviceConnected() { return false; }
    // The profile becomes the current and active one and its name shows; task 5 then reloads
    // every page from it and sends all its settings.
    virtual void SwitchProfile(int profile) { (void)profile; }
    // The profile button shows the current profile's display name again (after a rename).
    virtual void ShowProfileName() {}

    // The macro library changed (a macro added, deleted, renamed or imported): every page
    // reloads its macro lists (Page::Reload with SettingsScope::kMacros).
    virtual void MacroLibraryChanged() {}
    // A macro was just bound to the button: the next task 6 downloads it into the button's
    // macro slot before it sends the button table.
    virtual void SetPendingMacro(int key_code) { (void)key_code; }

    // Key capture for one use (kCaptureRecording, kCaptureButtonKey, kCaptureEditorKey): every
    // key pressed or released from then on reaches the page's OnCapturedKey until it stops.
    // Starting replaces any running capture; stopping keeps the registration.
    virtual void StartKeyCapture(Page& page, int capture_mode) {
        (void)page;
        (void)capture_mode;
    }
    virtual void StopKeyCapture() {}
    // Whether keys typed into other programs are captured (false: only this program's windows).
    virtual bool KeyCaptureSeesOtherPrograms() const { return false; }
};

}  // namespace corvatt
