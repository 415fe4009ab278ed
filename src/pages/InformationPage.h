#pragma once

#include <cstdint>
#include <string>

#include "pages/Page.h"
#include "pages/PageHost.h"

namespace corvatt {

// The information page: the receiver's and the mouse's firmware lines, their check buttons and
// the factory-reset button (which the settings page handles).
class InformationPage : public Page {
public:
    static constexpr int kLayout = 55;
    static constexpr int kReceiverVersion = 243;
    static constexpr int kMouseVersion = 244;
    static constexpr int kFactoryLabel = 245;
    static constexpr int kReceiverStatus = 246;
    static constexpr int kMouseStatus = 247;
    static constexpr int kReceiverCheck = 248;
    static constexpr int kMouseCheck = 249;
    static constexpr int kFactoryReset = 250;

    explicit InformationPage(PageHost& host) : m_host(host) {}

    // The check buttons belong to the firmware feature.
    PageRoute Route() const override { return PageRoute::kNone; }
    int LayoutId() const override { return kLayout; }
    void CreateControls(dui::MControl* layout) override;
    int OnPageMessage(int, int, intptr_t) override { return 0; }
    // "<text 551>: 1.05" for "105", and the firmware status line.
    void ShowReceiverVersion(const std::string& version) override;

private:
    void SetLine(int id, const std::string& text);

    PageHost& m_host;
};

}  // namespace corvatt
