#!/usr/bin/env python3
"""The profile list through the accessibility bus: switch to profile 3, rename it in place,
export it through the save dialog and import it back through the open dialog.

Uses the harness of gui_test.py (one program under its own Xvfb and buses); the checks read the
settings file, the exported file and the -vv report trace."""

import os
import sqlite3
import subprocess

import gui_test
from gui_test import Context, do_action, states_of, wait_for

STEP_TIMEOUT = gui_test.STEP_TIMEOUT


class ProfileList(gui_test.WindowTestCase):
    """The tests run in the order written and share the program."""

    def find_anywhere(self, role, name):
        for window in self.windows():
            found = self.find(role, name, root=window)
            if found is not None:
                return found
        return None

    def wait_anywhere(self, role, name):
        return wait_for(lambda: self.find_anywhere(role, name), what=f"{role} \"{name}\"")

    def profiles(self):
        return gui_test.read_settings(lambda connection: connection.execute(
            "SELECT profile, name, status FROM t_profile_data ORDER BY profile").fetchall())

    def active_profile(self):
        try:
            for profile, name, status in self.profiles():
                if status == 1:
                    return profile, name
        except sqlite3.Error:  # the file may be written at this moment
            pass
        return None

    def light_status(self, mode):
        """The status of a lighting mode of profile 3 (1: the active mode)."""
        row = gui_test.read_settings(lambda connection: connection.execute(
            "SELECT status FROM t_light_data WHERE profile = 3 AND mode = ?", (mode,)).fetchone())
        return row[0] if row else None

    def open_list(self, button_name):
        button = self.wait_find("push button", button_name)
        do_action(button, "Press")
        return self.wait_anywhere("list item", button_name)

    # 1 ------------------------------------------------------------------------------------------
    def test_1_device_opens(self):
        card = self.wait_find("list item", gui_test.DEVICE_NAME)
        do_action(card, "select")
        self.wait_find("push button", "Profile 1")

    # 2 ------------------------------------------------------------------------------------------
    def test_2_switch_to_profile_3(self):
        self.open_list("Profile 1")
        self.wait_anywhere("list item", "Profile 4")
        mark = self.trace_mark()
        do_action(self.wait_anywhere("list item", "Profile 3"), "select")
        self.wait_find("push button", "Profile 3")
        wait_for(lambda: self.active_profile() == (3, "Profile 3"), what="profile 3 active in the settings file")
        # The whole profile goes to the mouse: buttons first, power options last.
        self.wait_report(mark, r"TX 00 09 ", "the button table of profile 3")
        self.wait_report(mark, r"TX 00 07 ", "the power options of profile 3")

    # 3 ------------------------------------------------------------------------------------------
    def test_3_rename_profile_3_in_place(self):
        item = self.open_list("Profile 3")
        self.focus_x_window("Profile")
        do_action(item, "SetFocus")
        wait_for(lambda: "focused" in states_of(item), what="the focus on 'Profile 3'")
        self.keys("F2", "ctrl+a")
        subprocess.run(["xdotool", "type", "--delay", "20", "Travel"], check=True, timeout=STEP_TIMEOUT)
        self.keys("Return")
        wait_for(lambda: self.profiles()[2][1] == "Travel", what="the new name in the settings file")
        # A click outside closes the list; the renamed profile is applied and shown.
        self.focus_x_window(gui_test.APP_NAME)
        self.wait_find("push button", "Travel")
        wait_for(lambda: self.find_anywhere("list item", "Travel") is None, what="the list to close")

    # 4 ------------------------------------------------------------------------------------------
    def test_4_export_profile_3(self):
        self.open_list("Travel")
        do_action(self.wait_anywhere("push button", "Export"), "Press")
        path = os.path.join(Context.session.root, "travel-backup.xml")
        self.enter_path_in_file_dialog("Export", path)
        wait_for(lambda: os.path.exists(path), what="the exported file")
        with open(path, "rb") as exported:
            text = exported.read()
        self.assertTrue(text.startswith(b'<?xml version="1.0" encoding="UTF-8"?>\r\n<profile>\r\n'), text[:80])
        self.assertIn(b'<profileinfo name="Travel">', text)
        self.assertIn(b'<DPI2 value="800"', text)

    # 5 ------------------------------------------------------------------------------------------
    def test_5_import_it_back(self):
        # Change stage 2 of profile 3 on the DPI page and its lighting, then bring the file back.
        self.open_tab("DPI")
        stages = self.wait_find("list", "DPI stages")
        stage = self.wait_find("list item", "DPI stage 2, 800", root=stages)
        self.focus(stage)
        self.keys("1", "2", "0", "0", "Return")
        self.wait_setting("dpi_group1_value", "1200")
        # And its lighting: steady (mode 3) becomes the active mode.
        self.open_tab("Lighting")
        effect = self.wait_find("combo box", "Effect")
        steady = wait_for(lambda: self.find("list item", "Steady", root=effect, showing=False),
                          what="the item 'Steady' of 'Effect'")
        do_action(steady, "select")
        self.wait_stored(lambda: self.light_status(3), 1, "the status of steady in profile 3")

        self.open_list("Travel")
        mark = self.trace_mark()
        do_action(self.wait_anywhere("push button", "Import"), "Press")
        self.enter_path_in_file_dialog("Import", os.path.join(Context.session.root, "travel-backup.xml"))
        self.wait_setting("dpi_group1_value", "800")
        self.wait_stored(lambda: self.light_status(3), 0, "the status of steady in profile 3 after the import")
        self.wait_find("push button", "travel-backup")
        self.assertEqual(self.active_profile(), (3, "travel-backup"))
        line = self.wait_report(mark, r"TX 00 03 ", "the DPI stages of the imported profile")
        sent = gui_test.report_bytes(line)
        self.assertEqual(sent[10:14], [800 // 50, 0, 800 // 50, 0], f"stage 2 in {line}")
        self.open_tab("DPI")
        self.wait_find("list item", "DPI stage 2, 800", root=self.wait_find("list", "DPI stages"))


if __name__ == "__main__":
    gui_test.main([ProfileList])
