#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "common/ui/Types.h"
#include "pages/Page.h"
#include "pages/PageHost.h"
#include "store/StoreRecords.h"

namespace corvatt {

namespace dui {
class MComboBox2;
}

// The button page: the model's picture and the list of its buttons, which keep each other's
// selection, and beside them the function chooser for the selected button: six function lists,
// the keyboard-key and two-value panels, disabling and the resets. Every choice is stored in
// the current profile, then task 6 sends the button table.
//
// Threads: the handlers run on the UI thread; Reload and ApplyDescription also come from the
// worker (the toolkit and the store take their own locks, the button list its own mutex).
class ButtonPage : public Page {
public:
    static constexpr int kLayout = 50;
    // Control ids.
    static constexpr int kCaption = 64;
    static constexpr int kSubCaption = 66;
    static constexpr int kResetAll = 67;
    static constexpr int kList = 68;
    static constexpr int kButtonName = 70;
    static constexpr int kResetButton = 71;
    static constexpr int kMouseList = 73;
    static constexpr int kMediaList = 75;
    static constexpr int kMacroList = 77;
    static constexpr int kShortcutList = 79;
    static constexpr int kDpiList = 81;
    static constexpr int kSpecialList = 83;
    static constexpr int kOpenKeyPanel = 85;
    static constexpr int kOpenValuePanel = 87;
    static constexpr int kDisable = 89;
    // Keyboard panel.
    static constexpr int kKeyPanel = 90;
    static constexpr int kKeyClose = 91;
    static constexpr int kKeyCaption = 92;
    static constexpr int kKeyField = 93;
    static constexpr int kCtrlToggle = 94;
    static constexpr int kWinToggle = 95;
    static constexpr int kAltToggle = 96;
    static constexpr int kShiftToggle = 97;
    static constexpr int kKeyOk = 98;
    // Two-value panel.
    static constexpr int kValuePanel = 99;
    static constexpr int kValueCaption = 100;
    static constexpr int kCountLabel = 101;
    static constexpr int kCountField = 102;
    static constexpr int kIntervalLabel = 103;
    static constexpr int kUnitLabel = 104;
    static constexpr int kIntervalField = 105;
    static constexpr int kValueOk = 106;
    static constexpr int kValueClose = 107;
    static constexpr int kPicture = 108;

    explicit ButtonPage(PageHost& host) : m_host(host) {}

    PageRoute Route() const override { return PageRoute::kButtons; }
    int LayoutId() const override { return kLayout; }
    void CreateControls(dui::MControl* layout) override;
    int OnPageMessage(int id, int event, intptr_t param) override;
    void Reload(SettingsScope scope) override;
    void ApplyDescription(const ModelEvent& model) override;
    void ApplyTexts() override;
    void ClosePopups() override;
    bool OnCapturedKey(int capture_mode, const CapturedKey& key) override;

    // Page refresh: first button selected, every description from the store, panel refresh.
    void Refresh();
    // The selected button's key code.
    int SelectedKeyCode() const { return m_selected_key.load(); }
    // Whether the function chooser is slid open.
    bool ChooserOpen() const;

private:
    // A button of the list: its name, key code and default description.
    struct Button {
        std::string name;
        int key_code = 0;
        int default_desc = 0;
        int default_type = 0;  // the device default (0: unknown)
        int default_value = 0;
    };

    void FillButtons(const DeviceDescription& description, bool keep_selection);
    void ShowDescriptions();
    std::string DefaultDescription(int key_code) const;
    const Button* FindButton(int key_code) const;  // m_buttons_mutex held
    void RefreshPanel();
    void ShowMark(int type);
    void SelectButton(int index, bool from_list);
    void ShowKeyPanel(bool show);
    void ShowValuePanel(bool show);
    void ClearCapturedKey();
    // False (with the notice shown) when the selected button is the primary one.
    bool Guard();
    // Stores the record of the selected button and queues task 6; true when a row was written.
    bool Assign(int type, int value, int value2, const std::string& desc);

    int OnList(int id);
    int OnKeyOk();
    int OnValueOk();
    int OnNumberField(int id, int event);
    // The reset question; true when confirmed.
    bool ConfirmReset();
    int OnResetButton();
    int OnResetAll();

    dui::MComboBox2* ComboOf(int list_id) const;

    PageHost& m_host;
    dui::MControl* m_chooser = nullptr;
    mutable std::mutex m_buttons_mutex;
    std::vector<Button> m_buttons;
    std::atomic<int> m_selected_key{0};
    // The key captured in the key field (virtual-key code, 0 = none) and its name.
    uint32_t m_captured_code = 0;
    std::string m_captured_name;
    bool m_capturing = false;
};

}  // namespace corvatt
