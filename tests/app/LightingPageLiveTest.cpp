// The lighting page inside the main window, on the virtual mice with the worker running: what
// the user changes reaches the mouse.
#include <gtest/gtest.h>

#include <filesystem>

#include "AppTestSupport.h"
#include "common/ui/LightSlider.h"
#include "common/ui/MComboBox.h"
#include "common/ui/MPalette.h"
#include "common/ui/MTabCtrl.h"
#include "pages/LightingPage.h"
#include "store/ConfigStore.h"

namespace corvatt {
namespace {

using testing::kV1;
using testing::kV2;
using L = LightingPage;

class LightingPageLiveTest : public testing::LiveWindowTest {
protected:
    void OpenDevice(int device_type) {
        ASSERT_TRUE(WaitFor([&] { return List()->IsDeviceOnline(device_type); }));
        Settle();
        List()->SetSelectDevice(device_type);
        m_window->OnMessage(57, dui::kEventClick, device_type);
        Settle();
    }
    dui::MTabCtrl* Tabs() { return m_window->GetControl<dui::MTabCtrl>(48); }
    dui::MComboBox* Modes() { return m_window->GetControl<dui::MComboBox>(L::kModeList); }
    VirtualSettings Mouse(int id) { return m_sim->State(id)->settings; }
    LightRecord Row(int mode) {
        LightRecord row;
        EXPECT_TRUE(ConfigStore::Instance().GetLight(m_window->Session().CurrentProfile(), mode, row));
        return row;
    }
};

TEST_F(LightingPageLiveTest, LightingChangeReachesTheMouse) {
    Start("v1-wired");
    OpenDevice(kV1);
    ASSERT_TRUE(Tabs()->IsItemVisible(4));
    ASSERT_EQ(Tabs()->UserSelect(4), 1);
    m_host.PumpMessages();
    EXPECT_TRUE(Shown(L::kLayout));
    const int id = m_sim->PluggedIds().front();

    // The page lists the model's six modes and shows the one the mouse reported.
    ASSERT_EQ(Modes()->GetItemCount(), 6);
    EXPECT_EQ(Modes()->GetCurData(), Mouse(id).light_mode);

    // Steady, a colour from the palette and a lower brightness, all through the window.
    for (int i = 0; i < Modes()->GetItemCount(); ++i) {
        if (Modes()->GetItemData(i) == 3) Modes()->ChooseItem(i);
    }
    m_window->GetControl<dui::MPalette>(L::kPalette)->Pick(240, 1, true);  // blue
    m_window->GetControl<dui::LightSlider>(L::kBrightnessSlider)->Release(1);
    EXPECT_TRUE(WaitFor([&] {
        const VirtualSettings mouse = Mouse(id);
        return mouse.light_mode == 3 && mouse.light_brightness == 1 && mouse.light_colours[0][2] == 0xFF &&
               mouse.light_colours[0][0] == 0;
    }));
    Settle();
    EXPECT_EQ(ConfigStore::Instance().GetActiveLightMode(m_window->Session().CurrentProfile()), 3);
    EXPECT_EQ(Row(3).color_value1, 0xFF0000);
    EXPECT_EQ(Row(3).brightness, 1);
    EXPECT_EQ(m_window->Session().State().light_mode.load(), 3);
}

TEST_F(LightingPageLiveTest, ModelWithoutLightingHidesTheTabAndMakesNoRows) {
    Start("v2-wired");
    OpenDevice(kV2);
    EXPECT_FALSE(Tabs()->IsItemVisible(4));
    EXPECT_EQ(ConfigStore::Instance().CountLights(m_window->Session().CurrentProfile()), 0);
    EXPECT_TRUE(std::filesystem::exists(m_data.Path() + "/db/corvatt_v2_data1.db"));
}

}  // namespace
}  // namespace corvatt
