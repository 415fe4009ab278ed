#!/usr/bin/env python3
"""The button page through the accessibility bus: functions assigned by keyboard and by AT-SPI
actions land in the settings file and reach the mouse in the button table of the -vv trace."""


import gui_test
from gui_test import DEVICE_NAME, do_action, report_bytes, states_of, wait_for

RIGHT_BUTTON = 1  # key codes of the model's buttons
BACK_BUTTON = 3
FORWARD_BUTTON = 4


class ButtonPage(gui_test.WindowTestCase):
    """Tests run in the order written, on one program."""

    def key_row(self, key_code):
        """The stored assignment of a button in the active profile, or None."""
        return gui_test.read_settings(lambda connection: connection.execute(
            "SELECT macro_type, macro_value, macro_value2, macro_desc FROM t_key_macro_data "
            "WHERE profile = ? AND key_code = ?", (gui_test.active_profile_of(connection), key_code)).fetchone())

    def wait_key_row(self, key_code, expected):
        self.wait_stored(lambda: self.key_row(key_code), expected, f"the row of button {key_code}")

    def wait_table_entry(self, mark, key_code, entry):
        """The button table sent after mark holds entry at the button's place."""
        def sent():
            for line in gui_test.Context.session.trace()[mark:].splitlines():
                if " TX 00 09 00 01 0c " in line:
                    sent_bytes = report_bytes(line[line.index("TX"):])
                    if sent_bytes[5 + 3 * key_code:8 + 3 * key_code] == entry:
                        return line
            return None
        return wait_for(sent, what=f"a button table with {entry} for button {key_code}")

    def find_button(self, name):
        return wait_for(lambda: self.find("push button", name) or self.find("toggle button", name),
                        what=f"the button '{name}'")

    def pick(self, name):
        """Picks the button in the list: its function chooser opens beside it."""
        buttons = self.wait_find("list", "Button list")
        item = wait_for(lambda: self.find_prefix("list item", name + ",", root=buttons), what=f"the row '{name}'")
        do_action(item, "select")
        wait_for(lambda: "selected" in states_of(item), what=f"the row '{name}' selected")
        self.wait_find("label", name)
        return buttons

    def test_1_buttons_page_opens(self):
        card = wait_for(lambda: self.find("list item", DEVICE_NAME), what=f"the device list with '{DEVICE_NAME}'")
        do_action(card, "select")
        self.open_tab("Buttons")
        self.wait_find("list", "Button list")
        # The chooser is closed until a button is picked.
        self.assertIsNone(self.find("combo box", "DPI"))

    def test_2_dpi_down_by_keyboard(self):
        self.open_tab("Buttons")
        self.pick("Right button")
        dpi = self.wait_find("combo box", "DPI")
        mark = self.trace_mark()
        self.focus(dpi)
        # DPI cycle, DPI +, DPI -: each step is a choice of its own.
        self.keys("Down", "Down")
        self.wait_key_row(RIGHT_BUTTON, (5, 2, 0, "DPI -"))
        self.wait_table_entry(mark, RIGHT_BUTTON, [0x40, 0x03, 0x00])
        buttons = self.wait_find("list", "Button list")
        self.assertIsNotNone(wait_for(lambda: self.find("list item", "Right button, DPI -", root=buttons),
                                      what="the row showing DPI -"))

    def new_window(self, before, label):
        """The window that opened since before and shows the label."""
        def opened():
            new = [w for w in self.windows() if w not in before and "showing" in states_of(w)]
            return new[-1] if new and self.find("label", label, root=new[-1]) else None
        return wait_for(opened, what=f"a window saying '{label}'")

    def test_3_reset_then_dpi_down_by_actions(self):
        self.open_tab("Buttons")
        self.pick("Right button")
        before = self.windows()
        mark = self.trace_mark()
        do_action(self.find_button("Restore this button's default"), "Press")
        question = self.new_window(before, "Restore the default button assignment?")
        do_action(self.wait_find("push button", "Confirm", root=question), "Press")
        self.wait_key_row(RIGHT_BUTTON, None)
        self.wait_table_entry(mark, RIGHT_BUTTON, [0x10, 0x02, 0x00])

        dpi = self.wait_find("combo box", "DPI")
        item = wait_for(lambda: self.find("list item", "DPI -", root=dpi, showing=False), what="the item DPI -")
        mark = self.trace_mark()
        do_action(item, "select")
        self.wait_key_row(RIGHT_BUTTON, (5, 2, 0, "DPI -"))
        self.wait_table_entry(mark, RIGHT_BUTTON, [0x40, 0x03, 0x00])

    def test_3a_media_function_by_actions(self):
        self.open_tab("Buttons")
        self.pick("Back button")
        media = self.wait_find("combo box", "Multimedia")
        item = wait_for(lambda: self.find("list item", "Mute", root=media, showing=False), what="the item Mute")
        mark = self.trace_mark()
        do_action(item, "select")
        self.wait_key_row(BACK_BUTTON, (3, 8, 0, "Mute"))
        self.wait_table_entry(mark, BACK_BUTTON, [0x80, 0xE2, 0x00])

    def test_4_key_with_modifiers(self):
        self.open_tab("Buttons")
        self.pick("Forward button")
        do_action(self.wait_find("push button", "Set"), "Press")
        field = self.wait_find("text", "Press a key")
        # The key itself is typed: the field takes it from the key capture.
        self.focus(field)
        self.keys("b")
        wait_for(lambda: field.queryText().getText(0, -1) == "B", what="the key field to show B")
        for name in ("Ctrl", "Alt"):
            toggle = self.find_button(name)
            do_action(toggle, "Toggle")
            wait_for(lambda: "checked" in states_of(toggle), what=f"{name} to be checked")
        mark = self.trace_mark()
        do_action(self.find_button("OK"), "Press")
        self.wait_key_row(FORWARD_BUTTON, (2, 0x05, 5, "Ctrl+ Alt + B"))
        self.wait_table_entry(mark, FORWARD_BUTTON, [0x70, 0x05, 0x05])
        # The panel's close button, not the window's: the panel's comes last.
        closes = [o for o in gui_test.walk(self.window) if o.getRoleName() == "push button" and o.name == "Close"]
        do_action(closes[-1], "Press")
        wait_for(lambda: "showing" not in states_of(field), what="the keyboard panel to close")

    def test_4a_key_with_modifiers_by_keyboard(self):
        self.open_tab("Buttons")
        self.pick("Back button")
        sets = [o for o in gui_test.walk(self.window) if o.getRoleName() == "push button" and o.name == "Set"]
        self.focus(sets[0])
        self.keys("space")
        field = self.wait_find("text", "Press a key")
        self.focus(field)
        self.keys("F5")
        wait_for(lambda: field.queryText().getText(0, -1) == "F5", what="the key field to show F5")
        self.focus(self.find_button("Shift"))
        self.keys("space")
        wait_for(lambda: "checked" in states_of(self.find_button("Shift")), what="Shift to be checked")
        mark = self.trace_mark()
        self.focus(self.find_button("OK"))
        self.keys("Return")
        self.wait_key_row(BACK_BUTTON, (2, 0x3E, 2, "Shift + F5"))
        self.wait_table_entry(mark, BACK_BUTTON, [0x70, 0x02, 0x3E])

    def test_5_left_button_keeps_its_function(self):
        self.open_tab("Buttons")
        self.pick("Left button")
        before = self.windows()
        do_action(self.find_button("Disable"), "Press")
        notice = wait_for(lambda: [w for w in self.windows() if w not in before and "showing" in states_of(w)],
                          what="the notice about the left button")[0]
        self.assertIsNotNone(self.find("label", "The left button must keep its function. Please choose another button.",
                                       root=notice))
        do_action(next(o for o in gui_test.walk(notice) if o.getRoleName() == "push button"), "Press")
        wait_for(lambda: notice not in self.windows() or "showing" not in states_of(notice),
                 what="the notice to close")
        self.assertIsNone(self.key_row(0))


if __name__ == "__main__":
    gui_test.main([ButtonPage])
