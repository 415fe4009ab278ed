#!/usr/bin/env python3
"""The macro page driven through the accessibility bus: a macro is made, keys typed into another
program are recorded, events are inserted and edited, and the macro goes out to both file formats
through the save dialog and comes back through the open dialog; each step is checked in the
settings file. Run by CTest like gui_test.py (exit 77 when a needed tool is missing)."""

import os
import sqlite3
import subprocess
import time

import gui_test
from gui_test import Context, do_action, states_of, wait_for, STEP_TIMEOUT


def macro_rows(macro_name):
    """(desc, type, value) of the stored events of the macro named macro_name, in order."""
    def read(connection):
        found = connection.execute("SELECT macro_id FROM t_macro_data WHERE name = ?", (macro_name,)).fetchone()
        if found is None:
            return None
        return connection.execute("SELECT desc, type, value FROM t_macrorecord WHERE macro_id = ? "
                                  "ORDER BY record_index", (found[0],)).fetchall()
    return gui_test.read_settings(read)


def all_macro_rows():
    """The (desc, type, value) events of every stored macro, by macro id."""
    def read(connection):
        ids = [row[0] for row in connection.execute("SELECT macro_id FROM t_macro_data ORDER BY macro_id")]
        return [connection.execute("SELECT desc, type, value FROM t_macrorecord WHERE macro_id = ? "
                                   "ORDER BY record_index", (macro_id,)).fetchall() for macro_id in ids]
    return gui_test.read_settings(read)


class MacroPage(gui_test.WindowTestCase):
    """The tests run in the order written and share one macro."""

    def events(self):
        return self.wait_find("list", "Macro events")

    def event_names(self):
        return [item.name for item in gui_test.children(self.events())]

    def wait_rows(self, expected, what):
        def stored():
            try:
                return macro_rows("Custom 1") == expected
            except sqlite3.Error:  # written at this moment
                return False
        try:
            wait_for(stored, what=what)
        except AssertionError:
            self.fail(f"stored events {macro_rows('Custom 1')!r}, expected {expected!r}")

    def macro_list(self):
        return self.wait_find("list", "Macro list")

    def choose_from_macro_menu(self, position):
        """Opens the menu of the selected macro's "more" button and chooses its entry at position
        (1: import, 2: export, 3: import library, 4: export library) with the keys."""
        self.focus_window()
        do_action(self.macro_list(), "ShowMenu")
        self.x_window("MenuWnd")
        self.keys(*(["Down"] * position), "Return")

    def setUp(self):
        if self.find("page tab", "Macros") is None:
            do_action(self.wait_find("list item", gui_test.DEVICE_NAME), "select")
        self.open_tab("Macros")

    def test_1_a_new_macro_is_listed_and_stored(self):
        do_action(self.wait_find("push button", "New macro"), "Press")
        entry = self.wait_find("list item", "Custom 1", root=self.wait_find("list", "Macro list"))
        self.assertIn("selected", states_of(entry))
        wait_for(lambda: macro_rows("Custom 1") == [], what="the new macro in the settings file")

    def test_2_keys_typed_into_another_program_are_recorded(self):
        other = subprocess.Popen(["xmessage", "-name", "corvatt-other", "-title", "corvatt-other", "another program"],
                                 env=Context.session.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            ids = wait_for(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^corvatt-other$"],
                                                  capture_output=True, text=True, check=False).stdout.split(),
                           what="the other program's window")
            do_action(self.wait_find("push button", "Record"), "Press")
            stop = self.wait_find("push button", "Stop")
            # Recording is visibly on.
            wait_for(lambda: self.find_prefix("label", "Recording:"), what="the recording notice")
            subprocess.run(["xdotool", "windowfocus", "--sync", ids[0]], check=True, timeout=STEP_TIMEOUT)
            self.assertNotIn("active", states_of(self.window))
            # xdotool lets go of a modifier named to it twice: still one Shift up on its side.
            self.keys("a", "shift+b", "KP_Enter")
            wait_for(lambda: len([n for n in self.event_names() if not n.endswith("Delay")]) >= 8,
                     what="eight key events in the list")
        finally:
            # Stopped whatever happened, so the later tests find the page usable.
            stop_button = self.find("push button", "Stop")
            if stop_button is not None:
                do_action(stop_button, "Press")
            self.wait_find("push button", "Record")
            other.terminate()
            other.wait(timeout=STEP_TIMEOUT)
        keys = [n for n in self.event_names() if not n.endswith("Delay")]
        self.assertEqual(keys, ["↓  A, Key", "↑  A, Key", "↓  Shift, Key", "↓  B, Key", "↑  Shift, Key", "↑  B, Key",
                                "↓  Num Enter, Key", "↑  Num Enter, Key"])
        stored = macro_rows("Custom 1")
        self.assertEqual([(d, t, v) for d, t, v in stored if t != 1],
                         [("↓  A", 2, 0x41), ("↑  A", 3, 0x41), ("↓  Shift", 2, 0xA0), ("↓  B", 2, 0x42),
                          ("↑  Shift", 3, 0xA0), ("↑  B", 3, 0x42), ("↓  Num Enter", 2, 0x6C), ("↑  Num Enter", 3, 0x6C)])
        # Delays are recorded between the keys and one ends the macro.
        self.assertEqual(stored[-1][1], 1)
        self.assertTrue(all(1 <= v <= 31000 for _, t, v in stored if t == 1))

    def test_3_a_click_is_inserted_from_the_insert_menu(self):
        before = macro_rows("Custom 1")
        # A pop-up menu is not in the accessibility tree: it is worked with the keys, as a
        # keyboard user does (its first entry is "Left click").
        self.focus_window()
        do_action(self.wait_find("push button", "Insert"), "Press")
        self.x_window("MenuWnd")
        self.keys("Down", "Return")
        self.wait_rows(before + [("↓  LB", 4, 1), ("10 ms", 1, 10), ("↑  LB", 5, 1), ("10 ms", 1, 10)],
                       "the click at the end of the stored events")

    def test_4_a_delay_is_edited_in_the_edit_row(self):
        rows = macro_rows("Custom 1")
        items = list(gui_test.children(self.events()))
        last = items[-1]
        self.assertEqual(last.name, "10 ms, Delay")
        do_action(last, "select")
        value = self.wait_find("text", "Value")
        self.focus(value)
        self.keys("ctrl+a", "2", "5", "0", "Return")
        self.wait_rows(rows[:-1] + [("250 ms", 1, 250)], "the edited delay")
        wait_for(lambda: self.event_names()[-1] == "250 ms, Delay", what="the edited delay in the list")

    def test_5_both_formats_are_written_through_the_save_dialog(self):
        rows = macro_rows("Custom 1")
        single = os.path.join(Context.session.root, "custom-1.xml")
        self.choose_from_macro_menu(2)
        self.enter_path_in_file_dialog("Export", single)
        wait_for(lambda: os.path.exists(single), what="the exported macro")
        with open(single, "rb") as exported:
            text = exported.read()
        self.assertTrue(text.startswith(b'<?xml version="1.0" encoding="UTF-8"?>\r\n<macro>\r\n'
                                        b'<macroinfo macro_name="Custom 1" '), text[:120])
        self.assertEqual(text.count(b"<item "), len(rows))
        self.assertIn('<item desc="250 ms" index="{}" type="1" value="250" '.format(len(rows) - 1).encode(), text)

        library = os.path.join(Context.session.root, "all-macros.xml")
        self.choose_from_macro_menu(4)
        self.enter_path_in_file_dialog("Export all macros", library)
        wait_for(lambda: os.path.exists(library), what="the exported library")
        with open(library, "rb") as exported:
            text = exported.read()
        self.assertTrue(text.startswith(b'<?xml version="1.0" encoding="UTF-8"?>\r\n'), text[:80])
        self.assertEqual(text.count(b"<macro_item "), 1)
        self.assertEqual(text.count(b"<item "), len(rows))

    def test_6_both_files_are_read_back_through_the_open_dialog(self):
        rows = macro_rows("Custom 1")
        names = lambda: [item.name for item in gui_test.children(self.macro_list())]
        self.assertEqual(names(), ["Custom 1"])

        self.choose_from_macro_menu(1)
        self.enter_path_in_file_dialog("Import", os.path.join(Context.session.root, "custom-1.xml"))
        self.wait_stored(all_macro_rows, [rows, rows], "the events of the two macros")
        wait_for(lambda: names() == ["Custom 1", "Custom 1"], what="the imported macro in the list")

        self.choose_from_macro_menu(3)
        self.enter_path_in_file_dialog("Import macro library", os.path.join(Context.session.root, "all-macros.xml"))
        self.wait_stored(all_macro_rows, [rows, rows, rows], "the events of the three macros")
        wait_for(lambda: len(names()) == 3, what="the macro from the library in the list")
        # The selection stays on the macro being worked on.
        self.assertIn("selected", states_of(next(gui_test.children(self.macro_list()))))

    def test_7_an_event_is_dragged_to_a_new_place_with_the_mouse(self):
        rows = macro_rows("Custom 1")
        # The list shows the edited last event: choosing the first scrolls back to the top.
        do_action(next(gui_test.children(self.events())), "select")
        items = list(gui_test.children(self.events()))
        wait_for(lambda: gui_test.extents(items[0])[1] >= gui_test.extents(self.events())[1],
                 what="the first event in view")
        x, y, width, height = gui_test.extents(items[0])
        _, below_y, _, _ = gui_test.extents(items[3])
        # Pressed on the first event, moved in steps as a hand does, let go at the top of the fourth.
        self.focus_window()
        steps = [["mousemove", str(x + 60), str(y + height // 2)], ["mousedown", "1"]]
        for step_y in range(y + height // 2 + 8, below_y + 3, 8):
            steps.append(["mousemove", str(x + 60), str(step_y)])
        steps += [["mousemove", str(x + 60), str(below_y + 2)], ["mouseup", "1"]]
        for step in steps:
            subprocess.run(["xdotool"] + step, check=True, timeout=STEP_TIMEOUT)
            time.sleep(0.02)
        self.wait_stored(lambda: macro_rows("Custom 1"), [rows[1], rows[2], rows[0]] + rows[3:],
                         "the events after the drag")
        moved = list(gui_test.children(self.events()))[2]
        self.assertIn("selected", states_of(moved))


if __name__ == "__main__":
    gui_test.main([MacroPage])
