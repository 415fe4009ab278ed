#pragma once

#include <cstdint>

#include "common/ui/MDialog.h"
#include "common/ui/Types.h"

namespace corvatt {

class ConfigStore;

// The drop-up list of the profiles above the profile button: a click switches, a double click
// or F2 renames in place, and two buttons start import and export. It tells the main window
// what was chosen by posting (operation, profile id) and closes; a click outside closes it too.
class ProfileDlg : public dui::MDialog {
public:
    static constexpr const char* kWindowClass = "ProfileDlg";
    // Control ids.
    static constexpr int kBackground = 30;
    static constexpr int kList = 31;
    static constexpr int kImport = 32;
    static constexpr int kExport = 33;
    // Design distances from the button's top up to the list's bottom and to its top.
    static constexpr int kDesignBottomGap = 5;
    static constexpr int kDesignTopGap = 210;

    ProfileDlg(ConfigStore& store, dui::MWindow& owner, dui::TextLookup text, double scale, int current_profile);

    // Opens the list above button (screen rectangle of the profile button) and runs it until it
    // closes.
    static void Run(ConfigStore& store, dui::MWindow& owner, const dui::TextLookup& text, double scale,
                    int current_profile, dui::Rect button);
    // The window rectangle for a button: as wide, its bottom 5 and its top 210 units above the
    // button's top; when that leaves the screen (empty: unknown), mirrored below the button.
    static dui::Rect Place(dui::Rect button, double scale, dui::Rect screen);

    void InitUI() override;
    int OnMessage(int id, int event, intptr_t param) override;
    bool OnEscape() override;

protected:
    void OnDeactivate() override;

private:
    void FillList();
    void OnRenamed(int index);
    void Post(unsigned operation, int profile);
    void Close();
    int SelectedProfile() const;

    ConfigStore& m_store;
    dui::MWindow& m_owner;
    dui::TextLookup m_text;
    double m_scale;
    int m_current_profile;
    // The profile whose name was last edited, and whether a rename happened.
    int m_renamed_profile = 0;
    bool m_renamed = false;
    bool m_closed = false;
};

}  // namespace corvatt
