#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "PageFixture.h"
#include "common/ui/CArea.h"
#include "common/ui/CColorButton.h"
#include "common/ui/LightSlider.h"
#include "common/ui/MComboBox.h"
#include "common/ui/MEdit.h"
#include "common/ui/MPalette.h"
#include "common/ui/MText.h"
#include "pages/LightingPage.h"

namespace corvatt::testing {
namespace {

using L = LightingPage;

constexpr std::array<bool, 6> kAllModes = {true, true, true, true, true, true};
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kBlue = 0xFF0000;  // the palette at hue 240, full saturation
constexpr int kDefaultColours[7] = {255, 65280, 16711680, 16776960, 65535, 16711935, 16777215};

class LightingPageTest : public PageFixtureBase {
protected:
    Page& TestedPage() override { return page; }

    LightRecord Row(int mode) {
        LightRecord row;
        EXPECT_TRUE(store.GetLight(CurrentProfile(), mode, row)) << "mode " << mode;
        return row;
    }
    std::vector<int> ListedModes() {
        std::vector<int> modes;
        for (const auto& item : Modes()->GetItems()) modes.push_back(static_cast<int>(item.data));
        return modes;
    }
    dui::MComboBox* Modes() { return Control<dui::MComboBox>(L::kModeList); }
    dui::LightSlider* Slider(int id) { return Control<dui::LightSlider>(id); }
    dui::MEdit* Field(int id) { return Control<dui::MEdit>(id); }
    std::string Shown(int id) { return Control<dui::MText>(id)->GetTitle(); }
    bool Visible(int id) { return window.GetControl(id)->IsVisible(); }
    // Picks a mode from the list as the user does.
    void Pick(int mode) {
        const auto items = Modes()->GetItems();
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            if (items[i].data == mode) {
                Modes()->ChooseItem(i);
                return;
            }
        }
        FAIL() << "mode " << mode << " is not listed";
    }
    // The lower area behind the editors: the page's colour area without an id.
    dui::MControl* Area() {
        for (dui::MControl* control : window.Controls()) {
            if (control->GetClassName() == "CArea" && control->GetId() == 0) return control;
        }
        return nullptr;
    }
    // The colour the mouse holds in slot n.
    static std::uint32_t MouseColour(const VirtualSettings& mouse, int n) {
        const auto& c = mouse.light_colours[n];
        return c[0] | (c[1] << 8) | (c[2] << 16);
    }

    LightingPage page{*this};
};

TEST_F(LightingPageTest, CreatesEveryControlWithItsClassGroupAndTexts) {
    const std::vector<std::pair<int, std::string>> classes = {
        {194, "MText"},       {196, "MText"}, {197, "MComboBox"},   {200, "MText"}, {201, "CImageButton"},
        {202, "MText"},       {203, "MText"}, {204, "LightSlider"}, {205, "MText"}, {206, "MText"},
        {207, "LightSlider"}, {208, "MText"}, {217, "MText"},       {225, "MText"}, {226, "MPalette"},
        {227, "CArea"},       {228, "MText"}, {231, "MEdit"},       {233, "MEdit"}};
    for (const auto& [id, name] : classes) {
        ASSERT_NE(window.GetControl(id), nullptr) << id;
        EXPECT_EQ(window.GetControl(id)->GetClassName(), name) << id;
    }
    const std::vector<std::pair<int, int>> labels = {{194, 265}, {196, 266}, {200, 267}, {202, 268},
                                                     {205, 269}, {208, 270}, {217, 272}, {225, 271}};
    for (const auto& [id, text_id] : labels) {
        EXPECT_EQ(window.GetControl(id)->GetTextId(), text_id) << id;
        EXPECT_EQ(Shown(id), text::Format("T%d", text_id)) << id;
    }
    const std::uint32_t presets[8] = {0x0000FF, 0xFF00F0, 0xFF0C00, 0xFCFF00, 0x06FF00, 0x00DEFF, 0x0048FF, 0xFFFFFF};
    for (int i = 0; i < 8; ++i) {
        auto* preset = Control<dui::CColorButton>(209 + i);
        ASSERT_NE(preset, nullptr);
        EXPECT_EQ(preset->GetColor(), presets[i]) << i;
        EXPECT_EQ(preset->GetGroupName(), "DEFAULTCOLOR");
    }
    for (int id = 218; id <= 224; ++id) {
        ASSERT_NE(Control<dui::CColorButton>(id), nullptr) << id;
        EXPECT_EQ(Control<dui::CColorButton>(id)->GetGroupName(), "COLORVALUE");
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Shown(228 + i), std::string(1, "RGB"[i]));
        EXPECT_EQ(Field(231 + i)->GetEditText(), "255");
    }
    EXPECT_EQ(Slider(204)->GetMin(), 0);
    EXPECT_EQ(Slider(204)->GetMax(), 4);
    EXPECT_EQ(Slider(207)->GetMax(), 4);

    // Controls without a text of their own carry a name, and names, modes and values follow the
    // language.
    page.Refresh();
    language_texts = [](int id) { return id == 790 ? std::string("Preset %d") : text::Format("L%d", id); };
    window.ApplyTexts(language_texts);
    page.ApplyTexts();
    EXPECT_EQ(Modes()->GetItemText(0), "L280");
    EXPECT_EQ(Modes()->GetCurText(), "L280");
    EXPECT_EQ(window.GetControl(211)->GetAccessibleName(), "Preset 3");
    EXPECT_EQ(window.GetControl(218)->GetAccessibleName(), "L791");
    EXPECT_EQ(window.GetControl(232)->GetAccessibleName(), "L793");
    EXPECT_EQ(window.GetControl(226)->GetAccessibleName(), "L271");
    EXPECT_EQ(Shown(203), "L278: 100%");
    EXPECT_EQ(Shown(206), "L279: 2");
}

// The refresh makes the rows of the modes the model enables once, lists them in row order and
// shows the active mode; with mode 1 missing, nothing is active until the refresh takes mode 0.
TEST_F(LightingPageTest, RefreshListsTheEnabledModesAndShowsTheActiveOne) {
    struct Case {
        std::array<bool, 6> enabled;
        std::vector<int> modes;
        int shown;
        std::string text;
    };
    const std::vector<Case> cases = {
        {kAllModes, {1, 2, 3, 4, 5, 0}, 1, "T280"},
        {{false, false, true, false, false, true}, {3, 0}, 0, "T285"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ++model.current_profile;  // each case on a profile of its own
        description.light_enabled = c.enabled;
        page.Reload(SettingsScope::kLighting);
        page.Reload(SettingsScope::kLighting);  // a second refresh adds nothing

        EXPECT_EQ(store.CountLights(CurrentProfile()), static_cast<int>(c.modes.size()));
        EXPECT_EQ(store.CountLights(CurrentProfile() + 1), 0);
        EXPECT_EQ(ListedModes(), c.modes);
        EXPECT_EQ(Modes()->GetCurData(), c.shown);
        EXPECT_EQ(Modes()->GetCurText(), c.text);
        EXPECT_EQ(page.CurrentMode(), c.shown);
        EXPECT_EQ(state.light_mode.load(), c.shown);
        EXPECT_EQ(store.GetActiveLightMode(CurrentProfile()), c.shown);
        EXPECT_EQ(Row(c.shown).status, 1);
    }
    EXPECT_TRUE(queued.empty());
}

TEST_F(LightingPageTest, ActiveModeWithoutARowLeavesNoneActiveAndChangesNothing) {
    description.light_enabled = {false, false, true, false, false, false};  // steady only
    page.Reload(SettingsScope::kLighting);
    // Mode 1, which the defaults make active, has no row; neither has mode 0.
    EXPECT_EQ(store.GetActiveLightMode(1), 0);
    EXPECT_EQ(Row(3).status, 0);
    EXPECT_EQ(ListedModes(), std::vector<int>{3});
    EXPECT_EQ(Modes()->GetCurSel(), -1);

    // No editor shows, and what reaches the page is neither stored nor sent.
    for (int id : {204, 207, 218, 226, 232}) EXPECT_FALSE(Visible(id)) << id;
    const LightRecord before = Row(3);
    window.OnMessage(L::kBrightnessSlider, dui::kEventClick, 1);
    Field(232)->SetText("7");
    window.OnMessage(L::kGreenField, dui::kEventTextChange, 0);
    window.OnMessage(L::kPalette, dui::kEventClick, 0);
    window.OnMessage(L::kFirstPreset, dui::kEventClick, 1);
    EXPECT_TRUE(queued.empty());
    EXPECT_EQ(Row(3).brightness, before.brightness);
    EXPECT_EQ(Row(3).color_value1, before.color_value1);

    // A profile naming a mode it has no row for (as an imported profile may) keeps none active.
    store.SetActiveLight(1, 9);
    page.Reload(SettingsScope::kLighting);
    EXPECT_EQ(store.GetActiveLightMode(1), 0);
    EXPECT_EQ(Row(3).status, 0);
}

TEST_F(LightingPageTest, ReloadFollowsTheScopesAndTheModelsLighting) {
    description.lighting = 0;
    page.Reload(SettingsScope::kAll);
    page.Reload(SettingsScope::kDpi);
    page.Reload(SettingsScope::kMacros);
    EXPECT_EQ(store.CountLights(1), 0);
    EXPECT_EQ(Modes()->GetItemCount(), 0);

    description.lighting = 1;
    page.Reload(SettingsScope::kAll);
    EXPECT_EQ(store.CountLights(1), 6);
}

// Each mode shows the editors its config_func names; the lower area is tall for the colour
// editor and shrinks without it.
TEST_F(LightingPageTest, ShownModeChoosesItsEditors) {
    struct Case {
        int mode;
        bool brightness, speed, slots, colour;
    };
    const Case cases[] = {
        {1, true, true, false, false},
        {2, true, true, true, true},
        {3, true, false, false, true},
        {0, false, false, false, false},
    };
    page.Refresh();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Pick(c.mode);
        EXPECT_EQ(store.GetActiveLightMode(1), c.mode);
        for (int id : {202, 203, 204}) EXPECT_EQ(Visible(id), c.brightness) << id;
        for (int id : {205, 206, 207}) EXPECT_EQ(Visible(id), c.speed) << id;
        for (int id : {217, 218, 224}) EXPECT_EQ(Visible(id), c.slots) << id;
        for (int id : {208, 209, 216, 225, 226, 227, 228, 231, 233}) EXPECT_EQ(Visible(id), c.colour) << id;
    }
    // The lower area: gone without editors, down to the sliders for flowing, tall enough for
    // the colour editor for breathing.
    ASSERT_NE(Area(), nullptr);
    EXPECT_FALSE(Area()->IsVisible());
    Pick(1);
    EXPECT_TRUE(Area()->IsVisible());
    const int flowing = Area()->GetRect().bottom;
    EXPECT_GT(flowing, Slider(207)->GetRect().bottom);
    Pick(3);
    EXPECT_GT(Area()->GetRect().bottom, Field(231)->GetRect().bottom);
    Pick(2);
    EXPECT_GT(Area()->GetRect().bottom, flowing);
    EXPECT_GT(Area()->GetRect().bottom, Control<dui::CColorButton>(224)->GetRect().bottom);
}

TEST_F(LightingPageTest, PickedModeIsShownActivatedAndReachesTheMouse) {
    const int id = Connect("v1-wired");
    LightRecord breathing = Row(2);
    breathing.brightness = 2;
    breathing.speed = 1;
    breathing.color_value3 = 0x123456;
    store.UpdateLight(2, breathing);

    Pick(2);
    EXPECT_EQ(queued, std::vector<int>{8});
    EXPECT_EQ(store.GetActiveLightMode(1), 2);
    EXPECT_EQ(Row(1).status, 0);
    EXPECT_EQ(Slider(204)->GetProgress(), 2);
    EXPECT_EQ(Shown(203), "T278: 50%");
    EXPECT_EQ(Slider(207)->GetProgress(), 1);
    EXPECT_EQ(Shown(206), "T279: 1");
    EXPECT_TRUE(Control<dui::CColorButton>(218)->GetCheck());
    EXPECT_EQ(Control<dui::CColorButton>(220)->GetColor(), 0x123456u);
    // The preview and the fields show the colour of the checked slot.
    EXPECT_EQ(Control<dui::CArea>(227)->GetColor(), kRed);
    EXPECT_EQ(Field(231)->GetEditText(), "255");

    const VirtualSettings mouse = Mouse(id);
    EXPECT_EQ(mouse.light_mode, 2);
    EXPECT_EQ(mouse.light_brightness, 2);
    EXPECT_EQ(mouse.light_speed, 1);
    EXPECT_EQ(MouseColour(mouse, 2), 0x123456u);
}

TEST_F(LightingPageTest, SlidersMoveOnlyTheirTextWhileDraggedAndStoreOnRelease) {
    const int id = Connect("v1-wired");
    Pick(1);
    queued.clear();

    const std::string brightness_texts[] = {"T278: 0%", "T278: 25%", "T278: 50%", "T278: 75%", "T278: 100%"};
    for (int position = 0; position <= 4; ++position) {
        Slider(204)->Drag(position);
        EXPECT_EQ(Shown(203), brightness_texts[position]);
    }
    Slider(207)->Drag(1);
    EXPECT_EQ(Shown(206), "T279: 1");
    EXPECT_TRUE(queued.empty());
    EXPECT_EQ(Row(1).brightness, 4);
    EXPECT_EQ(Row(1).speed, 2);

    Slider(204)->Release(3);
    EXPECT_EQ(Shown(203), "T278: 75%");
    EXPECT_EQ(Row(1).brightness, 3);
    Slider(207)->Release(0);
    EXPECT_EQ(Row(1).speed, 0);
    EXPECT_EQ(Shown(206), "T279: 0");
    EXPECT_EQ(queued, (std::vector<int>{8, 8}));
    EXPECT_EQ(Mouse(id).light_mode, 1);
    EXPECT_EQ(Mouse(id).light_brightness, 3);
    EXPECT_EQ(Mouse(id).light_speed, 0);
    // The other modes keep their own values.
    EXPECT_EQ(Row(4).brightness, 4);

    // A stored brightness above the slider's range (read back from the mouse) shows as 100 %.
    LightRecord row = Row(1);
    row.brightness = 5;
    store.UpdateLight(1, row);
    page.Refresh();
    EXPECT_EQ(Slider(204)->GetProgress(), 4);
    EXPECT_EQ(Shown(203), "T278: 100%");
}

TEST_F(LightingPageTest, SteadyModeTakesTheColourIntoItsOneColour) {
    const int id = Connect("v1-wired");
    Pick(3);
    queued.clear();
    Control<dui::CColorButton>(211)->Click();  // a preset: checked, and its colour applied
    auto* palette = Control<dui::MPalette>(226);

    // Moving on the palette clears the presets and shows the colour; only the release applies.
    palette->Pick(240, 1, false);
    EXPECT_FALSE(Control<dui::CColorButton>(211)->GetCheck());
    EXPECT_EQ(Field(233)->GetEditText(), "255");
    EXPECT_EQ(queued, std::vector<int>{8});  // the preset's
    EXPECT_EQ(Row(3).color_value1, 0xFF0C00);

    palette->Pick(240, 1, true);
    EXPECT_EQ(queued, (std::vector<int>{8, 8}));
    const LightRecord row = Row(3);
    EXPECT_EQ(row.color_value1, static_cast<int>(kBlue));
    for (int n = 1; n < 7; ++n) EXPECT_EQ(row.ColorValue(n), kDefaultColours[n]) << n;
    EXPECT_EQ(Control<dui::CArea>(227)->GetColor(), kBlue);
    EXPECT_EQ(Mouse(id).light_mode, 3);
    EXPECT_EQ(MouseColour(Mouse(id), 0), kBlue);
}

TEST_F(LightingPageTest, BreathingModePutsTheColourIntoTheCheckedSlot) {
    const int id = Connect("v1-wired");
    Pick(2);
    queued.clear();
    Control<dui::CColorButton>(221)->Click();  // the fourth slot
    EXPECT_FALSE(Control<dui::CColorButton>(218)->GetCheck());
    // The slot's colour (cyan) is shown.
    EXPECT_EQ(Field(231)->GetEditText(), "0");
    EXPECT_EQ(Field(233)->GetEditText(), "255");
    EXPECT_EQ(Control<dui::CArea>(227)->GetColor(), 0xFFFF00u);
    EXPECT_TRUE(queued.empty());

    Control<dui::MPalette>(226)->Pick(240, 1, true);
    const LightRecord row = Row(2);
    for (int n = 0; n < 7; ++n) {
        const int expected = n == 3 ? static_cast<int>(kBlue) : kDefaultColours[n];
        EXPECT_EQ(row.ColorValue(n), expected) << n;
        EXPECT_EQ(MouseColour(Mouse(id), n), static_cast<std::uint32_t>(expected)) << n;
    }
    EXPECT_EQ(Control<dui::CColorButton>(221)->GetColor(), kBlue);
    EXPECT_EQ(Mouse(id).light_colour_count, 7);
}

// What is typed into a colour field is held to 0..255 and written back; the colour of the three
// fields is applied at once.
TEST_F(LightingPageTest, TypedColourFieldsAreHeldToTheirRange) {
    struct Case {
        int field;
        std::string typed;
        std::string shown;
        int colour;  // R 255, G 0, B 0 before
    };
    const Case cases[] = {
        {232, "300", "255", 0x00FFFF},
        {232, "128", "128", 0x0080FF},
        {233, "007", "7", 0x0700FF},
        {231, "", "0", 0x000000},
    };
    Connect("v1-wired");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Pick(3);  // fields show red again
        queued.clear();
        Field(c.field)->TypeText(c.typed);
        EXPECT_EQ(Field(c.field)->GetEditText(), c.shown);
        EXPECT_EQ(Row(3).color_value1, c.colour);
        EXPECT_EQ(Control<dui::CArea>(227)->GetColor(), static_cast<std::uint32_t>(c.colour));
        EXPECT_EQ(queued, std::vector<int>{8});
        LightRecord row = Row(3);
        row.color_value1 = 255;
        store.UpdateLight(3, row);
    }
}

TEST_F(LightingPageTest, ResetAsksThenReadsTheMousesLightingBack) {
    const int id = Connect("v1-wired");
    Pick(2);
    queued.clear();

    message_answer = 0;
    window.OnMessage(L::kReset, dui::kEventClick, 0);
    EXPECT_EQ(messages, std::vector<std::string>{"T275|T276|4"});
    EXPECT_TRUE(queued.empty());

    // The mouse falls back to its own lighting (mode 5, brightness 3, speed 3); the page follows.
    message_answer = 1;
    window.OnMessage(L::kReset, dui::kEventClick, 0);
    EXPECT_EQ(queued, std::vector<int>{17});
    EXPECT_EQ(sim->State(id)->lighting_resets, 1);
    EXPECT_EQ(store.GetActiveLightMode(1), 5);
    EXPECT_EQ(Row(5).brightness, 3);
    EXPECT_EQ(Row(5).speed, 3);
    EXPECT_EQ(Modes()->GetCurData(), 5);
    EXPECT_EQ(Shown(203), "T278: 75%");
    EXPECT_EQ(Row(2).status, 0);
}

}  // namespace
}  // namespace corvatt::testing
