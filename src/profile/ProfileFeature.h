#pragma once

#include <cstdint>
#include <string>

#include "pages/Page.h"
#include "pages/PageHost.h"

namespace corvatt {

// The profile button's list and the window message it posts: switch, import and export.
class ProfileFeature : public Page {
public:
    explicit ProfileFeature(PageHost& host);

    PageRoute Route() const override { return PageRoute::kProfiles; }
    // The feature has no page of its own: its list is a window of its own.
    int LayoutId() const override { return 0; }
    void CreateControls(dui::MControl* layout) override { (void)layout; }
    int OnPageMessage(int id, int event, intptr_t param) override;
    bool OnWindowMessage(unsigned msg, std::uintptr_t wparam, intptr_t lparam, intptr_t& result) override;

    // Filters of the save and the open dialog.
    static constexpr const char* kSaveFilter = "Profile (*.xml)";
    static constexpr const char* kOpenFilter = "MouseKey (*.xml)";

    // Imports the file into the current profile; export writes profile to the file. Each tells
    // the user when it failed.
    void ImportFrom(const std::string& path);
    void ExportTo(int profile, const std::string& path);

private:
    void OpenList();
    bool HasLighting() const;
    std::string DisplayName(int profile);
    void Tell(int text_id);

    PageHost& m_host;
};

}  // namespace corvatt
