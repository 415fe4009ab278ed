#pragma once

#include <cstdint>

#include "common/ui/Types.h"
#include "pages/Page.h"
#include "pages/PageHost.h"

namespace corvatt {

// The button page: the model's picture with the buttons' labels and the list of buttons with
// their assignments. The picture and the list keep each other's selection.
class ButtonPage : public Page {
public:
    static constexpr int kLayout = 50;
    static constexpr int kCaption = 64;
    static constexpr int kSubCaption = 66;
    static constexpr int kList = 68;
    static constexpr int kPicture = 108;

    explicit ButtonPage(PageHost& host) : m_host(host) {}

    PageRoute Route() const override { return PageRoute::kButtons; }
    int LayoutId() const override { return kLayout; }
    void CreateControls(dui::MControl* layout) override;
    int OnPageMessage(int id, int event, intptr_t param) override;
    void ApplyDescription(const ModelEvent& model) override;
    void ApplyTexts() override;

private:
    // The picture and the list from the description's buttons, in the current language.
    void Fill(const DeviceDescription& description, bool keep_selection);

    PageHost& m_host;
};

}  // namespace corvatt
