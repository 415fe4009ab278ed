/*
 * Exercises a headless UI host that replaces the platform loop. Posted messages wait in a queue
 * until PumpMessages delivers them, and timers fire only when AdvanceClock moves a virtual clock.
 * Modal runs, file dialogs, tray icons and menus are answered from scripts queued on the host.
 * Each test drives a logging dialog through the host and Manager, then checks the exact order of
 * what the dialog recorded. Worker-thread tests check that cross-thread posts and sends are
 * handled only when the test thread pumps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "common/ui/HeadlessHost.h"
#include "common/ui/MButton.h"
#include "common/ui/MDialog.h"
#include "common/ui/MText.h"
#include "common/ui/Manager.h"
#include "common/ui/Messages.h"

namespace corvatt::dui {
namespace {

// One delivered window message; the defaulted equality lets whole recorded sequences be compared
// in a single EXPECT_EQ.
struct Msg {
    unsigned msg;
    uintptr_t wparam;
    intptr_t lparam;
    friend bool operator==(const Msg&, const Msg&) = default;
};

// Records every window message, timer tick and dialog-timer tick it receives, so tests can assert
// what arrived and in which order.
class LogDialog : public MDialog {
public:
    // Returning wparam * 2 gives SendMessage a result tied to its input: a send with wparam 21
    // must come back as 42. WM_CLOSE returns before `handled` is set, so the base dialog's close
    // handling still runs.
    intptr_t OnWindowMessage(unsigned msg, uintptr_t wparam, intptr_t lparam, bool& handled) override {
        if (msg == WM_CLOSE) return 0;  // default handling
        messages.push_back({msg, wparam, lparam});
        handled = true;
        return static_cast<intptr_t>(wparam) * 2;
    }
    void OnTimer(unsigned id) override {
        // Each tick is stamped with the host's virtual time, so tests check when a timer fired and
        // not only whether it did; 0 is stored while host_now is unset.
        ticks.push_back({id, host_now ? host_now() : 0});
        // Killing timer 2 from timer 1's handler lets a test check that a timer due at the same
        // instant is skipped once killed.
        if (id == 1 && kill_2_on_1) KillTimer(2);
        MDialog::OnTimer(id);
    }
    void OnMTimer() override { ++mtimer_ticks; }
    // Only control 33 with event 2 ends the dialog through DoOK, which the modal tests see as a
    // ShowModal result of 1.
    int OnMessage(int id, int event, intptr_t) override { return id == 33 && event == 2 ? (DoOK(), 1) : 0; }

    std::vector<Msg> messages;
    std::vector<std::pair<unsigned, uint64_t>> ticks;
    std::function<uint64_t()> host_now;
    bool kill_2_on_1 = false;
    int mtimer_ticks = 0;
};

// host is declared before dlg, so the dialog is destroyed first while the host it registered with
// still exists.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        dlg.Create(nullptr, "MWindow", 0, {0, 0, 300, 200}, "Host");
        // The lambda captures the fixture, which outlives the dialog, so tick timestamps always
        // read this test's host clock.
        dlg.host_now = [this] { return host.Now(); };
    }
    HeadlessHost host;
    LogDialog dlg;
};

TEST_F(HostTest, PostedMessagesArriveInOrderOnlyWhenPumped) {
    // Posting only queues: nothing reaches the handler until PumpMessages.
    EXPECT_TRUE(dlg.PostMessage(WM_USER + 1, 1, 2));
    EXPECT_TRUE(dlg.PostMessage(WM_DEVICECHANGE, 0x8000, 5));
    EXPECT_TRUE(dlg.messages.empty());
    // The pump returns how many messages it delivered and delivers them first in, first out.
    EXPECT_EQ(host.PumpMessages(), 2u);
    EXPECT_EQ(dlg.messages, (std::vector<Msg>{{WM_USER + 1, 1, 2}, {WM_DEVICECHANGE, 0x8000, 5}}));
    // A send on the UI thread runs the handler directly without pumping: 21 * 2 = 42.
    EXPECT_EQ(dlg.SendMessage(WM_USER, 21, 0), 42);
}

// The message queued before DestroyWindow is discarded, and posting afterwards fails, so the pump
// delivers nothing.
TEST_F(HostTest, MessagesToADestroyedWindowAreDropped) {
    LogDialog other;
    other.Create(nullptr, "MWindow", 0, {}, "Other");
    other.PostMessage(WM_USER, 0, 0);
    other.DestroyWindow();
    EXPECT_FALSE(other.PostMessage(WM_USER, 0, 0));
    EXPECT_EQ(host.PumpMessages(), 0u);
    EXPECT_TRUE(other.messages.empty());
}

TEST_F(HostTest, MessagesPostedFromAnotherThreadAreDeliveredOnThePump) {
    constexpr int kCount = 200;
    std::thread worker([this] {
        for (int i = 0; i < kCount; ++i) dlg.PostMessage(1694, static_cast<uintptr_t>(i), 0);
    });
    // The worker is joined before pumping, so all 200 posts sit in the queue together; checking
    // wparam by index proves cross-thread posts keep their order.
    worker.join();
    host.PumpMessages();
    ASSERT_EQ(dlg.messages.size(), static_cast<size_t>(kCount));
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(dlg.messages[i].wparam, static_cast<uintptr_t>(i));
}

TEST_F(HostTest, SendMessageFromAnotherThreadWaitsForTheUiThread) {
    std::atomic<intptr_t> result{-1};
    std::thread worker([&] { result = dlg.SendMessage(1692, 5, 0); });
    while (Manager::Instance().PendingMessageCount() == 0) std::this_thread::yield();
    // The send from the worker blocks while its message waits in the queue, so no result is
    // written yet.
    EXPECT_EQ(result.load(), -1);
    // Pumping runs the handler on this thread (5 * 2 = 10) and releases the worker; joining before
    // this would deadlock.
    host.PumpMessages();
    worker.join();
    EXPECT_EQ(result.load(), 10);
}

// Timer 1 has a period of 100 and timer 2 a period of 40. Advancing to 120 fires 2 at 40 and 80,
// then 1 at 100, then 2 at 120. Ticks are merged in time order across timers, and each handler
// sees the virtual time of its own deadline.
TEST_F(HostTest, TimersFireInTimeOrderFromTheVirtualClock) {
    dlg.SetTimer(1, 100);
    dlg.SetTimer(2, 40);
    host.AdvanceClock(39);
    EXPECT_TRUE(dlg.ticks.empty());
    host.AdvanceClock(81);  // to 120
    using Tick = std::pair<unsigned, uint64_t>;
    EXPECT_EQ(dlg.ticks, (std::vector<Tick>{{2, 40}, {2, 80}, {1, 100}, {2, 120}}));
    dlg.KillTimer(2);
    EXPECT_FALSE(host.IsTimerRunning(dlg, 2));
    dlg.ticks.clear();
    // After the kill only timer 1 remains, so moving from 120 to 220 yields a single tick, due at
    // 200.
    host.AdvanceClock(100);
    EXPECT_EQ(dlg.ticks, (std::vector<Tick>{{1, 200}}));
}

// Both timers are due at 50; timer 1 fires first and kills timer 2, which must then be skipped
// even though it was already due.
TEST_F(HostTest, ATimerKilledByAnEarlierHandlerDoesNotFire) {
    dlg.SetTimer(1, 50);
    dlg.SetTimer(2, 50);
    dlg.kill_2_on_1 = true;
    host.AdvanceClock(50);
    ASSERT_EQ(dlg.ticks.size(), 1u);
    EXPECT_EQ(dlg.ticks[0].first, 1u);
}

// Setting timer 100 again at time 1500 moves its next deadline to 3500: nothing fires at 3499 and
// one tick arrives at 3500.
TEST_F(HostTest, RestartingATimerRestartsItsPeriod) {
    dlg.SetTimer(100, 2000);
    host.AdvanceClock(1500);
    dlg.SetTimer(100, 2000);
    host.AdvanceClock(1999);
    EXPECT_TRUE(dlg.ticks.empty());
    host.AdvanceClock(1);
    EXPECT_EQ(dlg.ticks.size(), 1u);
}

// With a period of 10, advancing 35 ticks at 10, 20 and 30. DestroyWindow removes both the dialog
// timer and timer 7, so later clock moves add no ticks.
TEST_F(HostTest, DialogTimerAndDestroyStopTimers) {
    dlg.SetMTimer(10);
    host.AdvanceClock(35);
    EXPECT_EQ(dlg.mtimer_ticks, 3);
    dlg.SetTimer(7, 5);
    dlg.DestroyWindow();
    EXPECT_EQ(host.TimerCount(), 0u);
    host.AdvanceClock(50);
    EXPECT_EQ(dlg.mtimer_ticks, 3);
}

// The dialog timer adds one host timer when set. After its first tick it keeps running only for a
// dialog that overrides OnMTimer; plain MDialog stops it. In both cases the period stays readable,
// and setting 0 stops the timer.
TEST_F(HostTest, DialogTimerRunsOnlyWhileAHandlerUsesIt) {
    MDialog plain;  // no OnMTimer of its own
    plain.Create(nullptr, "MWindow", 0, {0, 0, 100, 100}, "Plain");
    struct Case {
        MDialog* dialog;
        bool handled;
    };
    for (const Case& c : {Case{&dlg, true}, Case{&plain, false}}) {
        SCOPED_TRACE(c.handled ? "with a handler" : "without a handler");
        const std::size_t timers_before = host.TimerCount();
        c.dialog->SetMTimer(10);
        EXPECT_EQ(host.TimerCount(), timers_before + 1);
        host.AdvanceClock(10);
        EXPECT_EQ(c.dialog->IsMTimerActive(), c.handled);
        EXPECT_EQ(host.TimerCount(), c.handled ? timers_before + 1 : timers_before);
        EXPECT_EQ(c.dialog->GetMTimer(), 10) << "the period stays set";
        c.dialog->SetMTimer(0);
        EXPECT_FALSE(c.dialog->IsMTimerActive());
        EXPECT_EQ(host.TimerCount(), timers_before);
    }
    // dlg ticked exactly once, at its single 10 ms advance, before SetMTimer(0) stopped it.
    EXPECT_EQ(dlg.mtimer_ticks, 1);

    // Setting the period again restarts a stopped timer, and it stops again after one unhandled
    // tick.
    plain.SetMTimer(20);
    EXPECT_TRUE(plain.IsMTimerActive()) << "setting the timer again starts it again";
    host.AdvanceClock(20);
    EXPECT_FALSE(plain.IsMTimerActive());
    EXPECT_EQ(plain.GetMTimer(), 20);
}

// Each ScriptModal callback stands in for the modal loop and receives the window being shown. The
// OK click reaches OnMessage as control 33 and ends the run through DoOK, so ShowModal returns 1
// and the callback's own 7 is ignored.
TEST_F(HostTest, ModalRunsAreAnsweredFromTheScript) {
    LogDialog box;
    box.Create(&dlg, "MWindow", 0, {0, 0, 430, 230}, "MessageBox");
    auto* ok = box.Create<MButton>(33, {}, "OK");

    host.ScriptModal([&](MWindow& w) {
        EXPECT_EQ(&w, &box);
        EXPECT_TRUE(box.IsVisible());
        ok->Click();
        return 7;  // ignored: the dialog ended itself
    });
    EXPECT_EQ(box.ShowModal(), 1);
    EXPECT_FALSE(box.IsVisible());

    // WM_CLOSE posted during the run, with wparam 2, ends it with that code, because LogDialog
    // leaves WM_CLOSE to the base dialog.
    host.ScriptModal([&](MWindow&) {
        box.PostMessage(WM_CLOSE, 2, 0);
        host.PumpMessages();
        return 0;
    });
    EXPECT_EQ(box.ShowModal(), 2);

    host.ScriptModal([&](MWindow&) {
        box.DoCancel();
        return 9;
    });
    EXPECT_EQ(box.ShowModal(), 0);

    // ScriptModalResult answers a run without a callback; SetDefaultModalResult answers runs with
    // no script queued. ModalTitles logs each of the five runs.
    host.ScriptModalResult(4);
    EXPECT_EQ(box.ShowModal(), 4);
    host.SetDefaultModalResult(-5);
    EXPECT_EQ(box.ShowModal(), -5);
    EXPECT_EQ(host.ModalTitles().size(), 5u);
    EXPECT_FALSE(box.IsModal());
}

// The outer script shows the inner dialog modally with its own script. Inside it, DoOK on dlg ends
// only the outer run and EndDialog(3) ends only the inner one, so inner returns 3 and the outer
// run returns 1.
TEST_F(HostTest, NestedModalsEndTheirOwnRun) {
    LogDialog inner;
    inner.Create(&dlg, "MWindow", 0, {}, "Inner");
    host.ScriptModal([&](MWindow&) {
        host.ScriptModal([&](MWindow&) {
            EXPECT_EQ(host.ModalDepth(), 2);
            dlg.DoOK();  // the outer one
            inner.EndDialog(3);
            return 0;
        });
        EXPECT_EQ(inner.ShowModal(), 3);
        return 0;
    });
    EXPECT_EQ(dlg.ShowModal(), 1);
    // Both scripts are used up, so this run gets the host's default answer.
    EXPECT_EQ(inner.ShowModal(false), 0);  // no script left, default answer
}

// Outside a modal run WM_CLOSE only hides the window; it stays created.
TEST_F(HostTest, WmCloseOutsideAModalRunHides) {
    dlg.ShowWindow(SW_SHOW);
    dlg.PostMessage(WM_CLOSE, 0, 0);
    host.PumpMessages();
    EXPECT_FALSE(dlg.IsVisible());
    EXPECT_TRUE(dlg.IsCreated());
}

// A tray click is posted to the window as the message given to AddTrayIcon, with the icon id as
// wparam and the mouse message as lparam. A menu choice is posted as WM_COMMAND carrying the item
// id.
TEST_F(HostTest, TrayClicksAndMenuPostToTheWindow) {
    Host* h = Manager::Instance().GetHost();
    ASSERT_EQ(h, &host);
    ASSERT_TRUE(h->AddTrayIcon(dlg, 109, "Corvatt", "Corvatt.ico", 1690));
    ASSERT_TRUE(host.ClickTray(WM_RBUTTONUP));
    h->ShowTrayMenu(dlg, {{100, "Exit"}});
    // Id 101 is not in the shown menu, so the choice is refused and nothing is posted.
    EXPECT_FALSE(host.ChooseMenuItem(101));
    EXPECT_TRUE(host.ChooseMenuItem(100));
    host.PumpMessages();
    EXPECT_EQ(dlg.messages, (std::vector<Msg>{{1690, 109, WM_RBUTTONUP}, {WM_COMMAND, 100, 0}}));
    h->RemoveTrayIcon(dlg, 109);
    EXPECT_FALSE(host.GetTray().has_value());
    EXPECT_FALSE(host.ClickTray(WM_LBUTTONDOWN));
    h->Quit(0);
    // Only the first Quit code is kept; the later 3 is ignored.
    h->Quit(3);
    EXPECT_EQ(host.QuitCode(), 0);
}

// The worker changes control state and posts messages while this thread reads under UiLock. After
// the join the last writes win: title "1999", and the button is hidden because 1999 is odd.
TEST_F(HostTest, WorkerWritesWhileTheUiThreadReads) {
    auto* text = dlg.Create<MText>(35, {});
    auto* button = dlg.Create<MButton>(46, {});
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        for (int i = 0; i < 2000; ++i) {
            text->SetTitle(std::to_string(i));
            button->SetVisible(i % 2 == 0);
            dlg.PostMessage(WM_USER, static_cast<uintptr_t>(i), 0);
        }
        stop = true;
    });
    size_t reads = 0;
    while (!stop) {
        std::lock_guard lock(Manager::Instance().UiLock());
        reads += text->GetTitle().size() + (button->IsShown() ? 1 : 0);
        text->TakeDirty();
    }
    worker.join();
    host.PumpMessages();
    EXPECT_EQ(text->GetTitle(), "1999");
    EXPECT_FALSE(button->IsVisible());
    EXPECT_EQ(dlg.messages.size(), 2000u);
    (void)reads;
}

// Scripted answers are used first in, first out: a path, a cancel, a path. A cancel returns false
// and leaves the out path untouched. Once the queue is empty every run cancels. FileDialogRuns
// logs each run with its window serial, its request and whether a file was chosen.
TEST_F(HostTest, FileDialogsAreAnsweredFromTheScriptInOrder) {
    host.ScriptFileDialog("/data/one.xml");
    host.ScriptFileDialogCancel();
    host.ScriptFileDialog("/data/two.xml");
    const FileDialogRequest open{false, "Import", "Macro (*.xml)", ""};
    const FileDialogRequest save{true, "Export", "Profile (*.xml)", "Profile 1.xml"};

    std::string path = "untouched";
    EXPECT_TRUE(host.RunFileDialog(dlg, open, path));
    EXPECT_EQ(path, "/data/one.xml");
    path = "untouched";
    EXPECT_FALSE(host.RunFileDialog(dlg, save, path));
    EXPECT_EQ(path, "untouched");
    EXPECT_EQ(host.PendingFileDialogs(), 1u);
    EXPECT_TRUE(host.RunFileDialog(dlg, save, path));
    EXPECT_EQ(path, "/data/two.xml");
    // An empty script cancels.
    EXPECT_FALSE(host.RunFileDialog(dlg, open, path));

    const auto runs = host.FileDialogRuns();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].window, dlg.Serial());
    EXPECT_FALSE(runs[0].request.save);
    EXPECT_EQ(runs[0].request.filter, "Macro (*.xml)");
    EXPECT_EQ(runs[1].request.title, "Export");
    EXPECT_TRUE(runs[2].request.save);
    EXPECT_EQ(runs[2].request.default_name, "Profile 1.xml");
    EXPECT_EQ((std::vector<bool>{runs[0].chosen, runs[1].chosen, runs[2].chosen, runs[3].chosen}),
              (std::vector<bool>{true, false, true, false}));
}

// The second ScriptFileDialog argument answers the overwrite question. Only a save onto an
// existing file asks it; declining returns false and leaves the path empty. Saving to an absent
// file, or opening any file, never asks. The process id keeps the file name apart from other
// concurrent test runs.
TEST_F(HostTest, SavingOverAnExistingFileAsksFirst) {
    const std::filesystem::path existing =
        std::filesystem::temp_directory_path() / ("corvatt_host_file_" + std::to_string(getpid()) + ".xml");
    std::ofstream(existing) << "x";
    const std::string absent = existing.string() + ".absent";
    struct Case {
        bool save;
        std::string path;
        bool overwrite;
        bool asked;
        bool chosen;
    };
    const Case cases[] = {
        {true, existing.string(), true, true, true},
        {true, existing.string(), false, true, false},
        {true, absent, false, false, true},
        {false, existing.string(), false, false, true},  // opening never asks
    };
    for (const Case& c : cases) {
        host.ScriptFileDialog(c.path, c.overwrite);
        std::string path;
        EXPECT_EQ(host.RunFileDialog(dlg, FileDialogRequest{c.save, "", "Macro (*.xml)", ""}, path), c.chosen)
            << c.path << " save " << c.save;
        const auto run = host.FileDialogRuns().back();
        EXPECT_EQ(run.overwrite_asked, c.asked) << c.path << " save " << c.save;
        EXPECT_EQ(path, c.chosen ? c.path : "");
    }
    // The temporary file is removed so repeated runs start without it.
    std::filesystem::remove(existing);
}

}  // namespace
}  // namespace corvatt::dui
