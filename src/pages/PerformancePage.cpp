/*
 * Builds and runs the performance page: DPI stages with a slider, report rate, lift-off height,
 * sensor options, response time and power options. Each handler writes its value into the current
 * profile's config store first and then queues one device task through Queue, which also shows the
 * saving notice. Load fills every control back from the store and from the host's device
 * information. ApplyDescription hides the groups the model's description turns off. The listed
 * stage count and the last selected stage are kept in atomic members so OnDpiState, which follows
 * the mouse's own DPI changes, can skip repeats.
 */
#include "pages/PerformancePage.h"

#include <algorithm>
#include <array>
#include <optional>

#include "common/text/Text.h"
#include "common/ui/CCheckButton.h"
#include "common/ui/CHelpButton.h"
#include "common/ui/CImageButton.h"
#include "common/ui/CRadioButton.h"
#include "common/ui/DPIControl.h"
#include "common/ui/DPISlider.h"
#include "common/ui/MButton.h"
#include "common/ui/MComboBox.h"
#include "common/ui/MDialog.h"
#include "common/ui/MPicture.h"
#include "common/ui/MText.h"
#include "common/ui/NumberEdit.h"
#include "common/ui/ReporteCtrl.h"
#include "pages/MousePaletteDlg.h"
#include "pages/PageLabel.h"
#include "protocol/SensorTable.h"
#include "store/ConfigStore.h"
#include "store/SettingsKeys.h"

namespace corvatt {

namespace {

using dui::Rect;

constexpr int kTextSend = 509;
constexpr int kTextMilliseconds = 187;
// Group headings and the help buttons' texts.
constexpr int kTextDpiHeading = 501;
constexpr int kTextRateHeading = 502;
constexpr int kTextLiftOffHeading = 503;
constexpr int kTextSensorHeading = 504;
constexpr int kTextResponseHeading = 505;
constexpr int kTextPowerHeading = 506;
constexpr int kTextStageCount = 507;
// Names for a screen reader.
constexpr int kTextDpiName = 140;
constexpr int kTextStageName = 640;
constexpr int kTextRateResetName = 641;
constexpr int kTextDpiHelp = 521;
constexpr int kTextRateHelp = 522;
constexpr int kTextLiftOffHelp = 523;
constexpr int kTextSensorHelp = 524;
constexpr int kTextSensorOption1 = 515;
constexpr int kTextSensorOption2 = 516;
constexpr int kTextSensorOption3 = 517;
constexpr int kTextMotionWakeUp = 533;
constexpr int kTextLightsOffMoving = 534;
constexpr int kTextMouseSettings = 536;
constexpr int kTextMinutes = 537;
constexpr int kTextDpiResetQuestion = 253;
constexpr int kTextDpiResetCaption = 258;
constexpr const char* kLiftOffGroup = "IDC_PER_STC_LOD";
constexpr const char* kResetImage = "img_btn_reset.png";
// Bounds the response-time edit is clamped to in OnResponseTimeTyped.
constexpr int kResponseTimeMin = 4;
constexpr int kResponseTimeMax = 20;
// Store bit for each sensor option checkbox, in the order FindControls returns them; a set of
// checked options is stored as the sum of their bits.
constexpr int kSensorBits[3] = {4, 8, 16};
constexpr int kMaxStageKeys = 7;  // dpi_group0 .. dpi_group6 are loaded
// Highest rate code that lists all seven rates; any other value lists only the first four.
constexpr int kFullRateList = 7;

// A report-rate item: its shown text, the code that is stored and sent, and the colour handed to
// the rate control.
struct RateChoice {
    const char* text;
    int code;
    std::uint32_t colour;
};
// Ordered so the first four are the rates up to 1000Hz that are always listed; ListedRateCount
// cuts the table there.
constexpr std::array<RateChoice, 7> kRateChoices = {{
    {"125Hz", 8, 67825},
    {"250Hz", 4, 15559424},
    {"500Hz", 2, 5109248},
    {"1000Hz", 1, 2139135},
    {"2000Hz", 16, 13173035},
    {"4000Hz", 32, 16776960},
    {"8000Hz", 64, 16777215},
}};

// A sleep-time item: a format filled with the minutes word, and the data stored under the sleep
// key.
struct SleepChoice {
    const char* format;
    int data;
};
// Each item's data is six times the minutes in its text, so the 10-minute item stores 60.
constexpr std::array<SleepChoice, 6> kSleepChoices = {{
    {"1 %s", 6},
    {"2 %s", 12},
    {"6 %s", 36},
    {"10 %s", 60},
    {"20 %s", 120},
    {"30 %s", 180},
}};

// Design rectangles of the page's controls: four bands (DPI, report rate, lift-off and
// sensor, response time and power), each under its heading.
constexpr Rect kDpiHeadingRect{250, 128, 400, 156};
constexpr Rect kDpiHelpRect{404, 131, 426, 153};
constexpr Rect kDpiResetRect{434, 131, 456, 153};
constexpr Rect kCountLabelRect{940, 128, 1110, 156};
constexpr Rect kCountRect{1120, 126, 1270, 158};
constexpr Rect kStagesRect{250, 168, 1270, 268};
constexpr Rect kSliderRect{250, 282, 1060, 336};
constexpr Rect kSendRect{1090, 292, 1270, 326};
constexpr Rect kRateHeadingRect{250, 358, 400, 386};
constexpr Rect kRateHelpRect{404, 361, 426, 383};
constexpr Rect kRateResetRect{434, 361, 456, 383};
constexpr Rect kRateRect{250, 394, 1010, 434};
constexpr Rect kLiftOffHeadingRect{250, 458, 400, 486};
constexpr Rect kLiftOffHelpRect{404, 461, 426, 483};
constexpr Rect kLiftOff1Rect{250, 494, 360, 520};
constexpr Rect kLiftOff2Rect{380, 494, 490, 520};
constexpr Rect kSensorHeadingRect{560, 458, 710, 486};
constexpr Rect kSensorHelpRect{714, 461, 736, 483};
// One rectangle per sensor option; all three options are created under the same id, kSensorOption.
constexpr Rect kSensorRects[3] = {{560, 494, 760, 520}, {770, 494, 970, 520}, {980, 494, 1180, 520}};
constexpr Rect kResponseHeadingRect{250, 548, 520, 576};
constexpr Rect kResponseRect{250, 584, 340, 616};
constexpr Rect kResponseUnitRect{348, 584, 400, 616};
constexpr Rect kPowerHeadingRect{560, 548, 900, 576};
constexpr Rect kSleepRect{560, 584, 720, 616};
constexpr Rect kWakeRect{750, 587, 960, 613};
constexpr Rect kLightsOffRect{980, 587, 1270, 613};
constexpr Rect kMouseSettingsRect{1060, 684, 1270, 720};

}  // namespace

PerformancePage::PerformancePage(PageHost& host) : m_host(host) {}

void PerformancePage::CreateControls(dui::MControl* page) {
    dui::MDialog& w = m_host.Window();
    auto text = [this](int id) { return m_host.LanguageText(id); };
    // A label with a language text; headings are larger and bold.
    auto label = [&](Rect rect, int text_id, bool heading) {
        return CreatePageLabel(m_host, page, 0, rect, text_id, heading ? 14 : 12, heading);
    };
    // The button shows its text and also takes the same text id as its tooltip.
    auto help = [&](int id, Rect rect, int text_id) {
        auto* button = w.Create<dui::CHelpButton>(id, rect, text(text_id), 0, 0, page);
        button->SetTooltipId(text_id);
    };
    // The page covers the device picture behind it.
    w.Create<dui::MPicture>(0, kPageArea, "img_page_bkg.png", 0, 0, page);

    label(kDpiHeadingRect, kTextDpiHeading, true);
    help(kDpiHelp, kDpiHelpRect, kTextDpiHelp);
    // The tooltip is set by text id and then given its current text at once.
    w.Create<dui::CImageButton>(kDpiReset, kDpiResetRect, kResetImage, 0, 0, page)->SetTooltipId(kTextDpiResetCaption);
    w.GetControl(kDpiReset)->SetTooltip(text(kTextDpiResetCaption));
    // The stage-count caption is right-aligned against the count box beside it.
    label(kCountLabelRect, kTextStageCount, false)
        ->SetAlignment(dui::kAlignRight | dui::kAlignVCenter | dui::kAlignSingleLine);
    // Controls that show no name of their own carry one for a screen reader.
    auto name = [&](dui::MControl* control, int text_id) {
        control->SetAccessibleTextId(text_id);
        control->SetAccessibleName(text(text_id));
    };
    // Besides its own name, the stage control names each stage item for a screen reader.
    auto* stages = w.Create<dui::DPIControl>(kDpiStages, kStagesRect, {}, 0, 0, page);
    name(stages, kTextDpiHeading);
    stages->SetAccessibleItemTextId(kTextStageName);
    stages->SetAccessibleItemName(text(kTextStageName));
    name(w.Create<dui::DPISlider>(kDpiSlider, kSliderRect, {}, 0, 0, page), kTextDpiName);
    auto* send = w.Create<dui::MButton>(kDpiSend, kSendRect, text(kTextSend), 0, 0, page);
    send->SetTextId(kTextSend);
    auto* count = w.Create<dui::MComboBox>(kStageCount, kCountRect, {}, 0, 0, page);
    // Offers counts from 1 to two below the control's stage maximum. Each item's data is its
    // count, which OnStageCount and RebuildDpiStageList read back.
    for (int n = 1; n <= dui::DPIControl::kMaxStages - 2; ++n) count->AddItem(text::Format("%d", n), n);
    name(count, kTextStageCount);

    label(kRateHeadingRect, kTextRateHeading, true);
    help(kRateHelp, kRateHelpRect, kTextRateHelp);
    name(w.Create<dui::CImageButton>(kRateReset, kRateResetRect, kResetImage, 0, 0, page), kTextRateResetName);
    name(w.Create<dui::ReporteCtrl>(kReportRate, kRateRect, {}, 0, 0, page), kTextRateHeading);

    // Headings of optional groups are kept so ApplyDescription can hide them together with their
    // controls.
    m_lift_off_heading = label(kLiftOffHeadingRect, kTextLiftOffHeading, true);
    help(kLiftOffHelp, kLiftOffHelpRect, kTextLiftOffHelp);
    auto* low = w.Create<dui::CRadioButton>(kLiftOff1, kLiftOff1Rect, "1.0mm", 0, 0, page);
    auto* high = w.Create<dui::CRadioButton>(kLiftOff2, kLiftOff2Rect, "2.0mm", 0, 0, page);
    // Sharing a group name makes the two heights exclusive radio choices.
    low->SetGroupName(kLiftOffGroup);
    high->SetGroupName(kLiftOffGroup);

    m_sensor_heading = label(kSensorHeadingRect, kTextSensorHeading, true);
    help(kSensorHelp, kSensorHelpRect, kTextSensorHelp);
    const int option_texts[3] = {kTextSensorOption1, kTextSensorOption2, kTextSensorOption3};
    for (int i = 0; i < 3; ++i) {
        // All three options share the id kSensorOption and are told apart only by their order in
        // FindControls.
        auto* option = w.Create<dui::CCheckButton>(kSensorOption, kSensorRects[i], text(option_texts[i]), 0, 0, page);
        option->SetTextId(option_texts[i]);
    }

    m_response_heading = label(kResponseHeadingRect, kTextResponseHeading, true);
    name(w.Create<dui::NumberEdit>(kResponseTime, kResponseRect, {}, 0, 0, page), kTextResponseHeading);
    m_response_unit = label(kResponseUnitRect, kTextMilliseconds, false);

    label(kPowerHeadingRect, kTextPowerHeading, true);

    auto* sleep = w.Create<dui::MComboBox>(kSleepTime, kSleepRect, {}, 0, 0, page);
    name(sleep, kTextPowerHeading);
    for (const SleepChoice& choice : kSleepChoices) {
        // Each item shows the format filled with the minutes word, and the format and text id are
        // passed along with it.
        sleep->AddItem(text::Format(choice.format, text(kTextMinutes)), choice.data, kTextMinutes, choice.format);
    }
    auto* wake = w.Create<dui::CCheckButton>(kMotionWakeUp, kWakeRect, text(kTextMotionWakeUp), 0, 0, page);
    wake->SetTextId(kTextMotionWakeUp);
    auto* lights =
        w.Create<dui::CCheckButton>(kLightsOffMoving, kLightsOffRect, text(kTextLightsOffMoving), 0, 0, page);
    lights->SetTextId(kTextLightsOffMoving);
    auto* settings = w.Create<dui::MButton>(kMouseSettings, kMouseSettingsRect, text(kTextMouseSettings), 0, 0, page);
    settings->SetTextId(kTextMouseSettings);

    // Hides the parts this model does not show right after they are made.
    ApplyDescription();
}

void PerformancePage::ApplyDescription() {
    const DeviceDescription description = m_host.Description();
    dui::MDialog& w = m_host.Window();
    auto show = [&w](int id, bool visible) {
        // FindControls returns every control with the id, so the three sensor options are shown or
        // hidden together.
        for (dui::MControl* control : w.FindControls(id)) control->SetVisible(visible);
    };
    // Only the value 1 shows a group; any other value in the description hides it.
    const bool lod = description.show_lod == 1;
    const bool sensor = description.show_sensor == 1;
    const bool respond = description.show_respond_time == 1;
    show(kLiftOffHelp, lod);
    show(kLiftOff1, lod);
    show(kLiftOff2, lod);
    show(kSensorHelp, sensor);
    show(kSensorOption, sensor);
    show(kResponseTime, respond);
    // A model without lights has no lights to turn off.
    show(kLightsOffMoving, description.lighting == 1);
    // The labels are held as members because they were created with id 0 and cannot be found by
    // id.
    for (auto [label, visible] : {std::pair{m_lift_off_heading, lod}, std::pair{m_sensor_heading, sensor},
                                  std::pair{m_response_heading, respond}, std::pair{m_response_unit, respond}}) {
        // Null until CreateControls has made the labels.
        if (label != nullptr) label->SetVisible(visible);
    }
}

void PerformancePage::SetSliderRange(const std::string& step_text, const std::string& highest_text, int highest_code,
                                     int second_value) {
    auto* slider = m_host.Window().GetControl<dui::DPISlider>(kDpiSlider);
    if (slider == nullptr) return;
    slider->SetDPIDesc(step_text, highest_text);
    // The range set next runs from max(second_value, 1) upward and never ends below its start. For
    // example, second_value 2 with highest_code 40 gives 2..40, and second_value 0 with
    // highest_code 0 gives 1..1.
    slider->SetSecondValue(second_value);
    // The lowest position is the sensor's lowest DPI: 2 (100 DPI at 50 a step) for the sensors
    // that start at 100, else 1.
    slider->SetRange(second_value > 1 ? second_value : 1, std::max(highest_code, second_value > 1 ? second_value : 1));
}

// Sensor code from the last device information read; the DPI conversions on this page depend on
// it.
int PerformancePage::SensorCode() const { return m_host.DeviceInfo().sensor.sensor_code; }

// Reads a key of the current profile; value starts empty and is returned as the store left it.
std::string PerformancePage::StoredText(const std::string& key) {
    std::string value;
    m_host.Store().GetConfigValue(m_host.CurrentProfile(), key, value);
    return value;
}

int PerformancePage::StoredInt(const std::string& key) { return text::ToInt(StoredText(key)); }

// Writes to the current profile only; the device changes only when a queued task runs.
void PerformancePage::Store(const std::string& key, const std::string& value) {
    m_host.Store().SetConfigValue(m_host.CurrentProfile(), key, value);
}

void PerformancePage::StoreInt(const std::string& key, int value) { Store(key, text::Format("%d", value)); }

// Every task this page queues goes through here, so the saving notice follows each one.
void PerformancePage::Queue(DeviceTask task) {
    m_host.QueueTask(task);
    m_host.ShowSaveWait();
}

std::size_t PerformancePage::ListedRateCount() const {
    // For example, a highest rate code of 7 lists 125Hz through 8000Hz; any other code lists 125Hz
    // through 1000Hz.
    return m_host.DeviceInfo().highest_rate_code == kFullRateList ? kRateChoices.size() : 4;
}

void PerformancePage::FillReportRates() {
    auto* rates = m_host.Window().GetControl<dui::ReporteCtrl>(kReportRate);
    if (rates == nullptr) return;
    // The list is rebuilt each time because its length depends on the device read last.
    rates->DeleteAllItems();
    const std::size_t count = ListedRateCount();
    for (std::size_t i = 0; i < count; ++i) {
        rates->AddItem(kRateChoices[i].text, kRateChoices[i].code, kRateChoices[i].colour);
    }
}

void PerformancePage::ShowStageOnSlider(int stage) {
    dui::MDialog& w = m_host.Window();
    auto* stages = w.GetControl<dui::DPIControl>(kDpiStages);
    auto* slider = w.GetControl<dui::DPISlider>(kDpiSlider);
    if (stages == nullptr || slider == nullptr) return;
    const int dpi = stages->GetDPIValue(stage);
    // The slider position comes from the stage's DPI through the sensor's conversion, and the
    // exact DPI is shown as text beside it.
    slider->SetPos(DpiToSliderPosition(SensorCode(), dpi));
    slider->SetValueText(text::Format("%d", dpi));
}

void PerformancePage::Load() {
    dui::MDialog& w = m_host.Window();
    auto* stages = w.GetControl<dui::DPIControl>(kDpiStages);
    auto* count = w.GetControl<dui::MComboBox>(kStageCount);
    if (stages == nullptr || count == nullptr) return;

    // Visibility and the slider range are set first so the values below land in controls shaped
    // for this model.
    ApplyDescription();
    const DeviceInfoValues info = m_host.DeviceInfo();
    SetSliderRange(info.sensor.step_text, info.sensor.highest_text, info.sensor.slider_highest_code,
                   info.slider_second_value);

    // The stored text is shown as it stands; clamping happens only when the user leaves the edit.
    if (auto* edit = w.GetControl<dui::NumberEdit>(kResponseTime)) edit->SetText(StoredText(keys::kButtonRespondTime));

    FillReportRates();
    if (auto* rates = w.GetControl<dui::ReporteCtrl>(kReportRate)) rates->SetSelectCode(StoredInt(keys::kReportRate));

    // All seven stored stages are loaded into the control. RebuildDpiStageList then replaces its
    // items with the stored count.
    for (int stage = 0; stage < kMaxStageKeys; ++stage) {
        stages->SetDPIValue(stage, StoredInt(keys::DpiStageValue(stage)));
        stages->SetDPIColorValue(stage, static_cast<std::uint32_t>(StoredInt(keys::DpiStageColour(stage))));
    }

    // The count box is set from the store before the rebuild, because the rebuild reads the count
    // back from the box.
    count->SelectData(StoredInt(keys::kDpiCount));
    RebuildDpiStageList();

    // A stored index outside the listed stages falls back to stage 0; for example, index 5 with 3
    // listed stages selects 0.
    const int index = StoredInt(keys::kDpiIndex);
    const int selected = index >= 0 && index < m_listed_count.load() ? index : 0;
    stages->SetSelectItem(selected);
    ShowStageOnSlider(selected);

    // Each option's check is its bit in the stored flag. With flag 20 (4 + 16), the first and
    // third options are checked.
    const int sensor_flag = StoredInt(keys::kSensorFlag);
    const std::vector<dui::MControl*> options = w.FindControls(kSensorOption);
    for (std::size_t i = 0; i < options.size() && i < 3; ++i) {
        if (auto* option = dynamic_cast<dui::CCheckButton*>(options[i])) {
            option->SetCheck(false);
            option->SetCheck((sensor_flag & kSensorBits[i]) != 0);
        }
    }

    // Only the stored text "2" selects the 2.0mm radio; anything else, an empty value included,
    // selects 1.0mm.
    const bool high = StoredText(keys::kLiftOffHeight) == "2";
    // Both radios are set explicitly, one on and one off.
    if (auto* radio = w.GetControl<dui::CRadioButton>(high ? kLiftOff2 : kLiftOff1)) radio->SetCheck(true);
    if (auto* radio = w.GetControl<dui::CRadioButton>(high ? kLiftOff1 : kLiftOff2)) radio->SetCheck(false);

    if (auto* sleep = w.GetControl<dui::MComboBox>(kSleepTime)) sleep->SelectData(StoredInt(keys::kSleepLight));
    // A stored 1 checks the box; any other value leaves it clear.
    if (auto* wake = w.GetControl<dui::CCheckButton>(kMotionWakeUp)) wake->SetCheck(StoredInt(keys::kMoveWakeup) == 1);
    if (auto* lights = w.GetControl<dui::CCheckButton>(kLightsOffMoving)) {
        lights->SetCheck(StoredInt(keys::kMoveCloseLight) == 1);
    }
}

void PerformancePage::RebuildDpiStageList() {
    dui::MDialog& w = m_host.Window();
    auto* stages = w.GetControl<dui::DPIControl>(kDpiStages);
    auto* count_box = w.GetControl<dui::MComboBox>(kStageCount);
    if (stages == nullptr || count_box == nullptr) return;
    stages->DeleteAllItems();
    // The count comes from the count box's data, clamped to 0..kMaxStages so the list never grows
    // past the control's maximum.
    const int count = std::clamp(static_cast<int>(count_box->GetCurData()), 0, dui::DPIControl::kMaxStages);
    for (int stage = 0; stage < count; ++stage) {
        // Each stage's DPI and colour are read from the store.
        stages->AddItem(StoredInt(keys::DpiStageValue(stage)),
                        static_cast<std::uint32_t>(StoredInt(keys::DpiStageColour(stage))));
    }
    // The stored index is selected unchecked here; Load replaces it with a checked one.
    const int index = StoredInt(keys::kDpiIndex);
    stages->SetSelectItem(index);
    // The atomics record what is listed so OnDpiState can compare the mouse's state against it.
    m_listed_count = count;
    m_last_stage = index;
}

// Only the count and the box change; OnDpiState rebuilds the stage list after calling this.
void PerformancePage::SetListedStageCount(int count) {
    m_listed_count = count;
    if (auto* box = m_host.Window().GetControl<dui::MComboBox>(kStageCount)) box->SelectData(count);
}

// Records the stage before touching the control, so LastSelectedStage already holds it. Returns
// the stage's DPI, or 0 when the control is missing.
int PerformancePage::SelectDpiStage(int stage) {
    m_last_stage = stage;
    auto* stages = m_host.Window().GetControl<dui::DPIControl>(kDpiStages);
    if (stages == nullptr) return 0;
    stages->SetSelectItem(stage);
    ShowStageOnSlider(stage);
    return stages->GetDPIValue(stage);
}

// Takes focus off the stage control when it holds it; the stage argument is not used.
void PerformancePage::OnFocus(int /*stage*/) {
    dui::MDialog& w = m_host.Window();
    if (w.GetFocusControl() == kDpiStages) w.SetFocusControl(0);
}

// Only a full reload or a DPI reload refills the page.
void PerformancePage::Reload(SettingsScope scope) {
    if (scope == SettingsScope::kAll || scope == SettingsScope::kDpi) Load();
}

// A new device read changes only the slider's range and texts; stored values are left alone.
void PerformancePage::ShowInformation(const DeviceInfoValues& info) {
    SetSliderRange(info.sensor.step_text, info.sensor.highest_text, info.sensor.slider_highest_code,
                   info.slider_second_value);
}

void PerformancePage::OnDpiState(int count, int stage) {
    // A new count from the mouse is stored, and the list is rebuilt from the store, before the
    // stage is looked at.
    if (count != ListedStageCount()) {
        SetListedStageCount(count);
        StoreInt(keys::kDpiCount, count);
        RebuildDpiStageList();
    }
    // A stage beyond the count, or the one already shown, changes nothing, so repeated reports
    // raise no new notice.
    if (stage >= count || stage == LastSelectedStage()) return;
    StoreInt(keys::kDpiIndex, stage);
    // Nothing is queued here, because the stage came from the mouse.
    m_host.ShowDpiNotice(SelectDpiStage(stage));
}

int PerformancePage::OnPageMessage(int id, int event, intptr_t param) {
    // The stage control, the slider and the response-time edit handle several events; every other
    // control acts on a click only.
    switch (id) {
        case kDpiStages: return OnStages(event, param);
        case kDpiSlider: return OnSlider(event);
        case kResponseTime:
            if (event == dui::kEventKillFocus) return OnResponseTimeTyped();
            if (event == dui::kEventClick) return OnResponseTimeSent();
            return 0;
        default: break;
    }
    if (event != dui::kEventClick) return 0;
    switch (id) {
        // The send button only queues the stored stages; their values were stored as they were
        // edited.
        case kDpiSend: Queue(DeviceTask::kSendDpiStages); return 1;
        case kStageCount: return OnStageCount();
        case kDpiReset: return OnDpiReset();
        case kRateReset: return OnRateReset();
        case kReportRate: return OnReportRate();
        case kLiftOff1:
        case kLiftOff2: return OnLiftOff();
        case kSensorOption: return OnSensorOptions();
        case kSleepTime: return OnSleepTime();
        case kMotionWakeUp: return OnMotionOption(kMotionWakeUp, keys::kMoveWakeup);
        case kLightsOffMoving: return OnMotionOption(kLightsOffMoving, keys::kMoveCloseLight);
        default: return 0;
    }
}

int PerformancePage::OnStages(int event, intptr_t param) {
    auto* stages = m_host.Window().GetControl<dui::DPIControl>(kDpiStages);
    if (stages == nullptr) return 0;
    // The control's own selection wins; param is used as the stage only when nothing is selected.
    const int stage = stages->GetSelectItem() >= 0 ? stages->GetSelectItem() : static_cast<int>(param);
    if (stage < 0 || stage >= dui::DPIControl::kMaxStages) return 0;

    if (event == dui::kEventClick || event == dui::kEventSetFocus) {
        StoreInt(keys::kDpiIndex, stage);
        ShowStageOnSlider(stage);
        // Clicking the stage already selected only refreshes the slider; a different stage is sent
        // and announced.
        if (stage != m_last_stage.load()) {
            m_last_stage = stage;
            Queue(DeviceTask::kSendDpiStages);
            m_host.ShowDpiNotice(stages->GetDPIValue(stage));
        }
        return 1;
    }
    // The secondary event opens the colour dialog on the stage's current colour.
    if (event == dui::kEventSecondary) {
        const std::uint32_t colour =
            MousePaletteDlg::Pick(&m_host.Window(), stages->GetDPIColorValue(stage),
                                  [this](int text_id) { return m_host.LanguageText(text_id); });
        // Pick returns 0 when the dialog was closed without OK, so the stage keeps its colour.
        if (colour == 0) return 1;
        stages->SetDPIColorValue(stage, colour);
        StoreInt(keys::DpiStageColour(stage), static_cast<int>(colour));
        // Colours go out with their own task, separate from the DPI values.
        Queue(DeviceTask::kSendDpiColours);
        if (stage != m_last_stage.load()) {
            m_last_stage = stage;
            m_host.ShowDpiNotice(stages->GetDPIValue(stage));
        }
        return 1;
    }
    if (event == dui::kEventKillFocus) {
        // The typed text is snapped to a DPI the sensor supports before it is shown or stored.
        const int value = SnapTypedDpi(SensorCode(), text::ToInt(stages->GetEditText(stage)));
        stages->SetDPIValue(stage, value);
        ShowStageOnSlider(stage);
        if (value == StoredInt(keys::DpiStageValue(stage))) return 1;  // typed back what is stored
        StoreInt(keys::DpiStageValue(stage), value);
        Queue(DeviceTask::kSendDpiStages);
        if (stage != m_last_stage.load()) {
            m_last_stage = stage;
            m_host.ShowDpiNotice(value);
        }
        return 1;
    }
    return 0;
}

int PerformancePage::OnSlider(int event) {
    dui::MDialog& w = m_host.Window();
    auto* stages = w.GetControl<dui::DPIControl>(kDpiStages);
    auto* slider = w.GetControl<dui::DPISlider>(kDpiSlider);
    if (stages == nullptr || slider == nullptr) return 0;
    const int stage = stages->GetSelectItem();
    // With no stage selected, the slider changes nothing in the store, but a click still queues a
    // send.
    if (stage >= 0) {
        const int dpi = SliderPositionToDpi(SensorCode(), slider->GetPos());
        stages->SetDPIValue(stage, dpi);
        slider->SetValueText(text::Format("%d", dpi));
        // The value is stored on every slider event, so the store follows a drag.
        StoreInt(keys::DpiStageValue(stage), dpi);
    }
    // Only a click event queues the send; the other events just update the value and the store.
    if (event == dui::kEventClick) Queue(DeviceTask::kSendDpiStages);
    return 1;
}

int PerformancePage::OnStageCount() {
    dui::MDialog& w = m_host.Window();
    auto* stages = w.GetControl<dui::DPIControl>(kDpiStages);
    auto* count_box = w.GetControl<dui::MComboBox>(kStageCount);
    if (stages == nullptr || count_box == nullptr) return 0;
    const int count = static_cast<int>(count_box->GetCurData());
    // A count below 1 is ignored but still reported as handled.
    if (count < 1) return 1;
    stages->DeleteAllItems();
    StoreInt(keys::kDpiCount, count);
    for (int stage = 0; stage < count; ++stage) {
        stages->AddItem(StoredInt(keys::DpiStageValue(stage)),
                        static_cast<std::uint32_t>(StoredInt(keys::DpiStageColour(stage))));
    }
    // A stored index past the new last stage is pulled back and stored; for example, index 5 with
    // a count of 3 becomes 2.
    int index = StoredInt(keys::kDpiIndex);
    if (index > count - 1) {
        index = count - 1;
        StoreInt(keys::kDpiIndex, index);
    }
    stages->SetSelectItem(index);
    ShowStageOnSlider(index);
    // Kept in line with the list so a later OnDpiState with this count does not rebuild it again.
    m_listed_count = count;
    m_last_stage = index;
    Queue(DeviceTask::kSendDpiStages);
    return 1;
}

// Only the task is queued here; nothing in the store or in this page's controls changes.
int PerformancePage::OnDpiReset() {
    const int answer = m_host.ShowMessage(m_host.LanguageText(kTextDpiResetQuestion),
                                          m_host.LanguageText(kTextDpiResetCaption), PageHost::kMessageConfirmCancel);
    // Only a confirmation resets: closing the question any other way is a refusal.
    if (answer == PageHost::kMessageConfirmed) Queue(DeviceTask::kRestoreDpiDefaults);
    return 1;
}

int PerformancePage::OnRateReset() {
    // When the model's description has no rate_reset default, the button has no effect.
    const std::optional<std::string> value = m_host.Description().defaults.rate_reset;
    if (!value) return 1;
    // Only a rate this mouse offers is stored and sent; anything else in the description file
    // leaves the current rate as it is.
    const std::string code = text::Trim(*value);
    // The search covers only the listed rates. For example, " 1 " trims to "1" and matches 1000Hz,
    // while "16" on a four-rate mouse is rejected.
    const auto* end = kRateChoices.begin() + ListedRateCount();
    if (std::find_if(kRateChoices.begin(), end, [&](const RateChoice& c) { return code == std::to_string(c.code); }) ==
        end) {
        return 1;
    }
    // The wired and the wireless rate keys both get the same code.
    Store(keys::kReportRate, code);
    Store(keys::kReportRateWireless, code);
    if (auto* rates = m_host.Window().GetControl<dui::ReporteCtrl>(kReportRate)) {
        rates->SetSelectCode(text::ToInt(code));
    }
    Queue(DeviceTask::kSendReportRate);
    return 1;
}

int PerformancePage::OnReportRate() {
    auto* rates = m_host.Window().GetControl<dui::ReporteCtrl>(kReportRate);
    if (rates == nullptr) return 0;
    const int code = rates->GetSelectCode();
    // A negative code means no rate is selected, and nothing is stored.
    if (code < 0) return 1;
    StoreInt(keys::kReportRate, code);
    StoreInt(keys::kReportRateWireless, code);
    Queue(DeviceTask::kSendReportRate);
    return 1;
}

int PerformancePage::OnLiftOff() {
    auto* high = m_host.Window().GetControl<dui::CRadioButton>(kLiftOff2);
    // Stores "2" when the 2.0mm radio is checked and "1" otherwise, the same texts Load compares
    // with.
    Store(keys::kLiftOffHeight, high != nullptr && high->GetCheck() ? "2" : "1");
    Queue(DeviceTask::kSendSensorOptions);
    return 1;
}

int PerformancePage::OnSensorOptions() {
    const std::vector<dui::MControl*> options = m_host.Window().FindControls(kSensorOption);
    // The flag is rebuilt from all three checks; for example, first and third checked give 4 + 16
    // = 20.
    int flag = 0;
    for (std::size_t i = 0; i < options.size() && i < 3; ++i) {
        auto* option = dynamic_cast<dui::CCheckButton*>(options[i]);
        if (option != nullptr && option->GetCheck()) flag += kSensorBits[i];
    }
    StoreInt(keys::kSensorFlag, flag);
    Queue(DeviceTask::kSendSensorOptions);
    return 1;
}

int PerformancePage::OnResponseTimeTyped() {
    auto* edit = m_host.Window().GetControl<dui::NumberEdit>(kResponseTime);
    if (edit == nullptr) return 0;
    const std::string typed = edit->GetEditText();
    // Out-of-range values are clamped: 25 becomes 20 and 2 becomes 4, and the edit then shows the
    // corrected text.
    const int value = std::clamp(text::ToInt(typed), kResponseTimeMin, kResponseTimeMax);
    const std::string corrected = text::Format("%d", value);
    if (corrected != typed) edit->SetText(corrected);
    const std::string stored = StoredText(keys::kButtonRespondTime);
    // An empty stored value always gets the new one written, even when it would equal the clamped
    // value.
    if (!stored.empty() && text::ToInt(stored) == value) return 1;  // unchanged
    // Leaving the edit only stores the value; the device gets it when OnResponseTimeSent queues
    // the power options.
    Store(keys::kButtonRespondTime, corrected);
    return 1;
}

int PerformancePage::OnResponseTimeSent() {
    auto* edit = m_host.Window().GetControl<dui::NumberEdit>(kResponseTime);
    if (edit == nullptr) return 0;
    // The stored value is the edit's current text; the power-options task then sends it.
    Store(keys::kButtonRespondTime, edit->GetEditText());
    Queue(DeviceTask::kSendPowerOptions);
    return 1;
}

int PerformancePage::OnSleepTime() {
    auto* sleep = m_host.Window().GetControl<dui::MComboBox>(kSleepTime);
    if (sleep == nullptr) return 0;
    const intptr_t data = sleep->GetCurData();
    // Negative data means no selection, and nothing is stored.
    if (data < 0) return 1;
    StoreInt(keys::kSleepLight, static_cast<int>(data));
    Queue(DeviceTask::kSendPowerOptions);
    return 1;
}

// Shared by both motion checkboxes: the check is stored as "1" or "0" under the given key and sent
// with the power options.
int PerformancePage::OnMotionOption(int id, const char* key) {
    auto* check = m_host.Window().GetControl<dui::CCheckButton>(id);
    if (check == nullptr) return 0;
    Store(key, check->GetCheck() ? "1" : "0");
    Queue(DeviceTask::kSendPowerOptions);
    return 1;
}

}  // namespace corvatt
