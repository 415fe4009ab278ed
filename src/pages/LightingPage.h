#pragma once

#include <atomic>
#include <cstdint>

#include "common/ui/Types.h"
#include "pages/Page.h"
#include "pages/PageHost.h"

namespace corvatt {

struct LightRecord;

// The lighting page: the profile's lighting modes, and the brightness, speed and colours of the
// mode shown. Every mode keeps its own row in the store; a change is stored in the shown mode's
// row first, then the lighting task is queued.
//
// Threads: the handlers run on the UI thread; Refresh also runs on the worker (after the device
// state is read, a profile is sent or the lighting was reset).
class LightingPage : public Page {
public:
    // Control ids.
    static constexpr int kCaption = 194;
    static constexpr int kModeLabel = 196;
    static constexpr int kModeList = 197;
    static constexpr int kResetLabel = 200;
    static constexpr int kReset = 201;
    static constexpr int kBrightnessLabel = 202;
    static constexpr int kBrightnessValue = 203;
    static constexpr int kBrightnessSlider = 204;
    static constexpr int kSpeedLabel = 205;
    static constexpr int kSpeedValue = 206;
    static constexpr int kSpeedSlider = 207;
    static constexpr int kPresetLabel = 208;
    static constexpr int kFirstPreset = 209;  // eight, group "DEFAULTCOLOR"
    static constexpr int kLastPreset = 216;
    static constexpr int kSlotLabel = 217;
    static constexpr int kFirstSlot = 218;  // seven, group "COLORVALUE"
    static constexpr int kLastSlot = 224;
    static constexpr int kPaletteLabel = 225;
    static constexpr int kPalette = 226;
    static constexpr int kPreview = 227;
    static constexpr int kRedLabel = 228;  // "R", "G", "B"
    static constexpr int kRedField = 231;  // red, green, blue
    static constexpr int kGreenField = 232;
    static constexpr int kBlueField = 233;

    // config_func bits: the editors a mode shows.
    static constexpr int kHasBrightness = 0x1;
    static constexpr int kHasSpeed = 0x2;
    static constexpr int kHasColour = 0x10;
    static constexpr int kHasSlots = 0x800;

    // The window's layout of the page.
    static constexpr int kLayout = 54;

    explicit LightingPage(PageHost& host);

    PageRoute Route() const override { return PageRoute::kLighting; }
    int LayoutId() const override { return kLayout; }
    void CreateControls(dui::MControl* page_layout) override;
    int OnPageMessage(int id, int event, intptr_t param) override;
    // Every reload of the store and the lighting reload refresh the page when the model has
    // lighting.
    void Reload(SettingsScope scope) override;
    void ApplyTexts() override;

    // Makes the default rows when the profile has none, lists the profile's modes and shows
    // the active one.
    void Refresh();
    // The mode shown (the mode list's data), -1 before the first refresh.
    int CurrentMode() const { return m_mode.load(); }

private:
    // Makes the current mode active and shows its editors and values.
    void ShowMode();
    // Places the visible editors one under the other in the lower area and sizes it.
    void ArrangeEditors(int config_func);
    int OnModePicked();
    int OnSlider(int id, int event, int position);
    int OnPreset(int id);
    int OnPalette(int event);
    int OnField(int id);
    int OnSlot(int id);
    int OnReset();
    // Previews the colour and stores it in the current mode's row (the checked slot for modes
    // with colour slots), then queues the lighting task.
    void ApplyColour(std::uint32_t colour);
    bool CurrentRow(LightRecord& row);
    void StoreRow(const LightRecord& row);
    void ShowValueText(int id, int position);
    void ShowColour(std::uint32_t colour);

    PageHost& m_host;
    std::atomic<int> m_mode{-1};
    // The lower area behind the editors.
    dui::MControl* m_area = nullptr;
};

}  // namespace corvatt
