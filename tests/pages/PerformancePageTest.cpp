/*
 * Drives the performance page end to end through the page fixture. Controls are looked up by id in
 * the fixture's window and driven with clicks, edits, drags and combo choices. Each result is
 * checked in up to three places: the settings store (Set/Value), the sent commands and save waits
 * the fixture records, and the virtual mouse's state read back through Mouse(id). Most tests call
 * Connect first so a mouse is present. Load re-reads the store into the controls, and
 * ApplyDescription re-applies the model description's visibility flags without a reload; texts
 * come from the fixture's lookup as "T" plus the text id.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PageFixture.h"
#include "common/ui/CCheckButton.h"
#include "common/ui/CColorButton.h"
#include "common/ui/CImageButton.h"
#include "common/ui/CRadioButton.h"
#include "common/ui/DPISlider.h"
#include "common/ui/MButton.h"
#include "common/ui/MComboBox.h"
#include "common/ui/NumberEdit.h"
#include "common/ui/ReporteCtrl.h"
#include "pages/MousePaletteDlg.h"
#include "protocol/SensorTable.h"

namespace corvatt::testing {
namespace {

using Page = PerformancePage;

// ---- controls and loading ----

class PerformancePageTest : public PageFixture {};

TEST_F(PerformancePageTest, CreatesEveryControlWithItsClassAndTexts) {
    // Each listed id must exist with exactly this class name and lie inside the page area from
    // (220,112) to (1300,740); the help buttons of every group share the class name CHelpButton.
    const std::vector<std::pair<int, std::string>> classes = {
        {114, "CHelpButton"},  {115, "CImageButton"}, {116, "DPIControl"},   {117, "DPISlider"},
        {118, "MButton"},      {120, "MComboBox"},    {123, "CHelpButton"},  {124, "CImageButton"},
        {125, "ReporteCtrl"},  {128, "CHelpButton"},  {129, "CRadioButton"}, {130, "CRadioButton"},
        {133, "CHelpButton"},  {134, "CCheckButton"}, {139, "NumberEdit"},   {143, "CCheckButton"},
        {144, "CCheckButton"}, {145, "MComboBox"},    {149, "MButton"}};
    for (const auto& [id, name] : classes) {
        ASSERT_NE(window.GetControl(id), nullptr) << id;
        EXPECT_EQ(window.GetControl(id)->GetClassName(), name) << id;
        const dui::Rect r = window.GetControl(id)->GetRect();
        EXPECT_TRUE(r.left >= 220 && r.top >= 112 && r.right <= 1300 && r.bottom <= 740) << id;
    }
    // Id 134 is shared by three sensor option boxes, so FindControls returns all of them in order,
    // with text ids 515, 516 and 517.
    const auto options = window.FindControls(134);
    ASSERT_EQ(options.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dynamic_cast<dui::CCheckButton*>(options[i])->GetTitle(), text::Format("T%d", 515 + i));
        EXPECT_EQ(options[i]->GetTextId(), 515 + i);
    }
    EXPECT_EQ(Control<dui::CRadioButton>(129)->GetTitle(), "1.0mm");
    EXPECT_EQ(Control<dui::CRadioButton>(130)->GetGroupName(), "IDC_PER_STC_LOD");
    EXPECT_EQ(Control<dui::MButton>(149)->GetTextId(), 536);

    std::vector<std::string> texts;
    std::vector<intptr_t> data;
    // The sleep combo's item data is six times the leading number of its text, e.g. "10 T537"
    // carries 60; Load later selects an item by this data.
    for (const auto& item : Control<dui::MComboBox>(145)->GetItems()) {
        texts.push_back(item.text);
        data.push_back(item.data);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"1 T537", "2 T537", "6 T537", "10 T537", "20 T537", "30 T537"}));
    EXPECT_EQ(data, (std::vector<intptr_t>{6, 12, 36, 60, 120, 180}));
    // The stage count combo lists 1 to 6, with data equal to the shown number.
    ASSERT_EQ(Control<dui::MComboBox>(120)->GetItemCount(), 6);
    EXPECT_EQ(Control<dui::MComboBox>(120)->GetItemText(5), "6");
    EXPECT_EQ(Control<dui::MComboBox>(120)->GetItemData(5), 6);

    // A language change re-applies the remembered ids.
    window.ApplyTexts([](int id) { return text::Format("L%d", id); });
    // Combo items are rebuilt as well: the number stays and only the T537 suffix becomes L537.
    EXPECT_EQ(Control<dui::CCheckButton>(143)->GetTitle(), "L533");
    EXPECT_EQ(Control<dui::MComboBox>(145)->GetItemText(3), "10 L537");
}

TEST_F(PerformancePageTest, LoadShowsTheStoredSettings) {
    Connect("v1-wired");  // the mouse's own settings were read back into the store
    // 53 is 32+16+4+1, so of the option bits 4, 8 and 16 only 8 is clear; the 32 and 1 bits have
    // no box.
    Set("sensor_flag", "53");
    Set("liftoff_height", "2");
    Set("sleep_light", "60");
    Set("move_wakeup", "1");
    Set("move_closelight", "0");
    Set("button_respondtime", "12");
    page.Load();

    // The stage count combo is selected by data, here 4 from the connected mouse's stored count.
    EXPECT_EQ(Control<dui::MComboBox>(120)->GetCurData(), 4);
    const auto stages = Stages()->GetStages();
    ASSERT_EQ(stages.size(), 4u);
    EXPECT_EQ(stages[1].value, 800);
    EXPECT_EQ(stages[0].color, 0x0000FFu);  // red, as the mouse holds it
    EXPECT_EQ(Stages()->GetSelectItem(), 1);
    EXPECT_EQ(Control<dui::DPISlider>(117)->GetPos(), 16);  // 800 / 50 on sensor 17
    EXPECT_EQ(Control<dui::DPISlider>(117)->GetHighDesc(), "24000");
    EXPECT_EQ(Control<dui::DPISlider>(117)->GetMax(), 232);
    // Report rate code 2 is selected by its code, not by its position in the list.
    EXPECT_EQ(Control<dui::ReporteCtrl>(125)->GetSelectCode(), 2);

    const auto options = window.FindControls(134);
    EXPECT_TRUE(dynamic_cast<dui::CCheckButton*>(options[0])->GetCheck());   // 4
    EXPECT_FALSE(dynamic_cast<dui::CCheckButton*>(options[1])->GetCheck());  // 8
    EXPECT_TRUE(dynamic_cast<dui::CCheckButton*>(options[2])->GetCheck());   // 16
    EXPECT_TRUE(Control<dui::CRadioButton>(130)->GetCheck());
    EXPECT_FALSE(Control<dui::CRadioButton>(129)->GetCheck());
    EXPECT_EQ(Control<dui::MComboBox>(145)->GetCurData(), 60);
    EXPECT_TRUE(Control<dui::CCheckButton>(143)->GetCheck());
    EXPECT_FALSE(Control<dui::CCheckButton>(144)->GetCheck());
    EXPECT_EQ(Control<dui::NumberEdit>(139)->GetEditText(), "12");

    // A stored stage beyond the list selects the first; anything but "2" is 1.0 mm.
    Set("dpi_index", "5");
    Set("liftoff_height", "02");
    page.Load();
    EXPECT_EQ(Stages()->GetSelectItem(), 0);
    EXPECT_TRUE(Control<dui::CRadioButton>(129)->GetCheck());
    // Loading only shows values: it queues nothing, even when the stored index is out of range.
    EXPECT_TRUE(queued.empty());
}

TEST_F(PerformancePageTest, ReportRatesFollowTheDeviceCapability) {
    struct Case {
        int highest;
        std::vector<int> codes;
    };
    // Capability codes 4 and 6 both give the four base rates; 7 adds codes 16, 32 and 64. Each
    // Load rebuilds the list from info_override.
    for (const Case& c : {Case{6, {8, 4, 2, 1}}, Case{4, {8, 4, 2, 1}}, Case{7, {8, 4, 2, 1, 16, 32, 64}}}) {
        DeviceInfoValues info;
        info.highest_rate_code = c.highest;
        info_override = info;
        page.Load();
        std::vector<int> codes;
        for (const auto& item : Control<dui::ReporteCtrl>(125)->GetItems()) codes.push_back(item.code);
        EXPECT_EQ(codes, c.codes) << c.highest;
    }
    // These items come from the last case (code 7): seven entries, 125Hz first and 8000Hz last.
    const auto items = Control<dui::ReporteCtrl>(125)->GetItems();
    EXPECT_EQ(items[0].text, "125Hz");
    EXPECT_EQ(items[0].color, 67825u);
    EXPECT_EQ(items[3].color, 2139135u);
    EXPECT_EQ(items[6].text, "8000Hz");
    EXPECT_EQ(items[6].color, 16777215u);
}

TEST_F(PerformancePageTest, GroupsFollowTheModelDescription) {
    description.show_lod = 1;
    description.show_sensor = 0;
    description.show_respond_time = 0;
    // Only the LOD group shows: both radios are visible, while the sensor options, their help
    // button 133 and the response-time edit 139 are hidden.
    page.Load();
    EXPECT_TRUE(window.GetControl(129)->IsVisible());
    EXPECT_TRUE(window.GetControl(130)->IsVisible());
    for (dui::MControl* option : window.FindControls(134)) EXPECT_FALSE(option->IsVisible());
    EXPECT_FALSE(window.GetControl(133)->IsVisible());
    EXPECT_FALSE(window.GetControl(139)->IsVisible());

    description.show_lod = 0;
    description.show_sensor = 1;
    // ApplyDescription alone re-applies the flags; the LOD help button 128 hides along with its
    // radios.
    page.ApplyDescription();
    EXPECT_FALSE(window.GetControl(128)->IsVisible());
    EXPECT_FALSE(window.GetControl(130)->IsVisible());
    for (dui::MControl* option : window.FindControls(134)) EXPECT_TRUE(option->IsVisible());

    // Lights off while moving only on a model with lights.
    EXPECT_TRUE(window.GetControl(144)->IsVisible());
    // Clearing lighting hides only the lights-off box 144; the wake-on-move box 143 stays.
    description.lighting = 0;
    page.ApplyDescription();
    EXPECT_FALSE(window.GetControl(144)->IsVisible());
    EXPECT_TRUE(window.GetControl(143)->IsVisible());
}

// ---- handlers, end to end with the virtual mouse ----

struct TypedCase {
    // model is the virtual mouse to connect, typed is the text committed to stage 2, and stored is
    // the snapped value expected in the store, the edit and the stage list.
    std::string model;
    std::string typed;
    int stored;
};

class TypedDpi : public PageFixture, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedDpi, StoresSnappedValueAndTheMouseHoldsIt) {
    const int id = Connect(GetParam().model);
    const int sensor = sim->State(id)->sensor_code;
    // Committing stage 2 snaps and clamps the text, e.g. on v1-wired 10150 becomes 10100, 990
    // becomes 950 and 99999 is held at 24000, while on v2-wired 70 is raised to 100.
    Stages()->CommitEdit(2, GetParam().typed);

    EXPECT_EQ(Value("dpi_group2_value"), text::Format("%d", GetParam().stored));
    EXPECT_EQ(Stages()->GetEditText(2), text::Format("%d", GetParam().stored));
    EXPECT_EQ(Stages()->GetDPIValue(2), GetParam().stored);
    // The slider's lowest position is 2 on sensors 149 and 150 (100 DPI), else 1.
    auto* slider = Control<dui::DPISlider>(117);
    EXPECT_EQ(slider->GetMin(), sensor == 150 ? 2 : 1);
    // The slider shows the position of the stage's value, clamped to the slider's own range.
    EXPECT_EQ(slider->GetPos(),
              std::clamp(DpiToSliderPosition(sensor, GetParam().stored), slider->GetMin(), slider->GetMax()));
    EXPECT_EQ(queued, std::vector<int>{9});
    EXPECT_EQ(save_waits, 1);
    EXPECT_EQ(dpi_notices, std::vector<int>{GetParam().stored});  // stage 2 was not the selected one
    const SensorCaps caps = LookupSensor(sensor);
    // The mouse holds the sensor's encoding of the clamped value, so the send reached the device.
    EXPECT_EQ(Mouse(id).dpi_codes[2], EncodeDpi(sensor, ClampStageValue(caps, GetParam().stored)));
}
INSTANTIATE_TEST_SUITE_P(Values, TypedDpi,
                         ::testing::Values(TypedCase{"v1-wired", "10150", 10100}, TypedCase{"v1-wired", "990", 950},
                                           TypedCase{"v1-wired", "99999", 24000},
                                           TypedCase{"v2-wired", "26050", 26050 / 50 * 50},
                                           TypedCase{"v2-wired", "70", 100}));

TEST_F(PerformancePageTest, TypedValueOnTheSelectedStageShowsNoNotice) {
    Connect("v1-wired");
    Stages()->CommitEdit(1, "1234");  // stage 1 is selected
    // 1234 snaps down to 1200; the value still goes out with a single send.
    EXPECT_EQ(Value("dpi_group1_value"), "1200");
    EXPECT_TRUE(dpi_notices.empty());
    EXPECT_EQ(queued, std::vector<int>{9});
}

// Leaving an edit whose value is what the store holds writes and sends nothing. The stored
// texts are given a form the page never writes ("0800", "08"), so a write would show.
TEST_F(PerformancePageTest, EditsFinishedUnchangedStoreAndSendNothing) {
    Connect("v1-wired");
    // The same value, one that snaps to it, and one with a leading zero; on a stage that is not
    // selected (a change would also show the DPI notice) and on the selected one.
    for (const int stage : {2, 1}) {
        const std::string key = text::Format("dpi_group%d_value", stage);
        // The store's text for the stage is read once per stage and used as the base for all three
        // typed forms.
        const int stored = text::ToInt(Value(key));
        for (const std::string& typed :
             {text::Format("%d", stored), text::Format("%d", stored + 10), text::Format("0%d", stored)}) {
            SCOPED_TRACE(key + " typed " + typed);
            // Before each commit the stored text is rewritten with a leading zero, so any write of
            // the canonical form would change it.
            Set(key, text::Format("0%d", stored));
            // E.g. with 800 stored on stage 1, typing 800, 810 or 0800 all snap to 800, which
            // equals the stored number.
            Stages()->CommitEdit(stage, typed);
            EXPECT_EQ(Value(key), text::Format("0%d", stored));
            // The edit is still redrawn in canonical form even though nothing is stored.
            EXPECT_EQ(Stages()->GetEditText(stage), text::Format("%d", stored));
            EXPECT_TRUE(queued.empty());
            EXPECT_EQ(save_waits, 0);
            EXPECT_TRUE(dpi_notices.empty());
        }
    }

    auto* edit = Control<dui::NumberEdit>(139);
    // The same rule holds for the response time: "8" left over a stored "08" leaves the store
    // untouched.
    Set("button_respondtime", "08");
    edit->SetText("8");
    edit->FocusIn();
    edit->FocusOut();
    EXPECT_EQ(Value("button_respondtime"), "08");
    EXPECT_TRUE(queued.empty());
}

TEST_F(PerformancePageTest, ChoosingAStageStoresItAndSendsOnlyAChange) {
    const int id = Connect("v1-wired");
    // Selecting stage 3 stores the index, moves the slider to that stage's value and sends once;
    // 3200 is a new selection, so one notice shows.
    Stages()->SelectStage(3);
    EXPECT_EQ(Value("dpi_index"), "3");
    EXPECT_EQ(Control<dui::DPISlider>(117)->GetPos(), 64);  // 3200 / 50
    EXPECT_EQ(Control<dui::DPISlider>(117)->GetValueText(), "3200");
    EXPECT_EQ(queued, std::vector<int>{9});
    EXPECT_EQ(dpi_notices, std::vector<int>{3200});
    EXPECT_EQ(Mouse(id).dpi_index, 3);

    // Focusing the stage that is already selected repeats neither the send nor the notice.
    Stages()->OnFocus(3);  // the same stage again
    EXPECT_EQ(queued, std::vector<int>{9});
    EXPECT_EQ(dpi_notices.size(), 1u);
}

TEST_F(PerformancePageTest, LoweringTheStageCountBelowTheSelectedStage) {
    const int id = Connect("v1-wired");
    // Combo item index n means n+1 stages.
    Control<dui::MComboBox>(120)->ChooseItem(5);  // six stages
    Stages()->SelectStage(5);
    // Sends from the setup are dropped, so only the count change is checked below.
    queued.clear();

    // Dropping to three stages while stage 5 is selected moves the selection to the last remaining
    // stage, 2, in both the store and the mouse, with a single send.
    Control<dui::MComboBox>(120)->ChooseItem(2);  // three stages
    EXPECT_EQ(Value("dpi_count"), "3");
    EXPECT_EQ(Value("dpi_index"), "2");
    EXPECT_EQ(Stages()->GetItemCount(), 3);
    EXPECT_EQ(Stages()->GetSelectItem(), 2);
    EXPECT_EQ(Control<dui::DPISlider>(117)->GetPos(), 32);  // 1600 / 50
    // The page keeps its own copies of the listed count and the last selection, and these must
    // follow the change.
    EXPECT_EQ(page.ListedStageCount(), 3);
    EXPECT_EQ(page.LastSelectedStage(), 2);
    EXPECT_EQ(queued, std::vector<int>{9});
    EXPECT_EQ(Mouse(id).dpi_count, 3);
    EXPECT_EQ(Mouse(id).dpi_index, 2);

    // Raising it keeps the selected stage.
    Control<dui::MComboBox>(120)->ChooseItem(4);
    // Index 2 is still inside five stages, so it is left alone.
    EXPECT_EQ(Value("dpi_index"), "2");
    EXPECT_EQ(Stages()->GetItemCount(), 5);
}

TEST_F(PerformancePageTest, SliderStoresWhileDraggedAndSendsOnRelease) {
    const int id = Connect("v1-wired");
    auto* slider = Control<dui::DPISlider>(117);
    // A drag updates the store and the stage list for the selected stage 1 but sends nothing;
    // position 210 shows as 11000.
    slider->Drag(210);
    EXPECT_EQ(Value("dpi_group1_value"), "11000");
    EXPECT_EQ(Stages()->GetDPIValue(1), 11000);
    EXPECT_TRUE(queued.empty());
    // Release stores the value of the final position (the top position 232 gives 24000) and sends
    // it; the mouse's code for stage 1 equals that position.
    slider->Release(232);
    EXPECT_EQ(Value("dpi_group1_value"), "24000");
    EXPECT_EQ(slider->GetValueText(), "24000");
    EXPECT_EQ(queued, std::vector<int>{9});
    EXPECT_EQ(Mouse(id).dpi_codes[1], 232);
}

TEST_F(PerformancePageTest, ResponseTimeIsHeldWithinFourToTwenty) {
    const int id = Connect("v1-wired");
    auto* edit = Control<dui::NumberEdit>(139);
    struct Case {
        std::string typed;
        std::string shown;
    };
    // Leaving the edit clamps its value to 4..20 and stores it: 2 becomes 4, 25 becomes 20, and an
    // empty edit also becomes 4.
    for (const Case& c : {Case{"2", "4"}, Case{"25", "20"}, Case{"12", "12"}, Case{"", "4"}}) {
        edit->SetText("");
        edit->FocusIn();
        edit->TypeText(c.typed);
        edit->FocusOut();
        EXPECT_EQ(edit->GetEditText(), c.shown) << c.typed;
        EXPECT_EQ(Value("button_respondtime"), c.shown) << c.typed;
    }
    EXPECT_TRUE(queued.empty());  // typing alone sends nothing

    edit->FocusIn();
    edit->SetText("");
    edit->TypeText("25");
    edit->Enter();  // typing ends, then the activation
    EXPECT_EQ(edit->GetEditText(), "20");
    // Only the activation sends, after the clamp, so the mouse holds 20.
    EXPECT_EQ(queued, std::vector<int>{13});
    EXPECT_EQ(Mouse(id).button_respondtime, 20);
}

TEST_F(PerformancePageTest, SensorOptionsReplaceTheWholeFlag) {
    const int id = Connect("v1-wired");
    Set("sensor_flag", "53");
    page.Load();
    auto options = window.FindControls(134);
    // Checking the 8 box rebuilds the flag from the three boxes alone: 4+8+16 = 28, which drops
    // the 32 and 1 bits of 53.
    dynamic_cast<dui::CCheckButton*>(options[1])->Click();  // the only one unchecked
    EXPECT_EQ(Value("sensor_flag"), "28");
    EXPECT_EQ(queued, std::vector<int>{12});
    EXPECT_EQ(Mouse(id).sensor_option1, 1);
    EXPECT_EQ(Mouse(id).sensor_option2, 1);

    dynamic_cast<dui::CCheckButton*>(options[0])->Click();
    dynamic_cast<dui::CCheckButton*>(options[2])->Click();
    // Clearing 4 and 16 leaves 8; clearing 8 then leaves 0, and the mouse's option fields return
    // to 0.
    EXPECT_EQ(Value("sensor_flag"), "8");
    dynamic_cast<dui::CCheckButton*>(options[1])->Click();
    EXPECT_EQ(Value("sensor_flag"), "0");
    EXPECT_EQ(Mouse(id).sensor_option1, 0);
    EXPECT_EQ(Mouse(id).sensor_option2, 0);
}

TEST_F(PerformancePageTest, ReportRateLiftOffSleepAndMotion) {
    DeviceInfoValues info;
    info.highest_rate_code = 7;
    info.sensor = LookupSensor(17);
    const int id = Connect("v1-wired");
    // The override is set after Connect and takes effect at the Load that follows, which gives the
    // seven-rate list.
    info_override = info;
    page.Load();

    // List index 5 stores code 32 under both the wired and the wireless key.
    Control<dui::ReporteCtrl>(125)->Choose(5);  // 4000Hz
    EXPECT_EQ(Value("report_rate"), "32");
    EXPECT_EQ(Value("report_rate_wireless"), "32");
    EXPECT_EQ(Mouse(id).report_rate, 32);

    Control<dui::CRadioButton>(130)->Click();
    EXPECT_EQ(Value("liftoff_height"), "2");
    EXPECT_EQ(Mouse(id).liftoff, 2);
    Control<dui::CRadioButton>(129)->Click();
    EXPECT_EQ(Value("liftoff_height"), "1");
    EXPECT_EQ(Mouse(id).liftoff, 1);

    // Item 5 carries data 180 (30 × 6).
    Control<dui::MComboBox>(145)->ChooseItem(5);
    EXPECT_EQ(Value("sleep_light"), "180");
    EXPECT_EQ(Mouse(id).sleep_light, 180);

    // The wake box's starting state is read first, so the test holds whichever way the mouse
    // reported it.
    const bool wake = Control<dui::CCheckButton>(143)->GetCheck();
    Control<dui::CCheckButton>(143)->Click();
    EXPECT_EQ(Value("move_wakeup"), wake ? "0" : "1");
    Control<dui::CCheckButton>(144)->Click();
    EXPECT_EQ(Value("move_closelight"), "1");
    EXPECT_EQ(Mouse(id).move_closelight, 1);
    EXPECT_EQ(Mouse(id).move_wakeup, wake ? 0 : 1);

    // Each change sends one command and waits for one save, six in all; liftoff shares its command
    // with the sensor options, and the sleep and motion options share one with the response time.
    EXPECT_EQ(queued, (std::vector<int>{11, 12, 12, 13, 13, 13}));
    EXPECT_EQ(save_waits, 6);
}

TEST_F(PerformancePageTest, ReportRateResetTakesTheModelDefault) {
    const int id = Connect("v1-wired");
    // Code 8 is chosen first so that the reset to the model default 1 is a visible change; both
    // keys and the selection follow it.
    Control<dui::ReporteCtrl>(125)->Choose(0);
    ASSERT_EQ(Value("report_rate"), "8");
    Control<dui::CImageButton>(124)->Click();
    EXPECT_EQ(Value("report_rate"), "1");  // default_value of the description
    EXPECT_EQ(Value("report_rate_wireless"), "1");
    EXPECT_EQ(Control<dui::ReporteCtrl>(125)->GetSelectCode(), 1);
    // One send for the choice and one for the reset.
    EXPECT_EQ(queued, (std::vector<int>{11, 11}));
    EXPECT_EQ(Mouse(id).report_rate, 1);

    // A value that is no rate of this mouse leaves the rate as it is: nothing stored or sent.
    Control<dui::ReporteCtrl>(125)->Choose(0);
    queued.clear();
    // Overflow, negative, zero, code 3 and code 16 (neither of which is in the list loaded here),
    // and non-numeric or partly numeric text are all refused.
    for (const char* absurd : {"999999999", "-1", "0", "3", "16", "abc", "1x"}) {
        SCOPED_TRACE(absurd);
        description.defaults.rate_reset = absurd;
        Control<dui::CImageButton>(124)->Click();
        EXPECT_EQ(Value("report_rate"), "8");
        EXPECT_EQ(Value("report_rate_wireless"), "8");
        EXPECT_EQ(Control<dui::ReporteCtrl>(125)->GetSelectCode(), 8);
        EXPECT_TRUE(queued.empty());
    }
    // Surrounding spaces are accepted: " 2 " resets to code 2.
    description.defaults.rate_reset = " 2 ";
    Control<dui::CImageButton>(124)->Click();
    EXPECT_EQ(Value("report_rate"), "2");
    queued.clear();

    // Without a readable description nothing is stored or sent.
    ASSERT_FALSE(description.Read(std::string(CORVATT_TEST_DATA) + "/device/missing.xml"));
    // After a failed Read, the reset button queues nothing.
    Control<dui::CImageButton>(124)->Click();
    EXPECT_TRUE(queued.empty());
}

TEST_F(PerformancePageTest, DpiResetRestoresTheModelDefaultsOnlyWhenConfirmed) {
    const int id = Connect("v1-wired");
    // Stage 0 is changed first so the reset has something to restore.
    Stages()->CommitEdit(0, "5000");
    queued.clear();

    // Answers 2 and 0 from the message box both count as a refusal; only 1 confirms.
    for (int refusal : {2, 0}) {
        message_answer = refusal;
        Control<dui::CImageButton>(115)->Click();
        EXPECT_TRUE(queued.empty()) << refusal;
    }
    // The first recorded message joins its two text ids and the trailing 4 with bars.
    EXPECT_EQ(messages.front(), "T253|T258|4");

    message_answer = 1;
    Control<dui::CImageButton>(115)->Click();
    // A confirmed reset goes out as one command, 18, instead of separate stage sends.
    EXPECT_EQ(queued, std::vector<int>{18});
    // dpi_info of the description: six stages, the third selected, 400 ... 12000.
    EXPECT_EQ(Value("dpi_group0_value"), "400");
    EXPECT_EQ(Value("dpi_index"), "2");
    EXPECT_EQ(Value("dpi_count"), "6");
    EXPECT_EQ(Stages()->GetItemCount(), 6);  // the page was reloaded by the task
    EXPECT_EQ(Stages()->GetDPIValue(0), 400);
    EXPECT_EQ(Stages()->GetSelectItem(), 2);
    EXPECT_EQ(Mouse(id).dpi_codes[0], EncodeDpi(17, 400));
    EXPECT_EQ(Mouse(id).dpi_codes[5], EncodeDpi(17, 12000));
    EXPECT_EQ(Mouse(id).dpi_count, 6);
    // Colours are restored too: stage 1 holds the bytes 0, 0, 255.
    EXPECT_EQ(Mouse(id).dpi_colours[1], (std::array<std::uint8_t, 3>{0, 0, 255}));
}

TEST_F(PerformancePageTest, StageColourFromTheColourDialog) {
    const int id = Connect("v1-wired");
    // The scripted modal answers the palette dialog the page opens: it checks the stage's colour,
    // picks swatch 42 and confirms.
    host.ScriptModal([](dui::MWindow& w) {
        auto& dialog = dynamic_cast<MousePaletteDlg&>(w);
        EXPECT_EQ(dialog.GetColor(), 0x0000FFu);            // stage 0 is red
        dialog.GetControl<dui::CColorButton>(42)->Click();  // green
        dialog.GetControl<dui::MButton>(MousePaletteDlg::kOk)->Click();
        return 0;
    });
    Stages()->ClickColor(0);
    EXPECT_EQ(host.ModalTitles(), std::vector<std::string>{"PaletteDlg"});
    // The chosen colour is stored as decimal text, 65280 = 0x00FF00, and the mouse holds its three
    // bytes 0, 255, 0.
    EXPECT_EQ(Value("dpi_group0_rgb"), "65280");
    EXPECT_EQ(Stages()->GetDPIColorValue(0), 0x00FF00u);
    EXPECT_EQ(queued, std::vector<int>{10});
    EXPECT_EQ(Mouse(id).dpi_colours[0], (std::array<std::uint8_t, 3>{0, 255, 0}));

    // Closed with its close button: nothing changes.
    host.ScriptModal([](dui::MWindow& w) {
        dynamic_cast<MousePaletteDlg&>(w).GetControl<dui::CImageButton>(MousePaletteDlg::kClose)->Click();
        return 0;
    });
    Stages()->ClickColor(1);
    // The stored value still equals the mouse's bytes packed as byte0 + byte1·256 + byte2·65536,
    // so closing the dialog wrote nothing.
    EXPECT_EQ(Value("dpi_group1_rgb"),
              text::Format("%d", Mouse(id).dpi_colours[1][0] + Mouse(id).dpi_colours[1][1] * 256 +
                                     Mouse(id).dpi_colours[1][2] * 65536));
    // No second colour command was sent.
    EXPECT_EQ(queued, std::vector<int>{10});
}

TEST_F(PerformancePageTest, SendButtonResendsTheStages) {
    Connect("v1-wired");
    // The send button resends the stage set with one command and one save wait.
    Control<dui::MButton>(118)->Click();
    EXPECT_EQ(queued, std::vector<int>{9});
    EXPECT_EQ(save_waits, 1);
    EXPECT_EQ(page.OnPageMessage(149, 2, 0), 0);  // the window's own
    EXPECT_EQ(page.OnPageMessage(120, 8, 0), 0);
}

}  // namespace
}  // namespace corvatt::testing
