/*
 * Joins the program update and the firmware upgrade into one page: both are built on the same host
 * and context, and page clicks, text refreshes and window messages are passed on to them.
 */
#include "update/UpdateFeature.h"

#include "common/ui/Messages.h"
#include "pages/InformationPage.h"

namespace corvatt {

UpdateFeature::UpdateFeature(PageHost& host, UpdateContext& context)
    : m_software(host, context), m_firmware(host, context) {}

int UpdateFeature::LayoutId() const { return InformationPage::kLayout; }

void UpdateFeature::CreateControls(dui::MControl* layout) {
    (void)layout;
    m_software.RegisterTasks();
    m_firmware.RegisterTasks();
}

int UpdateFeature::OnPageMessage(int id, int event, intptr_t param) {
    (void)param;
    if (event != dui::kEventClick) return 0;
    return m_firmware.OnCheckButton(id);
}

void UpdateFeature::ApplyTexts() {
    m_software.ApplyTexts();
    m_firmware.ShowFirmwareVersions();
}

bool UpdateFeature::OnWindowMessage(unsigned msg, std::uintptr_t wparam, intptr_t lparam, intptr_t& result) {
    // The program update is asked first, and the firmware upgrade sees only the messages it did
    // not take.
    if (m_software.OnWindowMessage(msg, wparam, lparam) || m_firmware.OnWindowMessage(msg, wparam, lparam)) {
        result = 1;
        return true;
    }
    return false;
}

}  // namespace corvatt
