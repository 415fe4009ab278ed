#!/usr/bin/env python3
"""The lighting page driven through the accessibility bus: a mode chosen from the effect list,
the brightness moved by keyboard and colours typed and pressed reach the settings file and the
mouse (the -vv trace). Exits 77 when a needed tool is missing, as gui_test.py does."""

import sqlite3

import gui_test
from gui_test import Context, do_action, report_bytes, states_of, wait_for

STEADY = 3
# The lighting report of the steady mode: 00 05 00 01, length 5, the mode.
STEADY_REPORT = r"TX 00 05 00 01 05 03 "


class LightingPage(gui_test.WindowTestCase):
    """Mode, brightness and colour on the lighting page; the tests run in the order written."""

    def light_row(self, mode):
        """brightness, speed and color_value1 of a mode of the active profile, from the settings file."""
        return gui_test.read_settings(lambda connection: connection.execute(
            "SELECT brightness, speed, color_value1, status FROM t_light_data WHERE profile = ? AND mode = ?",
            (gui_test.active_profile_of(connection), mode)).fetchone())

    def wait_light_row(self, mode, check, what):
        def stored():
            try:
                row = self.light_row(mode)
            except sqlite3.Error:  # the file may be written at this moment
                return None
            return row if row and check(row) else None
        try:
            return wait_for(stored, what=what)
        except AssertionError:
            self.fail(f"{what}: the row of mode {mode} is {self.light_row(mode)}")

    def test_1_open_the_lighting_page(self):
        card = self.wait_find("list item", gui_test.DEVICE_NAME)
        do_action(card, "select")
        self.wait_find("page tab", "Lighting")
        self.open_tab("Lighting")
        self.wait_find("combo box", "Effect")
        self.wait_find("push button", "Restore default lighting")
        gui_test.write_tree(self.window, "lighting-page")

    def test_2_mode_chosen_from_the_effect_list_is_sent_and_stored(self):
        box = self.wait_find("combo box", "Effect")
        item = wait_for(lambda: self.find("list item", "Steady", root=box, showing=False),
                        what="the item 'Steady' of 'Effect'")
        mark = self.trace_mark()
        do_action(item, "select")
        self.wait_report(mark, STEADY_REPORT, "a steady lighting report")
        self.wait_light_row(STEADY, lambda row: row[3] == 1, "steady as the active mode")
        # Steady has brightness and colours, no speed.
        self.wait_find("slider", "Brightness")
        self.wait_find("text", "Green")
        wait_for(lambda: self.find("slider", "Speed") is None and self.find("radio button", "Effect colour 1") is None,
                 what="the speed slider and the colour slots to go")

    def test_3_brightness_moved_by_keyboard_is_sent_and_stored(self):
        slider = self.wait_find("slider", "Brightness")
        before = self.light_row(STEADY)[0]
        self.assertGreater(before, 0)
        mark = self.trace_mark()
        self.focus(slider)
        self.keys("Left")
        line = self.wait_report(mark, STEADY_REPORT, "a lighting report after the brightness step")
        self.assertEqual(report_bytes(line)[6] >> 4, before - 1, line)
        self.wait_light_row(STEADY, lambda row: row[0] == before - 1, f"brightness {before - 1}")
        percent = {0: 0, 1: 25, 2: 50, 3: 75}[before - 1]
        self.wait_find("label", f"Brightness: {percent}%")

    def test_4_green_typed_as_300_is_held_to_255(self):
        field = self.wait_find("text", "Green")
        red = int(self.find("text", "Red").queryText().getText(0, -1))
        blue = int(self.find("text", "Blue").queryText().getText(0, -1))
        mark = self.trace_mark()
        self.focus(field)
        self.keys("ctrl+a", "3", "0", "0")
        wait_for(lambda: field.queryText().getText(0, -1) == "255", what="the green field to show 255")
        colour = red + 255 * 0x100 + blue * 0x10000
        self.wait_light_row(STEADY, lambda row: row[2] == colour, f"colour {colour:#08x}")

        def sent():
            for line in Context.session.trace()[mark:].splitlines():
                if "TX 00 05 00 01 05 03 " in line:
                    data = report_bytes(line[line.index("TX"):])
                    if data[7:10] == [red, 255, blue]:
                        return line
            return None
        wait_for(sent, what=f"a steady report with red {red}, green 255, blue {blue}")

    def test_5_preset_colour_pressed_is_sent_and_stored(self):
        preset = self.wait_find("radio button", "Preset colour 5")  # 0x06FF00: red 0, green 0xFF, blue 6
        mark = self.trace_mark()
        do_action(preset, "Toggle")
        line = self.wait_report(mark, STEADY_REPORT, "a lighting report with the preset colour")
        self.assertEqual(report_bytes(line)[7:10], [0x00, 0xFF, 0x06], line)
        self.wait_light_row(STEADY, lambda row: row[2] == 0x06FF00, "the preset colour stored")
        for name, value in (("Red", "0"), ("Green", "255"), ("Blue", "6")):
            field = self.find("text", name)
            wait_for(lambda: field.queryText().getText(0, -1) == value, what=f"the {name} field to show {value}")
        wait_for(lambda: "checked" in states_of(preset), what="the preset to be checked")


if __name__ == "__main__":
    gui_test.main([LightingPage])
