/*
 * Builds and runs a small modal popup that shows the logo, a version string and a localised line
 * of text. Run creates the window, centres it, shows it modally, then destroys it and returns the
 * modal result. InitUI places the close button, the logo, two text lines that both carry the same
 * version string, and the bottom line. The version string is built from the release number that
 * the device manager reports for index 0. OnMessage turns a click on the close button into
 * DoCancel, which ends the modal loop.
 */
#include "app/AboutDlg.h"

#include "common/text/Text.h"
#include "common/ui/CImageButton.h"
#include "common/ui/MPicture.h"
#include "common/ui/MText.h"
#include "common/ui/Manager.h"
#include "common/ui/Messages.h"
#include "device/DeviceManager.h"
#include "lang/Language.h"

namespace corvatt {

namespace {
constexpr uint32_t kBackColor1 = 0x1A1A1Au;
constexpr uint32_t kBackColor2 = 0x969696u;
constexpr uint32_t kGrey = 0xFF969696u;
constexpr int kCloseTooltip = 5;
constexpr int kVersionLabel = 16;
constexpr int kBottomTextId = 2;
constexpr int kVersionFontSize = 16;
constexpr int kBottomFontSize = 13;
}  // namespace

AboutDlg::AboutDlg(DeviceManager& devices) : m_devices(devices) {}

int AboutDlg::Run(dui::MWindow* owner) {
    // Returns -1 without showing anything when creation fails. Otherwise the window is destroyed
    // before the modal result is returned, so each call builds a fresh window.
    if (!Create(owner, "MWindow", dui::WS_POPUP, {0, 0, kWidth, kHeight}, kWindowName)) return -1;
    SetDisplayTitle(dui::Manager::Instance().GetDeviceName());
    CenterWindow();
    const int result = ShowModal(true);
    DestroyWindow();
    return result;
}

// The number is printed in hex, then split into its first digit and its last two digits. For
// example, 0x123 gives "123", which becomes "v1.23". For a four-digit value such as 0x1234, the
// middle digit is not shown and the result is "v1.34".
std::string AboutDlg::VersionText(int release_number) {
    const std::string hex = text::Format("%x", static_cast<unsigned>(release_number));
    const std::string first = hex.substr(0, 1);
    // A one-digit number has no two last characters: it is its own last part ("0" gives 0.0).
    const std::string last = hex.size() >= 2 ? hex.substr(hex.size() - 2) : hex;
    return text::Format("%s: v%s.%s", GetLanguageText(kVersionLabel), first, last);
}

int AboutDlg::CableReleaseNumber(const DeviceManager& devices) {
    int release_number = 0;
    // Reads release number index 0. A failed read yields 0, which VersionText turns into "v0.0".
    if (!devices.GetReleaseNumber(release_number, 0)) return 0;
    return release_number;
}

void AboutDlg::InitUI() {
    const int w = kWidth;
    const int h = kHeight;
    SetBackColor(kBackColor1, kBackColor2);

    auto* close = Create<dui::CImageButton>(kCloseButton, {w - 40, 15, w - 21, 34}, "sysbtn_close.png");
    close->SetTooltip(GetLanguageText(kCloseTooltip));
    close->SetTooltipId(kCloseTooltip);

    Create<dui::MPicture>(kLogo, {(w - 260) / 2, 80, (w + 260) / 2, 120}, "logo.png");

    const std::string version = VersionText(CableReleaseNumber(m_devices));
    const int left = (w - 200) / 2;
    const int right = left + 200;
    auto* version1 = Create<dui::MText>(kVersionText1, {left, 150, right, 185}, version);
    auto* version2 = Create<dui::MText>(kVersionText2, {left, 185, right, 220}, version);
    for (auto* text : {version1, version2}) {
        text->SetTextColor(kGrey);
        text->SetFont(kVersionFontSize);
        text->SetAlignment(dui::kAlignCenter | dui::kAlignVCenter | dui::kAlignSingleLine);
    }

    // The text id is stored on the control as well as used for the initial string. The close
    // button's tooltip id is stored the same way.
    auto* bottom = Create<dui::MText>(kBottomText, {10, h - 40, w - 10, h - 5}, GetLanguageText(kBottomTextId));
    bottom->SetTextId(kBottomTextId);
    bottom->SetTextColor(kGrey);
    bottom->SetFont(kBottomFontSize);
    bottom->SetAlignment(dui::kAlignCenter | dui::kAlignVCenter | dui::kAlignSingleLine);
}

int AboutDlg::OnMessage(int id, int event, intptr_t /*param*/) {
    // Returns 1 only for a click on the close button, and 0 for any other message.
    if (id == kCloseButton && event == dui::kEventClick) {
        DoCancel();
        return 1;
    }
    return 0;
}

}  // namespace corvatt
