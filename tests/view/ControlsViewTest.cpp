/*
 * Drives the Qt widgets that QtHost makes for the corvatt::dui controls, using QTest mouse and key
 * input and the accessibility interfaces. Test pages derive from Page, whose OnMessage records
 * each notification as a Note of control id, event and parameter, so a test compares the exact
 * list of notes against what the input should produce. The fixture builds the QtHost, finds a
 * control's widget through its serial number after Settle has run pending work, and can save the
 * window as a PNG for pixel checks. Model state read from widget geometry helpers is taken under
 * the Manager's UI lock. The pages read their skins, device pictures, descriptions and texts from
 * CORVATT_TEST_DATA.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include <time.h>
#include <unistd.h>

#include "ViewSupport.h"
#include "catalog/DeviceDescription.h"
#include "common/ui/CCheckButton.h"
#include "common/ui/CColorButton.h"
#include "common/ui/CDeviceList.h"
#include "common/ui/CHelpButton.h"
#include "common/ui/CRadioButton.h"
#include "common/ui/CRecordList.h"
#include "common/ui/DListBox.h"
#include "common/ui/DPIControl.h"
#include "common/ui/DPISlider.h"
#include "common/ui/MButton.h"
#include "common/ui/MComboBox.h"
#include "common/ui/MDialog.h"
#include "common/ui/MPalette.h"
#include "common/ui/MProgress.h"
#include "common/ui/MTabCtrl.h"
#include "common/ui/MText.h"
#include "common/ui/MacroList.h"
#include "common/ui/Manager.h"
#include "common/ui/MouseCtrl.h"
#include "common/ui/MouseKeyCtrl.h"
#include "common/ui/NumberEdit.h"
#include "common/ui/ReporteCtrl.h"
#include "view/ComboWidget.h"
#include "view/DPIControlWidget.h"
#include "view/ListBoxWidget.h"
#include "view/MouseCtrlWidget.h"
#include "view/QtHost.h"
#include "view/RecordListWidget.h"

namespace corvatt::view {
namespace {

namespace fs = std::filesystem;
using namespace corvatt::dui;
using viewtest::App;
using viewtest::Settle;

// One OnMessage call as recorded: the control id, the event and its parameter; operator== lets
// whole vectors be compared.
struct Note {
    int id, event;
    intptr_t param;
    friend bool operator==(const Note&, const Note&) = default;
};

// Lets gtest print a Note in failure messages and in SCOPED_TRACE.
std::ostream& operator<<(std::ostream& os, const Note& n) {
    return os << "{" << n.id << ", " << n.event << ", " << n.param << "}";
}

// Section "LAN" of the shipped English texts.
std::map<int, std::string> EnglishTexts() {
    // Reads every line that begins with a digit and holds '=', whatever section it is in; "12=Left
    // button" gives {12, "Left button"}. A trailing carriage return is cut off first so that CRLF
    // files give the same text. On a duplicate id emplace keeps the first one.
    std::map<int, std::string> texts;
    std::ifstream in(std::string(CORVATT_TEST_DATA) + "/language/1033.lan");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0 || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
        texts.emplace(std::stoi(line.substr(0, eq)), line.substr(eq + 1));
    }
    return texts;
}

class Page : public MDialog {
public:
    // Records every notification and returns 1 for each.
    int OnMessage(int id, int event, intptr_t param) override {
        notes.push_back({id, event, param});
        return 1;
    }
    std::vector<Note> notes;
};

// The button page's picture and list for one shipped model, filled as the program does.
class ButtonsPage : public Page {
public:
    explicit ButtonsPage(std::string model) : m_model(std::move(model)) {}
    void InitUI() override {
        // The skin root is set before any control is created, and MouseCtrl is then given a
        // picture path of the form device/<model>.png.
        Manager::Instance().SetSkinRoot(std::string(CORVATT_TEST_DATA) + "/skins/default/");
        list = Create<MouseKeyCtrl>(68, {20, 20, 300, 540});
        mouse = Create<MouseCtrl>(108, {320, 20, 1000, 540}, "device/" + m_model + ".png");
        DeviceDescription description;
        // A description that fails to read leaves the page with no items, which the item-count
        // checks in the tests then report.
        EXPECT_TRUE(description.Read(std::string(CORVATT_TEST_DATA) + "/device/" + m_model + ".xml"));
        const auto texts = EnglishTexts();
        // Turns a text id from the description into the English text; a name that is not found
        // comes back as it is. A name that is not a number gives atoi 0, so "Wheel" stays "Wheel"
        // unless the file has an id 0.
        auto text = [&](const std::string& id) {
            auto it = texts.find(std::atoi(id.c_str()));
            return it == texts.end() ? id : it->second;
        };
        // The picture and the list get the buttons in the same order, so index i means the same
        // button in both, and tests read the picture's notes and the list's notes by that index.
        for (const auto& b : description.buttons) {
            mouse->AddItem(text(b.name), b.key_value, b.direction, {b.line_from_x, b.line_y}, {b.line_to_x, b.line_y},
                           b.dashed);
            list->AddItem(text(b.name), text(b.func_desc), b.key_value);
        }
        mouse->SetSelectItem(0);
        list->SetSelectItem(0);
    }
    MouseCtrl* mouse = nullptr;
    MouseKeyCtrl* list = nullptr;

private:
    std::string m_model;
};

class DpiPage : public Page {
public:
    // Built to match the checks the tests make: the values, colors, ranges and selections set here
    // are what the accessibility and keyboard tests expect to read back.
    void InitUI() override {
        Manager::Instance().SetSkinRoot(std::string(CORVATT_TEST_DATA) + "/skins/default/");
        help = Create<CHelpButton>(114, {20, 20, 42, 42}, "Set the DPI of each stage.");
        stages = Create<DPIControl>(116, {20, 56, 860, 146});
        const int values[] = {400, 800, 1600, 3200, 6400};
        const uint32_t colors[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF};
        for (int i = 0; i < 5; ++i) stages->AddItem(values[i], colors[i]);
        // Stage 2 holds 1600, which the slider's value text repeats.
        stages->SetSelectItem(2);
        slider = Create<DPISlider>(117, {20, 160, 860, 230});
        // The range 1 to 520 and progress 32 are what the slider's accessible value interface must
        // report as minimum, maximum and current value.
        slider->SetRange(1, 520);
        slider->SetProgress(32);
        slider->SetDPIDesc("50", "26000");
        slider->SetValueText("1600");
        count = Create<MComboBox>(120, {20, 244, 200, 280});
        for (int i = 1; i <= 6; ++i) count->AddItem(std::to_string(i), i);
        // Picks by data, not by index: data 5 is the fifth item, index 4, which the combo popup
        // highlights and the screen reader reports as selected.
        count->SelectData(5);
        rates = Create<ReporteCtrl>(125, {20, 300, 860, 340});
        const std::pair<const char*, int> rate[] = {{"125Hz", 8}, {"250Hz", 4}, {"500Hz", 2}, {"1000Hz", 1}};
        const uint32_t rate_colors[] = {67825, 15559424, 5109248, 2139135};
        for (int i = 0; i < 4; ++i) rates->AddItem(rate[i].first, rate[i].second, rate_colors[i]);
        // Picks by code: code 1 is "1000Hz", index 3 of the rates.
        rates->SetSelectCode(1);
        for (int i = 0; i < 2; ++i) {
            auto* lod =
                Create<CRadioButton>(129 + i, {20 + i * 120, 360, 130 + i * 120, 386}, i == 0 ? "1.0mm" : "2.0mm");
            // Both radios share one group, so checking 130 unchecks 129.
            lod->SetGroupName("IDC_PER_STC_LOD");
        }
        GetControl<CRadioButton>(129)->SetCheck(true);
        const char* sensor[] = {"Angle snapping", "Ripple control", "Motion sync"};
        // All three check buttons share id 134; FindControls(134) returns them in creation order,
        // so [1] is "Ripple control".
        for (int i = 0; i < 3; ++i) Create<CCheckButton>(134, {300 + i * 180, 360, 470 + i * 180, 386}, sensor[i]);
        FindControls(134)[1]->UpdateControl();
        static_cast<CCheckButton*>(FindControls(134)[1])->SetCheck(true);
        respond = Create<NumberEdit>(139, {20, 400, 120, 432}, "8");
        palette = Create<MPalette>(226, {300, 400, 560, 540});
    }
    CHelpButton* help = nullptr;
    DPIControl* stages = nullptr;
    DPISlider* slider = nullptr;
    MComboBox* count = nullptr;
    ReporteCtrl* rates = nullptr;
    NumberEdit* respond = nullptr;
    MPalette* palette = nullptr;
};

class ControlsViewTest : public ::testing::Test {
protected:
    // Options() is called in the member initializer, so App() runs before the QtHost is
    // constructed.
    ControlsViewTest() : host(Options()) {}
    static ViewOptions Options() {
        App();
        ViewOptions options;
        // Kept false so that quitting inside the host does not end the test process.
        options.quit_exits_process = false;
        return options;
    }
    template <class W = QWidget>
    W* WidgetOf(MControl* control) {
        // Settle first so widgets for controls created or changed just before exist. The cast
        // yields null when the widget is not a W, which the tests assert against.
        Settle();
        return dynamic_cast<W*>(static_cast<QWidget*>(host.WidgetOfControl(control->Serial())));
    }
    // A PNG of the window; kept (and its path printed) when CORVATT_KEEP_SHOTS is set.
    QImage Shot(MWindow& window, const std::string& name) {
        // Pending painting is handled before the window is saved.
        Settle();
        // The process id in the name keeps runs in parallel from writing the same file.
        const fs::path path = fs::temp_directory_path() / ("corvatt_" + name + "_" + std::to_string(getpid()) + ".png");
        EXPECT_TRUE(host.SaveScreenshot(path.string(), &window));
        // The file is read back into the image before it may be removed.
        QImage image(QString::fromStdString(path.string()));
        if (qEnvironmentVariableIsSet("CORVATT_KEEP_SHOTS")) {
            std::printf("screenshot: %s\n", path.c_str());
        } else {
            fs::remove(path);
        }
        return image;
    }

    QtHost host;
};

// True when each channel is within 39 of the accent color, so small color differences in the drawn
// line still count.
bool NearAccent(QColor c) {
    const QColor accent(0x27, 0xB6, 0xF0);
    return std::abs(c.red() - accent.red()) < 40 && std::abs(c.green() - accent.green()) < 40 &&
           std::abs(c.blue() - accent.blue()) < 40;
}

// Uses the first model, whose description lists seven buttons.
TEST_F(ControlsViewTest, MousePictureLabelsPickAndFollowTheKeys) {
    ButtonsPage page("corvatt_v1");
    page.Create(nullptr, "MWindow", WS_VISIBLE, {0, 0, 1020, 560}, "Buttons");
    auto* widget = WidgetOf<MouseCtrlWidget>(page.mouse);
    ASSERT_NE(widget, nullptr);
    ASSERT_EQ(page.mouse->GetItemCount(), 7);
    // Every label lies inside the widget and no two overlap.
    std::vector<QRectF> labels;
    {
        // The label rects are read under the UI lock, like the other model-backed geometry in
        // these tests.
        std::lock_guard lock(Manager::Instance().UiLock());
        for (int i = 0; i < 7; ++i) labels.push_back(widget->LabelRect(i));
    }
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(QRectF(widget->rect()).contains(labels[i])) << i;
        for (int j = i + 1; j < 7; ++j) EXPECT_FALSE(labels[i].intersects(labels[j])) << i << " " << j;
    }
    // A click on label 3 selects it and sends a click note with 3.
    QTest::mouseClick(widget, Qt::LeftButton, {}, labels[3].center().toPoint());
    Settle();
    EXPECT_EQ(page.mouse->GetSelectItem(), 3);
    // The arrows move the focus from the clicked label; Space picks the focused one.
    widget->setFocus();
    // Down moves the focus from 3 to 4, and Space picks 4 with a second note.
    QTest::keyClick(widget, Qt::Key_Down);
    QTest::keyClick(widget, Qt::Key_Space);
    Settle();
    // Two Ups move the focus to 2 without selecting: the check below still sees 4.
    QTest::keyClick(widget, Qt::Key_Up);
    QTest::keyClick(widget, Qt::Key_Up);
    Settle();
    EXPECT_EQ(page.mouse->GetSelectItem(), 4);
    // Space now picks the focused label 2, which is the third note.
    QTest::keyClick(widget, Qt::Key_Space);
    Settle();
    EXPECT_EQ(page.notes, (std::vector<Note>{{108, kEventClick, 3}, {108, kEventClick, 4}, {108, kEventClick, 2}}));

    // The selected button's leader line is drawn in the accent (the wheel's label is on the
    // right, the left button's on the left).
    const QImage image = Shot(page, "mouse_v1");
    // The wheel's line is dashed: some pixel of the few before its label is on a dash.
    auto accent_before = [&](const QRectF& label, int towards) {
        // Starts at the middle of the label's left or right edge, depending on towards.
        const QPointF edge = (towards < 0 ? label.topLeft() : label.topRight()) + QPointF(0, label.height() / 2);
        // Tests ten pixels out from the edge over three rows, so a dashed line still hits a dash;
        // widget->pos() turns widget points into points of the window image.
        for (int d = 2; d <= 11; ++d) {
            for (int dy = -1; dy <= 1; ++dy) {
                const QPointF at = edge + widget->pos() + QPointF(towards * d, dy);
                if (NearAccent(image.pixelColor(at.toPoint()))) return true;
            }
        }
        return false;
    };
    // Label 2 is selected after the last Space, so its line is in the accent; label 0's is not.
    EXPECT_TRUE(accent_before(labels[2], -1));
    EXPECT_FALSE(accent_before(labels[0], 1));
}

// The second model's description lists five buttons.
TEST_F(ControlsViewTest, SecondModelPictureHasItsFiveLabels) {
    ButtonsPage page("corvatt_v2");
    page.Create(nullptr, "MWindow", WS_VISIBLE, {0, 0, 1020, 560}, "Buttons");
    ASSERT_EQ(page.mouse->GetItemCount(), 5);
    auto* list = WidgetOf(page.list);
    ASSERT_NE(list, nullptr);
    // Rows of the list: the second row is picked by a click, the third by Down and Enter.
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(100, 64 + 30));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    Settle();
    EXPECT_EQ(page.notes, (std::vector<Note>{{68, kEventClick, 1}, {68, kEventClick, 2}}));
    EXPECT_EQ(page.list->GetSelectItem(), 2);
    Shot(page, "mouse_v2");
}

// A description may list any number of buttons: finding the label under the pointer (on every
// move) and painting lay each label out from its own item, so their cost per button does not
// grow with the number of buttons.
TEST_F(ControlsViewTest, MousePictureWithManyButtonsCostsTheSamePerButton) {
    // A page with only the picture, so the test adds its own items.
    struct PicturePage : Page {
        void InitUI() override {
            Manager::Instance().SetSkinRoot(std::string(CORVATT_TEST_DATA) + "/skins/default/");
            mouse = Create<MouseCtrl>(108, {20, 20, 1000, 540}, "device/corvatt_v1.png");
        }
        MouseCtrl* mouse = nullptr;
    } page;
    page.Create(nullptr, "MWindow", WS_VISIBLE, {0, 0, 1020, 560}, "Buttons");
    MouseCtrl* mouse = page.mouse;
    auto* widget = WidgetOf<MouseCtrlWidget>(mouse);
    ASSERT_NE(widget, nullptr);
    // Adds items until the count is reached, so fill(4000) after fill(1000) adds 3,000 more.
    // Positions come from i by remainders, so many labels are placed in the same spots.
    auto fill = [&](int buttons) {
        std::lock_guard lock(Manager::Instance().UiLock());
        while (mouse->GetItemCount() < buttons) {
            const int i = mouse->GetItemCount();
            mouse->AddItem("Button " + std::to_string(i), i, i % 2, {100 + i % 200, 100 + i % 300},
                           {i % 2 ? 400 : 10, i % 500}, i % 3 == 0);
        }
    };
    // The least processor time of five hit tests that look at every label (the thread's own
    // time, so other programs on the machine do not count).
    auto cpu_seconds = [] {
        // Thread CPU time, read as seconds.
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    };
    // Takes the smallest of five runs to cut out noise from interruptions.
    auto seconds_for = [&](int buttons) {
        fill(buttons);
        double best = 1e9;
        for (int run = 0; run < 5; ++run) {
            std::lock_guard lock(Manager::Instance().UiLock());
            const double start = cpu_seconds();
            // (-50, -50) is outside the widget, so no label matches, the result is -1 and every
            // label is looked at.
            EXPECT_EQ(widget->ItemAt(QPointF(-50, -50)), -1);
            best = std::min(best, cpu_seconds() - start);
        }
        return best;
    };
    const double small = seconds_for(1000);
    const double large = seconds_for(4000);
    // Four times the buttons: about four times the time; a cost per pair of buttons gives 16.
    EXPECT_LT(large, 8 * small + 0.002) << small << " s for 1000 buttons, " << large << " s for 4000";

    // The picture with all of them paints, its labels where the hit test finds them.
    QImage canvas(widget->size(), QImage::Format_ARGB32);
    // Painting 4,000 labels must finish, and the hit test must agree with the painted layout.
    widget->render(&canvas);
    std::lock_guard lock(Manager::Instance().UiLock());
    // The lock is held to the end of the test for LabelRect and ItemAt.
    EXPECT_EQ(widget->ItemAt(widget->LabelRect(3999).center()), 3999);
}

TEST_F(ControlsViewTest, DpiStagesNotifyPickColourFocusAndTypedValue) {
    DpiPage page;
    page.Create(nullptr, "MWindow", WS_VISIBLE, {0, 0, 880, 560}, "DPI");
    auto* widget = WidgetOf<DPIControlWidget>(page.stages);
    ASSERT_NE(widget, nullptr);
    QRectF card0, color3;
    {
        std::lock_guard lock(Manager::Instance().UiLock());
        // Both rects are computed for 5 stages, the number the page adds.
        card0 = widget->CardRect(0, 5);
        color3 = widget->ColorRect(3, 5);
    }
    // A point 12 pixels in from the card's lower left corner clicks stage 0; the color spot of
    // stage 3 gives a kEventSecondary note and selects stage 3.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(int(card0.left()) + 12, int(card0.bottom()) - 12));
    QTest::mouseClick(widget, Qt::LeftButton, {}, color3.center().toPoint());
    Settle();
    EXPECT_EQ(page.notes, (std::vector<Note>{{116, kEventClick, 0}, {116, kEventSecondary, 3}}));
    EXPECT_EQ(page.stages->GetSelectItem(), 3);

    page.notes.clear();
    // Field 1 belongs to the second stage, whose value is 800.
    QLineEdit* field = widget->Field(1);
    ASSERT_TRUE(field->isVisible());
    EXPECT_EQ(field->text(), "800");
    // Clicking into the field sends kEventSetFocus for stage 1; Return then sends kEventKillFocus.
    QTest::mouseClick(field, Qt::LeftButton);  // a click into the field picks its stage
    Settle();
    field->selectAll();
    QTest::keyClicks(field, "12a50");  // the letter is refused
    QTest::keyClick(field, Qt::Key_Return);
    Settle();
    EXPECT_EQ(page.notes, (std::vector<Note>{{116, kEventSetFocus, 1}, {116, kEventKillFocus, 1}}));
    // The field holds "1250" while the stored value stays 800 until the page calls SetDPIValue,
    // which the field then shows.
    EXPECT_EQ(page.stages->GetEditText(1), "1250");
    EXPECT_EQ(page.stages->GetDPIValue(1), 800);  // the page decides the value
    page.stages->SetDPIValue(1, 1200);
    Settle();
    EXPECT_EQ(field->text(), "1200");
}

TEST_F(ControlsViewTest, SliderDragsThenReleasesAndStepsWithKeys) {
    DpiPage page;
    page.Create(nullptr, "MWindow", WS_VISIBLE, {0, 0, 880, 560}, "DPI");
    QWidget* widget = WidgetOf(page.slider);
    ASSERT_NE(widget, nullptr);
    const int y = widget->height() / 2;
    // Pressed at 11 pixels from the left and released 11 pixels from the right: drag notes follow
    // the pointer, the first at the minimum 1, and the release sends one click at the maximum 520.
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(11, y));
    QTest::mouseMove(widget, QPoint(widget->width() / 2, y));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(widget->width() - 11, y));
    Settle();
    ASSERT_GE(page.notes.size(), 2u);
    EXPECT_EQ(page.notes.front(), (Note{117, kEventDrag, 1}));
    EXPECT_EQ(page.notes.back(), (Note{117, kEventClick, 520}));
    // Every note but the last is a drag.
    for (size_t i = 0; i + 1 < page.notes.size(); ++i) EXPECT_EQ(page.notes[i].event, kEventDrag);

    page.notes.clear();
    widget->setFocus();
    // Left steps 520 to 519 and Right back to 520; the second Right, at the end, sends nothing.
    QTest::keyClick(widget, Qt::Key_Left);
    QTest::keyClick(widget, Qt::Key_Right);
    QTest::keyClick(widget, Qt::Key_Right);  // already at the end: nothing
    Settle();
    EXPECT_EQ(page.notes, (std::vector<Note>{{117, kEventClick, 519}, {117, kEventClick, 520}}));
}

TEST_F(ControlsViewTest, ComboListWindowChoosesAndKeysStep) {
    DpiPage page;
    page.Create(nullptr, "MWindow", WS_VISIBLE, {0, 0, 880, 560}, "DPI");
    auto* combo = WidgetOf<ComboWidget>(page.count);
    ASSERT_NE(combo, nullptr);
    // The popup opens with index 4 highlighted, the item chosen by SelectData(5).
    QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
    Settle();
    ComboPopup* popup = combo->Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->windowTitle(), "ComboWnd");
    EXPECT_EQ(popup->Highlighted(), 4);
    // A point 10 pixels into the second row: index 1, data 2. Choosing closes the popup.
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(20, 4 + ComboPopup::kRowHeight * 1 + 10));
    Settle();
    EXPECT_EQ(combo->Popup(), nullptr);
    EXPECT_EQ(page.count->GetCurData(), 2);
    combo->setFocus();
    // Up moves from index 1 to 0 and sends it; another Up on the first item sends nothing, and the
    // title reads "1".
    QTest::keyClick(combo, Qt::Key_Up);
    QTest::keyClick(combo, Qt::Key_Up);  // first item: nothing
    Settle();
    EXPECT_EQ(page.notes, (std::vector<Note>{{120, kEventClick, 1}, {120, kEventClick, 0}}));
    EXPECT_EQ(page.count->GetTitle(), "1");
}

TEST_F(ControlsViewTest, CloseOpenPopupsClosesDropDownsAndMenusWithoutAChoice) {
    DpiPage page;
    page.Create(nullptr, "MWindow", WS_VISIBLE, {0, 0, 880, 560}, "DPI");
    auto* combo = WidgetOf<ComboWidget>(page.count);
    ASSERT_NE(combo, nullptr);
    QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
    Settle();
    // QPointer turns null if closing deletes the popup, so the checks below need no live pointer.
    QPointer<ComboPopup> popup = combo->Popup();
    ASSERT_FALSE(popup.isNull());
    // Opens a menu on top of the open combo popup, so both kinds are open when they are closed.
    host.ShowPopupMenu(page, {40, 40}, 120, 1709, {{1, "one"}, {2, "two"}});
    Settle();
    auto open_menus = [] {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMenu*>(widget) != nullptr && widget->isVisible()) ++count;
        }
        return count;
    };
    ASSERT_EQ(open_menus(), 1);
    page.notes.clear();
    const int selection = page.count->GetCurSel();

    // Both popups must close with no note and with the combo's selection unchanged.
    host.CloseOpenPopups();
    Settle();
    EXPECT_TRUE(popup.isNull() || !popup->isVisible());
    EXPECT_EQ(combo->Popup(), nullptr);
    EXPECT_EQ(open_menus(), 0);
    EXPECT_TRUE(page.notes.empty());
    EXPECT_EQ(page.count->GetCurSel(), selection);
}

TEST_F(ControlsViewTest, WindowTitleShowsTheDisplayTitleAndTheNameStaysForLookUps) {
    Page page;
    page.Create(nullptr, "MWindow", WS_VISIBLE, {0, 0, 300, 200}, "MessageBox");
    Settle();
    auto* widget = static_cast<QWidget*>(host.WidgetOf(page));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->windowTitle(), "MessageBox") << "no display title: the name";

    // The display title replaces what the window shows, while GetTitle and FindWindows still work
    // with the name given at creation.
    page.SetDisplayTitle("Profile list");
    Settle();
    EXPECT_EQ(widget->windowTitle(), "Profile list");
    EXPECT_EQ(page.GetTitle(), "MessageBox");
    EXPECT_EQ(Manager::Instance().FindWindows("MWindow", "MessageBox").size(), 1u);
}

TEST_F(ControlsViewTest, ButtonsEditsRatesAndPaletteNotify) {
    DpiPage page;
    page.Create(nullptr, "MWindow", WS_VISIBLE, {0, 0, 880, 560}, "DPI");
    QWidget* radio2 = WidgetOf(page.GetControl(130));
    QWidget* check1 = WidgetOf(page.FindControls(134)[0]);
    QWidget* rates = WidgetOf(page.rates);
    QWidget* palette = WidgetOf(page.palette);
    ASSERT_TRUE(radio2 && check1 && rates && palette);
    // x = 8 is near the left end of the second radio; the click checks 130, sends 1 and unchecks
    // 129 in the same group.
    QTest::mouseClick(radio2, Qt::LeftButton, {}, QPoint(8, radio2->height() / 2));
    check1->setFocus();
    QTest::keyClick(check1, Qt::Key_Space);
    // width / 8 is the middle of the first of four rate cells: index 0. Right only moves the focus
    // to index 1, and Space selects it, whose code is 4 ("250Hz").
    QTest::mouseClick(rates, Qt::LeftButton, {}, QPoint(rates->width() / 8, rates->height() / 2));
    rates->setFocus();
    QTest::keyClick(rates, Qt::Key_Right);  // moves the focus only
    QTest::keyClick(rates, Qt::Key_Space);
    // One click at (1, 1) gives two kEventPick notes and then a kEventClick, each with the same
    // color value.
    QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(1, 1));
    Settle();
    EXPECT_EQ(page.notes, (std::vector<Note>{{130, kEventClick, 1},
                                             {134, kEventClick, 1},
                                             {125, kEventClick, 0},
                                             {125, kEventClick, 1},
                                             {226, kEventPick, 0x0000FF},
                                             {226, kEventPick, 0x0000FF},
                                             {226, kEventClick, 0x0000FF}}));
    EXPECT_FALSE(page.GetControl<CRadioButton>(129)->GetCheck());
    EXPECT_EQ(page.rates->GetSelectCode(), 4);

    page.notes.clear();
    auto* edit = WidgetOf(page.respond)->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    Settle();
    edit->selectAll();
    // The x is refused: the text becomes "25" and one text-change note is sent for each accepted
    // character.
    QTest::keyClicks(edit, "2x5");
    palette->setFocus();  // focus leaves the edit
    Settle();
    EXPECT_EQ(page.respond->GetEditText(), "25");
    EXPECT_EQ(page.notes, (std::vector<Note>{{139, kEventSetFocus, 0},
                                             {139, kEventTextChange, 0},
                                             {139, kEventTextChange, 0},
                                             {139, kEventKillFocus, 0}}));
    // SetText from the page is pushed into the field shown.
    page.respond->SetText("20");  // the page corrects the value; the field follows
    Settle();
    EXPECT_EQ(edit->text(), "20");
    Shot(page, "dpi");
}

TEST_F(ControlsViewTest, ListEditsInPlaceWithDoubleClickAndEnter) {
    Page page;
    page.Create(nullptr, "MWindow", WS_VISIBLE, {0, 0, 300, 220}, "ProfileDlg");
    auto* list = page.Create<DListBox>(31, {10, 10, 290, 170});
    for (int i = 1; i <= 4; ++i) list->AddItem("Profile " + std::to_string(i), i);
    list->SetCurSel(0);
    auto* widget = WidgetOf<ListBoxWidget>(list);
    ASSERT_NE(widget, nullptr);
    const int row = ListBoxWidget::kRowHeight;
    // A double click on row 1 starts editing "Profile 2".
    QTest::mouseDClick(widget, Qt::LeftButton, {}, QPoint(40, row + row / 2));
    Settle();
    Settle();
    ASSERT_TRUE(widget->Editor()->isVisible());
    EXPECT_EQ(widget->Editor()->text(), "Profile 2");
    widget->Editor()->selectAll();
    QTest::keyClicks(widget->Editor(), "Work");
    // Return ends the edit, hides the editor and stores the typed text as the item's text.
    QTest::keyClick(widget->Editor(), Qt::Key_Return);
    Settle();
    EXPECT_FALSE(widget->Editor()->isVisible());
    EXPECT_EQ(list->GetItemText(1), "Work");
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(40, 2 * row + row / 2));
    Settle();
    // The double click's own presses activate the row before the edit begins.
    ASSERT_FALSE(page.notes.empty());
    EXPECT_EQ(page.notes.back(), (Note{31, kEventClick, 2}));
    // A kEventKillFocus with 1, sent for the edited row, must be among the notes.
    EXPECT_NE(std::find(page.notes.begin(), page.notes.end(), Note{31, kEventKillFocus, 1}), page.notes.end());
}

TEST_F(ControlsViewTest, EventListRightClickAndScrollingToTheSelection) {
    Page page;
    page.Create(nullptr, "MWindow", WS_VISIBLE, {0, 0, 400, 300}, "Macro");
    // Five rows high, so 40 records scroll.
    auto* events = page.Create<CRecordList>(166, {10, 10, 390, 10 + 5 * RecordListWidget::kRowHeight});
    for (int i = 0; i < 40; ++i) events->InsertString(-1, {std::to_string(i) + " ms", 1, i, uint32_t(i)});
    auto* widget = WidgetOf<RecordListWidget>(events);
    ASSERT_NE(widget, nullptr);
    const int row = RecordListWidget::kRowHeight;
    // A right click on visible row 2 sends kEventSecondary with 2.
    QTest::mouseClick(widget, Qt::RightButton, {}, QPoint(60, 2 * row + row / 2));
    Settle();
    // Selecting 30 scrolls only as far as needed: 30 becomes the last of five visible rows, so the
    // first is 26.
    events->SetSelectItem(30);  // from the program: scrolled into view
    Settle();
    EXPECT_EQ(widget->FirstRow(), 26);
    widget->setFocus();
    // Down twice selects 31 and then 32, sending a click for each; 32 is kept as the last visible
    // row, so the first becomes 28.
    QTest::keyClick(widget, Qt::Key_Down);
    QTest::keyClick(widget, Qt::Key_Down);
    Settle();
    EXPECT_EQ(widget->FirstRow(), 28);
    // The top visible row is now item 28, and clicking it sends 28.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(60, row / 2));
    Settle();
    EXPECT_EQ(page.notes,
              (std::vector<Note>{
                  {166, kEventSecondary, 2}, {166, kEventClick, 31}, {166, kEventClick, 32}, {166, kEventClick, 28}}));

    auto* macros = page.Create<MacroList>(156, {10, 200, 390, 290}, "btn_more.png");
    macros->AddItem("Macro 1", 1);
    macros->SetCurSel(0);
    auto* list = WidgetOf<ListBoxWidget>(macros);
    ASSERT_NE(list, nullptr);
    // The "more" button of the chosen row asks for the macro menu; a double click renames.
    page.notes.clear();
    // 20 pixels from the right edge of the selected row is on its more button: only kEventMore is
    // sent and editing does not start.
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(list->width() - 20, ListBoxWidget::kRowHeight / 2));
    Settle();
    EXPECT_EQ(page.notes, (std::vector<Note>{{156, MacroList::kEventMore, 0}}));
    EXPECT_FALSE(macros->IsEditing());
    QTest::mouseDClick(list, Qt::LeftButton, {}, QPoint(40, ListBoxWidget::kRowHeight / 2));
    Settle();
    Settle();
    EXPECT_TRUE(macros->IsEditing());
    EXPECT_TRUE(list->Editor()->isVisible());
}

// A row pressed and moved past the drag distance is dropped into the gap under the pointer; a
// press that does not move is a click, and Escape ends a drag without a move.
TEST_F(ControlsViewTest, EventListRowsAreDraggedToANewPlace) {
    Page page;
    page.Create(nullptr, "MWindow", WS_VISIBLE, {0, 0, 400, 300}, "Macro");
    auto* events = page.Create<CRecordList>(166, {10, 10, 390, 10 + 5 * RecordListWidget::kRowHeight});
    for (const char* name : {"a", "b", "c", "d"}) events->InsertString(-1, {name, 1, 1, 1});
    auto* widget = WidgetOf<RecordListWidget>(events);
    ASSERT_NE(widget, nullptr);
    const int row = RecordListWidget::kRowHeight;
    // Events are built by hand so that each move carries the held left button and the release
    // carries none.
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    auto drag = [&](int from_y, std::vector<int> through_y, bool escape) {
        send(QEvent::MouseButtonPress, {60, from_y}, Qt::LeftButton);
        for (int y : through_y) send(QEvent::MouseMove, {60, y}, Qt::LeftButton);
        if (escape) QTest::keyClick(widget, Qt::Key_Escape);
        send(QEvent::MouseButtonRelease, {60, through_y.back()}, Qt::NoButton);
        Settle();
    };
    auto order = [&] {
        std::string s;
        for (const auto& item : events->GetItems()) s += item.text;
        return s;
    };
    // "a" from the first row to the gap between "c" and "d".
    drag(row / 2, {row, 2 * row, 3 * row - 2}, false);
    EXPECT_EQ(order(), "bcad");
    EXPECT_EQ(events->GetSelectItem(), 2);
    EXPECT_EQ(widget->FocusItem(), 2);
    EXPECT_EQ(page.notes.back(), (Note{166, CRecordList::kEventDropped, 2}));
    // A move shorter than the drag distance stays a click on the row.
    page.notes.clear();
    // A move of one pixel stays under the drag distance, so the release clicks row 0.
    drag(row / 2, {row / 2 + 1}, false);
    EXPECT_EQ(order(), "bcad");
    EXPECT_EQ(page.notes, (std::vector<Note>{{166, kEventClick, 0}}));
    // Escape, then the release: nothing moves and nothing is clicked.
    page.notes.clear();
    // Escape during the drag cancels it: the release afterwards neither moves nor clicks.
    drag(row / 2, {2 * row, 4 * row}, true);
    EXPECT_EQ(order(), "bcad");
    EXPECT_TRUE(page.notes.empty());
    // Below the last row is the end of the list.
    drag(row / 2, {row, 4 * row + row / 2}, false);
    EXPECT_EQ(order(), "cadb");
}

// The DPI page's controls and a few more, as a screen reader sees them.
class AccessiblePage : public DpiPage {
public:
    // Adds accessible names to the DPI page's controls, plus a button, a text, tabs, a device
    // list, a progress bar and two grouped color buttons.
    void InitUI() override {
        DpiPage::InitUI();
        stages->SetAccessibleName("DPI stages");
        stages->SetAccessibleItemName("DPI stage");
        slider->SetAccessibleName("DPI");
        rates->SetAccessibleName("Report rate");
        count->SetAccessibleName("Active stages");
        respond->SetAccessibleName("Button response time");
        send = Create<MButton>(118, {600, 244, 760, 280}, "Apply");
        Create<MText>(501, {600, 290, 760, 296}, "DPI stages");
        tabs = Create<MTabCtrl>(48, {600, 440, 860, 470});
        tabs->AddItem(1, "Home");
        tabs->AddItem(2, "Buttons");
        tabs->AddItem(3, "DPI");
        // Selects index 2, the "DPI" tab.
        tabs->SetSelectItem(2);
        devices = Create<CDeviceList>(8, {600, 480, 860, 540});
        // Devices are added with the numbers 1 and 2, which come back as the parameter when a
        // device is chosen.
        devices->AddDevice("Mouse V1", 1, "");
        devices->AddDevice("Mouse V2", 2, "");
        auto* bar = Create<MProgress>(300, {20, 540, 200, 550});
        bar->SetRange(0, 100);
        bar->SetPos(40);
        for (int i = 0; i < 2; ++i) {
            auto* swatch = Create<CColorButton>(218 + i, {20 + 40 * i, 500, 50 + 40 * i, 530});
            swatch->SetGroupName("COLORVALUE");
            swatch->SetAccessibleName(i == 0 ? "Effect colour 1" : "Effect colour 2");
        }
        // 219 is checked, which in the group leaves 218 unchecked.
        GetControl<CColorButton>(219)->SetCheck(true);
    }
    MButton* send = nullptr;
    MTabCtrl* tabs = nullptr;
    CDeviceList* devices = nullptr;
};

// Builds a state from the three flags the tests compare.
QAccessible::State States(bool checked = false, bool selected = false, bool focused = false) {
    QAccessible::State s;
    s.checked = checked;
    s.selected = selected;
    s.focused = focused;
    return s;
}

TEST_F(ControlsViewTest, ControlsTellAScreenReaderTheirRoleNameStateAndItems) {
    AccessiblePage page;
    page.Create(nullptr, "MWindow", WS_VISIBLE, {0, 0, 880, 560}, "DPI settings");
    Settle();
    struct Case {
        MControl* control;
        QAccessible::Role role;
        QString name;
        int children;
        QAccessible::State state;  // only checked and selected are compared
        QString value;
    };
    const std::vector<Case> cases = {
        {page.send, QAccessible::Button, "Apply", 0, States(), ""},
        {page.help, QAccessible::Button, "Set the DPI of each stage.", 0, States(), ""},
        {page.GetControl(501), QAccessible::StaticText, "DPI stages", 0, States(), ""},
        {page.GetControl(129), QAccessible::RadioButton, "1.0mm", 0, States(true), ""},
        {page.GetControl(130), QAccessible::RadioButton, "2.0mm", 0, States(false), ""},
        {page.FindControls(134)[1], QAccessible::CheckBox, "Ripple control", 0, States(true), ""},
        {page.FindControls(134)[2], QAccessible::CheckBox, "Motion sync", 0, States(false), ""},
        {page.stages, QAccessible::List, "DPI stages", 5, States(), ""},
        {page.slider, QAccessible::Slider, "DPI", 0, States(), "1600"},
        {page.count, QAccessible::ComboBox, "Active stages", 6, States(), "5"},
        {page.rates, QAccessible::List, "Report rate", 4, States(), ""},
        {page.respond, QAccessible::EditableText, "Button response time", 0, States(), "8"},
        {page.tabs, QAccessible::PageTabList, "", 3, States(), ""},
        {page.devices, QAccessible::List, "", 2, States(), ""},
        {page.GetControl(300), QAccessible::ProgressBar, "", 0, States(), "40"},
        {page.GetControl(218), QAccessible::RadioButton, "Effect colour 1", 0, States(false), ""},
        {page.GetControl(219), QAccessible::RadioButton, "Effect colour 2", 0, States(true), ""},
    };
    // The children count shows how many items a list-like control exposes: 5 stages, 6 combo
    // items, 4 rates, 3 tabs, 2 devices.
    for (const Case& c : cases) {
        QWidget* widget = WidgetOf(c.control);
        ASSERT_NE(widget, nullptr) << c.name.toStdString();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(iface, nullptr) << c.name.toStdString();
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(iface->role(), c.role);
        EXPECT_EQ(iface->text(QAccessible::Name), c.name);
        EXPECT_EQ(iface->childCount(), c.children);
        EXPECT_EQ(iface->state().checked, c.state.checked);
        EXPECT_FALSE(iface->state().disabled);
        // An empty value means the value is not checked.
        if (!c.value.isEmpty()) {
            EXPECT_EQ(iface->text(QAccessible::Value), c.value);
        }
    }

    // Items: names, roles, the selected one, and their parent.
    struct ItemCase {
        MControl* control;
        int index;
        QAccessible::Role role;
        QString name;
        bool selected;
    };
    // A stage's name is the item name, its 1-based number and its value, so index 1 is "DPI stage
    // 2, 800"; index 2 is selected because the page selected it.
    const std::vector<ItemCase> items = {
        {page.stages, 1, QAccessible::ListItem, "DPI stage 2, 800", false},
        {page.stages, 2, QAccessible::ListItem, "DPI stage 3, 1600", true},
        {page.rates, 0, QAccessible::ListItem, "125Hz", false},
        {page.rates, 3, QAccessible::ListItem, "1000Hz", true},
        {page.tabs, 2, QAccessible::PageTab, "DPI", true},
        {page.tabs, 0, QAccessible::PageTab, "Home", false},
        {page.devices, 1, QAccessible::ListItem, "Mouse V2", false},
        {page.count, 4, QAccessible::ListItem, "5", true},
    };
    for (const ItemCase& c : items) {
        SCOPED_TRACE(c.name.toStdString());
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(WidgetOf(c.control));
        QAccessibleInterface* item = list->child(c.index);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), c.role);
        EXPECT_EQ(item->text(QAccessible::Name), c.name);
        EXPECT_EQ(item->state().selected, c.selected);
        EXPECT_EQ(item->parent(), list);
        EXPECT_EQ(list->indexOfChild(item), c.index);
        // A closed combo box shows its items nowhere, so their rects are not checked.
        if (c.control != page.count) {  // a closed combo box shows its items nowhere
            EXPECT_TRUE(list->rect().contains(item->rect().center()));
        }
    }

    // The window is a dialog named by its title; a slider has its range.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(WidgetOf(page.send)->window());
    EXPECT_EQ(window->role(), QAccessible::Dialog);
    EXPECT_EQ(window->text(QAccessible::Name), "DPI settings");
    auto* value = QAccessible::queryAccessibleInterface(WidgetOf(page.slider))->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toInt(), 1);
    EXPECT_EQ(value->maximumValue().toInt(), 520);
    EXPECT_EQ(value->currentValue().toInt(), 32);

    // An edit's text is read through the text interface, and the edit takes the focus.
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(WidgetOf(page.respond));
    ASSERT_NE(edit->textInterface(), nullptr);
    EXPECT_EQ(edit->textInterface()->text(0, -1), "8");
    EXPECT_EQ(edit->textInterface()->characterCount(), 1);
    ASSERT_NE(edit->actionInterface(), nullptr);
    EXPECT_TRUE(edit->actionInterface()->actionNames().contains(QAccessibleActionInterface::setFocusAction()));

    // A disabled control says so; a changed value is followed.
    page.send->SetEnabled(false);
    // The item name follows the new value: 800 becomes 900.
    page.stages->SetDPIValue(1, 900);
    Settle();
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(WidgetOf(page.send))->state().disabled);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(WidgetOf(page.stages))->child(1)->text(QAccessible::Name),
              "DPI stage 2, 900");
}

TEST_F(ControlsViewTest, AccessibleActionsReachTheModelAsClicks) {
    AccessiblePage page;
    page.Create(nullptr, "MWindow", WS_VISIBLE, {0, 0, 880, 560}, "DPI settings");
    Settle();
    // child < 0 acts on the control itself; otherwise on that item. The action must be listed
    // before it is done.
    auto act = [&](MControl* control, int child, const QString& action) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(WidgetOf(control));
        if (child >= 0) iface = iface->child(child);
        ASSERT_NE(iface, nullptr);
        ASSERT_NE(iface->actionInterface(), nullptr);
        ASSERT_TRUE(iface->actionInterface()->actionNames().contains(action)) << action.toStdString();
        iface->actionInterface()->doAction(action);
        Settle();
    };
    act(page.send, -1, QAccessibleActionInterface::pressAction());
    act(page.FindControls(134)[0], -1, QAccessibleActionInterface::toggleAction());
    act(page.GetControl(130), -1, QAccessibleActionInterface::toggleAction());
    act(page.stages, 3, QStringLiteral("select"));
    act(page.rates, 0, QStringLiteral("select"));
    act(page.tabs, 0, QStringLiteral("select"));
    // Item 1 is "Mouse V2", and the note carries 2, the number it was added with.
    act(page.devices, 1, QStringLiteral("select"));
    act(page.count, 1, QStringLiteral("select"));
    // A value set through the screen reader reaches the page as a click with that value.
    QAccessible::queryAccessibleInterface(WidgetOf(page.slider))->valueInterface()->setCurrentValue(40);
    Settle();
    EXPECT_EQ(page.notes, (std::vector<Note>{{118, kEventClick, 0},
                                             {134, kEventClick, 1},
                                             {130, kEventClick, 1},
                                             {116, kEventClick, 3},
                                             {125, kEventClick, 0},
                                             {48, kEventClick, 0},
                                             {8, kEventClick, 2},
                                             {120, kEventClick, 1},
                                             {117, kEventClick, 40}}));
    EXPECT_TRUE(static_cast<CCheckButton*>(page.FindControls(134)[0])->GetCheck());
    EXPECT_EQ(page.stages->GetSelectItem(), 3);

    // A disabled button does nothing.
    page.notes.clear();
    page.send->SetEnabled(false);
    Settle();
    // The action is still done on the disabled button; it must send nothing.
    QAccessible::queryAccessibleInterface(WidgetOf(page.send))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    Settle();
    EXPECT_TRUE(page.notes.empty());
}

// Moving the keyboard focus never selects: Tab across the page and the arrows within the DPI
// stages, the report rates and the tabs send nothing; Space and Enter select the focused item.
TEST_F(ControlsViewTest, KeyboardFocusMovesWithoutSelecting) {
    AccessiblePage page;
    page.Create(nullptr, "MWindow", WS_VISIBLE, {0, 0, 880, 560}, "DPI settings");
    auto* stages = WidgetOf<DPIControlWidget>(page.stages);
    QWidget* window = stages->window();
    window->activateWindow();
    Settle();
    // Tab through every stop of the window twice over.
    stages->setFocus(Qt::TabFocusReason);
    // Forty Tabs go round the window's stops more than once, so every control gains and loses the
    // focus.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Tab);
        Settle();
    }
    // Only the response-time edit says that it gained and lost the focus.
    for (const Note& note : page.notes) {
        // Only the edit sends notes when focused; no other control selects or reports anything.
        EXPECT_TRUE(note.id == 139 && (note.event == kEventSetFocus || note.event == kEventKillFocus)) << note;
    }
    EXPECT_EQ(page.stages->GetSelectItem(), 2);

    struct Case {
        MControl* control;
        std::vector<Qt::Key> moves;
        Note selected;  // after Space
    };
    // Each case begins where the earlier ones left the selection. Stages from 2: Right to 3, Right
    // to 4, Left to 3, Right to 4; the next case's Home goes to 0. Rates from index 3: three Lefts
    // reach 0. Tabs from 2: Right at the end stays, End stays at 2. Devices: Down moves to item 1,
    // which sends 2.
    const std::vector<Case> cases = {
        {page.stages, {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Right}, {116, kEventClick, 4}},
        {page.stages, {Qt::Key_Home}, {116, kEventClick, 0}},
        {page.rates, {Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}, {125, kEventClick, 0}},
        {page.tabs, {Qt::Key_Right, Qt::Key_End}, {48, kEventClick, 2}},
        {page.devices, {Qt::Key_Down}, {8, kEventClick, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        page.notes.clear();
        QWidget* widget = WidgetOf(c.control);
        widget->setFocus(Qt::TabFocusReason);
        for (Qt::Key key : c.moves) QTest::keyClick(widget, key);
        Settle();
        EXPECT_TRUE(page.notes.empty());
        QTest::keyClick(widget, Qt::Key_Space);
        Settle();
        EXPECT_EQ(page.notes, std::vector<Note>{c.selected});
    }

    // The focused stage is announced as the focus child.
    page.notes.clear();
    // After the Home case stage 0 is selected and focused, so Right moves the focus to stage 1
    // without selecting it.
    stages->setFocus(Qt::TabFocusReason);
    QTest::keyClick(stages, Qt::Key_Right);
    Settle();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(stages);
    ASSERT_NE(list->focusChild(), nullptr);
    EXPECT_EQ(list->indexOfChild(list->focusChild()), 1);
    EXPECT_TRUE(list->child(1)->state().focused);
    EXPECT_FALSE(list->child(1)->state().selected);
    EXPECT_TRUE(page.notes.empty());
}

// Typing on a focused stage edits its value; a field left or confirmed unchanged sends nothing
// to be stored, Escape takes the typing back, a changed value is committed once.
TEST_F(ControlsViewTest, StageFieldsCommitOnlyChangedValues) {
    AccessiblePage page;
    page.Create(nullptr, "MWindow", WS_VISIBLE, {0, 0, 880, 560}, "DPI settings");
    auto* stages = WidgetOf<DPIControlWidget>(page.stages);
    stages->window()->activateWindow();
    stages->setFocus(Qt::TabFocusReason);
    Settle();
    // Left from the selected stage 3 moves the focus to stage 2, index 1, and F2 opens its field
    // with no note.
    QTest::keyClick(stages, Qt::Key_Left);  // stage 2 has the focus
    QTest::keyClick(stages, Qt::Key_F2);
    Settle();
    QLineEdit* field = stages->Field(1);
    ASSERT_TRUE(field->hasFocus());
    EXPECT_TRUE(page.notes.empty());

    // Retyped as it was, then left: nothing.
    QTest::keyClicks(field, "800");
    WidgetOf(page.slider)->setFocus(Qt::TabFocusReason);
    Settle();
    EXPECT_TRUE(page.notes.empty());

    // Typed and taken back with Escape: nothing, and the field shows the value again.
    stages->setFocus(Qt::TabFocusReason);
    // A digit typed on the focused stage goes into its field; Escape puts back "800" and returns
    // the focus to the stages.
    QTest::keyClick(stages, Qt::Key_9);
    Settle();
    ASSERT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), "9");
    QTest::keyClick(field, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(field->text(), "800");
    EXPECT_TRUE(stages->hasFocus());
    EXPECT_TRUE(page.notes.empty());

    // Enter on an unchanged field selects its stage; a changed value is committed once.
    QTest::keyClick(stages, Qt::Key_F2);
    // Return on an unchanged field selects its stage with a click.
    QTest::keyClick(field, Qt::Key_Return);
    Settle();
    EXPECT_EQ(page.notes, (std::vector<Note>{{116, kEventClick, 1}}));
    page.notes.clear();
    QTest::keyClicks(field, "1200");
    QTest::keyClick(field, Qt::Key_Return);
    WidgetOf(page.slider)->setFocus(Qt::TabFocusReason);
    Settle();
    // The changed value sends a single kEventKillFocus, on Return and not again when the focus
    // leaves.
    EXPECT_EQ(page.notes, (std::vector<Note>{{116, kEventKillFocus, 1}}));
}

// Each case makes a new page with one text at the given rect and alignment: a single line and a
// word-wrapped block, once in a box large enough and once too small.
TEST_F(ControlsViewTest, TextTooLongForItsControlIsElidedWithTheWholeTextAsToolTip) {
    const std::string line = "Restore the factory settings of every profile";
    const std::string words = "A message that runs over several lines and still does not fit into its small box at all";
    struct Case {
        std::string text;
        Rect rect;
        int align;
        bool elided;
    } const cases[] = {
        {line, {10, 10, 400, 40}, kAlignLeft | kAlignVCenter | kAlignSingleLine, false},
        {line, {10, 10, 90, 40}, kAlignLeft | kAlignVCenter | kAlignSingleLine, true},
        {words, {10, 10, 200, 200}, kAlignLeft | kAlignTop | kAlignWordBreak, false},
        {words, {10, 10, 200, 40}, kAlignLeft | kAlignTop | kAlignWordBreak, true},
    };
    for (const Case& c : cases) {
        Page page;
        page.Create(nullptr, "MWindow", WS_VISIBLE, {0, 0, 420, 260}, "Fit");
        auto* text = page.Create<MText>(501, c.rect, c.text);
        text->SetAlignment(c.align);
        Shot(page, "fit");
        auto* widget = WidgetOf<ControlWidget>(text);
        ASSERT_NE(widget, nullptr);
        // One text drawn gives one fit entry: elided as expected and never clipped.
        ASSERT_EQ(widget->TextFits().size(), 1u) << c.text;
        const ControlWidget::TextFit& fit = widget->TextFits().front();
        EXPECT_EQ(fit.elided, c.elided) << c.text << " in " << c.rect.Width();
        EXPECT_FALSE(fit.clipped);
        // The tool tip holds the whole text only when the text is elided; the accessible name
        // always holds the whole text.
        EXPECT_EQ(widget->toolTip(), c.elided ? QString::fromStdString(c.text) : QString()) << c.text;
        EXPECT_EQ(widget->AccessibleName(), QString::fromStdString(c.text)) << "the whole text for a screen reader";
        // An elided text that has its tool tip does not count as an overflow.
        EXPECT_EQ(host.TextOverflows(false).size(), 0u) << "an elided text with its tool tip is no overflow";
    }
}

}  // namespace
}  // namespace corvatt::view
