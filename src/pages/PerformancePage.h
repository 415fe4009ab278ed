#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "common/ui/Types.h"
#include "device/DeviceTask.h"
#include "pages/Page.h"
#include "pages/PageHost.h"

namespace corvatt {

namespace dui {
class MControl;
}

// The DPI and performance page: DPI stages, report rate, lift-off, sensor options, response
// time, sleep and motion options. Every change is stored in the current profile first, then a
// task is queued for the worker.
//
// Threads: the handlers run on the UI thread; Load, RebuildDpiStageList and the mouse's own DPI
// reports also run on the worker (the toolkit and the store take their own locks).
class PerformancePage : public Page {
public:
    // Control ids.
    static constexpr int kDpiHelp = 114;
    static constexpr int kDpiReset = 115;
    static constexpr int kDpiStages = 116;
    static constexpr int kDpiSlider = 117;
    static constexpr int kDpiSend = 118;
    static constexpr int kStageCount = 120;
    static constexpr int kRateHelp = 123;
    static constexpr int kRateReset = 124;
    static constexpr int kReportRate = 125;
    static constexpr int kLiftOffHelp = 128;
    static constexpr int kLiftOff1 = 129;
    static constexpr int kLiftOff2 = 130;
    static constexpr int kSensorHelp = 133;
    static constexpr int kSensorOption = 134;  // three check boxes
    static constexpr int kResponseTime = 139;
    static constexpr int kMotionWakeUp = 143;
    static constexpr int kLightsOffMoving = 144;
    static constexpr int kSleepTime = 145;
    static constexpr int kMouseSettings = 149;

    // The page area of the window (design coordinates).
    static constexpr dui::Rect kPageArea{220, 112, 1300, 740};

    // The window's layout of the page.
    static constexpr int kLayout = 52;

    explicit PerformancePage(PageHost& host);

    PageRoute Route() const override { return PageRoute::kDpi; }
    int LayoutId() const override { return kLayout; }
    // Creates the page's controls on the window, inside the page layout.
    void CreateControls(dui::MControl* page_layout) override;
    void Reload(SettingsScope scope) override;
    void ApplyDescription(const ModelEvent&) override { ApplyDescription(); }
    void ShowInformation(const DeviceInfoValues& info) override;
    // The mouse's own DPI report: a new stage count is listed and stored, a new stage selected,
    // stored and shown in the DPI notice; what the page already shows is left alone.
    void OnDpiState(int count, int stage) override;
    void ClosePopups() override { OnFocus(0); }
    // Fills the page from the current profile (LoadPerformancePage).
    void Load();
    // Shows or hides the lift-off, sensor and response-time groups by the model's description.
    void ApplyDescription();
    // The DPI slider's texts, highest position and second value (after the device information).
    void SetSliderRange(const std::string& step_text, const std::string& highest_text, int highest_code,
                        int second_value);
    // Closes what the page has open (ClosePopups): clears the stage list's edit focus.
    void OnFocus(int stage);

    int OnPageMessage(int id, int event, intptr_t param) override;

    // The number of listed stages and the last selected stage, as the page remembers them.
    int ListedStageCount() const { return m_listed_count.load(); }
    int LastSelectedStage() const { return m_last_stage.load(); }
    // Remembers count as the number of listed stages and selects it in the stage-count box.
    void SetListedStageCount(int count);
    // Refills the stage list from the stage-count box and the store.
    void RebuildDpiStageList();
    // Remembers stage as the last selected one, selects it in the stage list and puts the
    // slider at its value. Returns the stage's DPI value.
    int SelectDpiStage(int stage);

private:
    int OnStages(int event, intptr_t param);
    int OnSlider(int event);
    int OnStageCount();
    int OnDpiReset();
    int OnRateReset();
    int OnReportRate();
    int OnLiftOff();
    int OnSensorOptions();
    int OnResponseTimeTyped();
    int OnResponseTimeSent();
    int OnSleepTime();
    int OnMotionOption(int id, const char* key);

    // Queues a task, then the saving notice.
    void Queue(DeviceTask task);
    int SensorCode() const;
    std::string StoredText(const std::string& key);
    int StoredInt(const std::string& key);
    void Store(const std::string& key, const std::string& value);
    void StoreInt(const std::string& key, int value);
    // The slider's position and value text from a stage's value.
    void ShowStageOnSlider(int stage);
    // How many rates the list offers this mouse (the first of kRateChoices).
    std::size_t ListedRateCount() const;
    void FillReportRates();

    PageHost& m_host;
    // Labels that come and go with their groups.
    dui::MControl* m_lift_off_heading = nullptr;
    dui::MControl* m_sensor_heading = nullptr;
    dui::MControl* m_response_heading = nullptr;
    dui::MControl* m_response_unit = nullptr;
    std::atomic<int> m_listed_count{0};
    std::atomic<int> m_last_stage{0};
};

}  // namespace corvatt
