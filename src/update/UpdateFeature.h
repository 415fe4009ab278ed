#pragma once

#include <cstdint>

#include "pages/Page.h"
#include "pages/PageHost.h"
#include "update/FirmwareUpgrade.h"
#include "update/SoftwareUpdate.h"
#include "update/UpdateContext.h"

namespace corvatt {

// The program update and the firmware upgrade as one feature of the window: it takes the
// information page's check buttons, the update messages and tasks 23, 24, 26 and 27.
class UpdateFeature : public Page {
public:
    UpdateFeature(PageHost& host, UpdateContext& context);

    PageRoute Route() const override { return PageRoute::kFirmware; }
    int LayoutId() const override;
    // The controls are the information and settings pages'; this registers the tasks.
    void CreateControls(dui::MControl* layout) override;
    int OnPageMessage(int id, int event, intptr_t param) override;
    void ShowFirmwareVersions() override { m_firmware.ShowFirmwareVersions(); }
    void ApplyTexts() override;
    bool OnWindowMessage(unsigned msg, std::uintptr_t wparam, intptr_t lparam, intptr_t& result) override;

    SoftwareUpdate& Software() { return m_software; }
    FirmwareUpgrade& Firmware() { return m_firmware; }

private:
    SoftwareUpdate m_software;
    FirmwareUpgrade m_firmware;
};

}  // namespace corvatt
