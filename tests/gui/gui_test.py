#!/usr/bin/env python3
"""Drives the real corvatt window the way a screen reader user does.

The program runs on the virtual V1 under its own Xvfb display, its own session bus and its own
accessibility bus, with private XDG folders. Every control is found by its accessible role and
name, acted on through AT-SPI actions, and typed into through XTest key events (xdotool); no
coordinates are used. The checks read the -vv report trace on standard error and the settings
file.

Exit codes: 0 all passed, 1 a test failed, 77 a needed tool is missing (the suite is skipped).
"""

import argparse
import importlib.util
import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

SKIP = 77
SYSTEM_PYTHON = "/usr/bin/python3"
INNER_MARK = "CORVATT_GUI_TEST_INNER"
LAUNCHER_PATHS = ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")
APP_NAME = "Corvatt"
DEVICE_NAME = "Corvatt V1"
PAGE_TABS = ("Home", "Buttons", "DPI", "Macros", "Lighting", "Information")
# Seconds allowed for anything the program does in answer to one action.
STEP_TIMEOUT = 10.0


def skip(reason):
    print(f"SKIP: {reason}", flush=True)
    sys.exit(SKIP)


def parse_args():
    here = os.path.dirname(os.path.abspath(__file__))
    source = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(source, "build", "bin", "corvatt"))
    parser.add_argument("--install-dir", default=os.path.join(source, "data"))
    parser.add_argument("--out", default=os.path.join(os.getcwd(), "a11y-trees"),
                        help="folder for the accessibility tree of each page")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folders")
    parser.add_argument("-k", dest="pattern", help="run only the tests whose name contains this")
    return parser.parse_args()


def launcher_path():
    for path in LAUNCHER_PATHS:
        if os.access(path, os.X_OK):
            return path
    return shutil.which("at-spi-bus-launcher")


def check_tools(args):
    """Skips the suite, with the reason, when something it needs is not there."""
    if importlib.util.find_spec("pyatspi") is None:
        # A Python of its own (a virtual environment, pyenv) does not see Debian's modules.
        if os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON) and os.access(SYSTEM_PYTHON, os.X_OK):
            os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + sys.argv)
        skip("python3-pyatspi is not installed (Debian: python3-pyatspi gir1.2-atspi-2.0)")
    for tool, package in (("Xvfb", "xvfb"), ("dbus-run-session", "dbus"), ("xdotool", "xdotool")):
        if shutil.which(tool) is None:
            skip(f"{tool} is not installed (Debian: {package})")
    if launcher_path() is None:
        skip("at-spi-bus-launcher is not installed (Debian: at-spi2-core)")
    if not os.access(args.binary, os.X_OK):
        skip(f"the program was not built: {args.binary}")


# --- waiting -------------------------------------------------------------------------------------

def wait_for(predicate, timeout=STEP_TIMEOUT, what="condition", interval=0.05):
    """Polls predicate until it returns something true; returns that, or fails after timeout."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = predicate()
            if value:
                return value
        except Exception as error:  # an object can vanish while it is read
            last_error = error
        program = Context.session.program if Context.session else None
        if program is not None and program.poll() is not None:
            raise AssertionError(f"corvatt ended (exit code {program.returncode}) while waiting for {what}")
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(interval)


# --- the processes -------------------------------------------------------------------------------

class Session:
    """Xvfb, the accessibility bus and the program, in private folders."""

    def __init__(self, args):
        self.args = args
        self.root = tempfile.mkdtemp(prefix="corvatt-gui-")
        self.data_home = os.path.join(self.root, "data")
        self.config_home = os.path.join(self.root, "config")
        self.runtime_dir = os.path.join(self.root, "runtime")
        for folder in (self.data_home, self.config_home, self.runtime_dir):
            os.makedirs(folder, mode=0o700)
        self.stderr_path = os.path.join(self.root, "corvatt.stderr")
        self.processes = []
        self.program = None
        self.program_env = None
        self.stderr_file = None
        self.final_trace = ""
        self.env = None

    def start(self):
        env = dict(os.environ)
        env.update(XDG_DATA_HOME=self.data_home, XDG_CONFIG_HOME=self.config_home,
                   XDG_RUNTIME_DIR=self.runtime_dir, HOME=self.root)
        for name in ("WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS", "SESSION_MANAGER"):
            env.pop(name, None)
        env["DISPLAY"] = self.start_xvfb(env)
        self.env = env
        self.start_accessibility_bus(env)
        os.environ.update(DISPLAY=env["DISPLAY"], XDG_RUNTIME_DIR=self.runtime_dir)
        program_env = dict(env, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           LANG="C.UTF-8", LC_ALL="C.UTF-8")
        program_env.pop("QT_QPA_PLATFORMTHEME", None)
        self.stderr_file = open(self.stderr_path, "wb")
        self.program = subprocess.Popen(
            [self.args.binary, "--simulate=v1-wired", "-vv", "--install-dir", self.args.install_dir],
            env=program_env, stdout=subprocess.DEVNULL, stderr=self.stderr_file)
        self.program_env = program_env

    def start_xvfb(self, env):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1000x24", "-nolisten",
                                 "tcp", "-noreset"], pass_fds=(write_end,), env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.processes.append(xvfb)
        number = b""
        deadline = time.monotonic() + STEP_TIMEOUT
        with os.fdopen(read_end, "rb") as pipe:
            os.set_blocking(pipe.fileno(), False)
            while not number.endswith(b"\n"):
                if time.monotonic() > deadline or xvfb.poll() is not None:
                    raise RuntimeError("Xvfb did not start")
                chunk = pipe.read()
                if chunk:
                    number += chunk
                else:
                    time.sleep(0.02)
        return ":" + number.decode().strip()

    def start_accessibility_bus(self, env):
        from gi.repository import Gio, GLib
        launcher = subprocess.Popen([launcher_path(), "--launch-immediately"], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(launcher)
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

        def bus_owned():
            reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), None,
                                  Gio.DBusCallFlags.NONE, -1, None)
            return reply.unpack()[0]
        wait_for(bus_owned, what="the accessibility bus")

    def trace(self):
        with open(self.stderr_path, "rb") as log:
            return log.read().decode("utf-8", "replace")

    def stop(self):
        """Ends everything; returns the program's exit code after --quit (None if it had to be killed)."""
        code = None
        if self.program is not None and self.program.poll() is None:
            # The running instance is asked to end through its own socket.
            subprocess.run([self.args.binary, "--quit"], env=self.program_env, timeout=STEP_TIMEOUT,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
            try:
                code = self.program.wait(timeout=STEP_TIMEOUT)
            except subprocess.TimeoutExpired:
                print("corvatt did not end after --quit; killed", file=sys.stderr)
                self.program.kill()
                self.program.wait()
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if self.stderr_file is not None:
            self.stderr_file.close()
            self.final_trace = self.trace()
        if self.args.keep:
            print(f"temporary folders kept in {self.root}")
        else:
            shutil.rmtree(self.root, ignore_errors=True)
        return code


# --- the accessibility tree ----------------------------------------------------------------------

def states_of(obj):
    import pyatspi
    state_set = obj.getState()
    return {pyatspi.stateToString(s) for s in state_set.getStates()}


def children(obj):
    for index in range(obj.childCount):
        child = obj.getChildAtIndex(index)
        if child is not None:
            yield child


def walk(obj, showing_only=True):
    """Every object under obj, depth first; with showing_only, hidden subtrees are left out."""
    for child in children(obj):
        if showing_only and "showing" not in states_of(child):
            continue
        yield child
        yield from walk(child, showing_only)


def action_names(obj):
    try:
        action = obj.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def do_action(obj, name):
    action = obj.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if name not in names:
        raise AssertionError(f"{obj.getRoleName()} '{obj.name}' offers {names}, not '{name}'")
    if not action.doAction(names.index(name)):
        raise AssertionError(f"'{name}' on {obj.getRoleName()} '{obj.name}' was refused")


# Actions that only move the focus do not make an object something a user acts on.
FOCUS_ONLY = {"SetFocus", "setFocus"}
# Roles of objects that only group or show things.
PASSIVE_ROLES = {"filler", "image", "label", "panel", "application", "frame", "dialog", "window", "scroll pane"}
# Roles a user works in even without an action of their own: the focus lands on them or on their items.
INTERACTIVE_ROLES = {"text", "combo box", "slider", "list", "page tab list"}


def is_actionable(obj, role):
    if role in PASSIVE_ROLES:
        return False
    return role in INTERACTIVE_ROLES or any(name not in FOCUS_ONLY for name in action_names(obj))


def dump_tree(root):
    """One line per showing object: indented role and name, with the states a user hears."""
    lines = []
    unnamed = []
    heard = ("checked", "selected", "focused", "editable")

    def visit(obj, depth):
        role = obj.getRoleName()
        states = states_of(obj)
        marks = [s for s in heard if s in states]
        if "enabled" not in states:
            marks.append("disabled")
        suffix = f"  [{', '.join(marks)}]" if marks else ""
        lines.append(f"{'  ' * depth}{role} \"{obj.name}\"{suffix}")
        if not obj.name and is_actionable(obj, role):
            unnamed.append(f"{role} (index {obj.getIndexInParent()} in {obj.parent.getRoleName()} "
                           f"\"{obj.parent.name}\"; actions {action_names(obj)})")
        for child in children(obj):
            if "showing" in states_of(child):
                visit(child, depth + 1)

    visit(root, 0)
    return lines, unnamed


def write_tree(root, stem, tree=None):
    lines, unnamed = tree or dump_tree(root)
    os.makedirs(Context.out, exist_ok=True)
    with open(os.path.join(Context.out, stem + ".txt"), "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
        if unnamed:
            out.write("\nunnamed objects a user can act on:\n")
            out.write("".join(f"  {entry}\n" for entry in unnamed))


# --- the settings file ---------------------------------------------------------------------------

def read_settings(read):
    """read(connection) on the virtual V1's settings file, opened read-only."""
    path = os.path.join(Context.session.data_home, "Corvatt Files", "db", "corvatt_v1_data1.db")
    connection = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=5)
    try:
        return read(connection)
    finally:
        connection.close()


def active_profile_of(connection):
    """The active profile (1 when none is marked)."""
    active = connection.execute("SELECT profile FROM t_profile_data WHERE status = 1").fetchone()
    return active[0] if active else 1


# --- the tests -----------------------------------------------------------------------------------

class Context:
    session = None  # set once the program runs
    app = None
    out = None
    # Steps that expected failures must reach, so that they fail for the known reason only.
    reached = {}


def report_bytes(line):
    return [int(part, 16) for part in line.split()[1:]]


class WindowTestCase(unittest.TestCase):
    """Ways to find and work the window; the tests of one suite share one running program."""

    @property
    def window(self):
        return Context.app.getChildAtIndex(0)

    def windows(self):
        return list(children(Context.app))

    def find(self, role, name, root=None, showing=True):
        """The first object with this role and name (showing ones only by default)."""
        root = root or self.window
        for obj in walk(root, showing_only=showing):
            if obj.getRoleName() == role and obj.name == name:
                return obj
        return None

    def wait_find(self, role, name, root=None, timeout=STEP_TIMEOUT):
        return wait_for(lambda: self.find(role, name, root), timeout, what=f"{role} \"{name}\"")

    def find_prefix(self, role, prefix, root=None):
        for obj in walk(root or self.window):
            if obj.getRoleName() == role and obj.name.startswith(prefix):
                return obj
        return None

    def trace_mark(self):
        return len(Context.session.trace())

    def wait_report(self, mark, pattern, what):
        """The first report line written after mark whose text matches pattern."""
        regex = re.compile(r"\] (" + pattern + r"[0-9a-f ]*)$", re.MULTILINE)

        def written():
            found = regex.search(Context.session.trace()[mark:])
            return found.group(1) if found else None
        return wait_for(written, what=what)

    def setting(self, key):
        def read(connection):
            row = connection.execute("SELECT value FROM t_configdata WHERE profile = ? AND key = ?",
                                     (active_profile_of(connection), key)).fetchone()
            return row[0] if row else None
        return read_settings(read)

    def wait_stored(self, read, expected, what):
        """Waits until read() of the settings file gives expected."""
        def stored():
            try:
                return read() == expected
            except sqlite3.Error:  # the file may be written at this moment
                return False
        try:
            wait_for(stored, what=f"{what} = {expected} in the settings file")
        except AssertionError:
            self.fail(f"{what} is {read()!r} in the settings file, expected {expected!r}")

    def wait_setting(self, key, expected):
        self.wait_stored(lambda: self.setting(key), expected, key)

    def focus_window(self):
        """Gives the program's window the X input focus, found by its process and title."""
        if "active" in states_of(self.window):
            return
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(Context.session.program.pid),
                                "--name", f"^{APP_NAME}$"], capture_output=True, text=True, check=False)
        ids = found.stdout.split()
        self.assertTrue(ids, "xdotool found no visible window of the program")
        subprocess.run(["xdotool", "windowfocus", "--sync", ids[0]], check=True, timeout=STEP_TIMEOUT)
        wait_for(lambda: "active" in states_of(self.window), what="the window to become active")

    def x_window(self, title):
        """The X window of the program with this title (the newest if several)."""
        def found():
            result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(Context.session.program.pid),
                                     "--name", f"^{re.escape(title)}$"], capture_output=True, text=True, check=False)
            ids = result.stdout.split()
            return ids[-1] if ids else None
        return wait_for(found, what=f"the window '{title}'")

    def focus_x_window(self, title):
        subprocess.run(["xdotool", "windowfocus", "--sync", self.x_window(title)], check=True, timeout=STEP_TIMEOUT)

    def enter_path_in_file_dialog(self, title, path):
        """Puts path into the file name field of the open file dialog with this title and accepts
        it, the way a screen-reader user does. (Typed with xdotool, a key of the path now and
        then stays down in the X server and repeats into later steps.)"""
        dialog = wait_for(lambda: next((w for w in self.windows() if w.name == title), None),
                          what=f"the '{title}' file dialog")
        self.assertIn(dialog.getRoleName(), ("dialog", "file chooser"))
        field = wait_for(lambda: next((o for o in walk(dialog) if o.getRoleName() == "text" and o.name == "File name:"),
                                      None), what="the file name field")
        self.assertTrue(field.queryEditableText().setTextContents(path), "the file name field took no text")
        wait_for(lambda: field.queryText().getText(0, -1) == path, what="the path in the file name field")
        accept = next(o for o in walk(dialog) if o.getRoleName() == "push button" and o.name in ("Open", "Save"))
        do_action(accept, "Press")
        wait_for(lambda: all(w.name != title for w in self.windows()), what=f"the '{title}' dialog to close")

    def keys(self, *names):
        subprocess.run(["xdotool", "key", "--delay", "20"] + list(names), check=True, timeout=STEP_TIMEOUT)

    def focus(self, obj):
        self.focus_window()
        do_action(obj, "SetFocus")
        wait_for(lambda: "focused" in states_of(obj), what=f"the focus on {obj.getRoleName()} '{obj.name}'")

    def open_tab(self, name):
        tab = self.wait_find("page tab", name)
        if "selected" not in states_of(tab):
            do_action(tab, "select")
        wait_for(lambda: "selected" in states_of(tab), what=f"the tab '{name}' to be selected")
        return tab



class CorvattWindow(WindowTestCase):
    """The window, its tabs and the DPI page; the tests run in the order written."""

    # 1 ------------------------------------------------------------------------------------------
    def test_1_device_opens_from_the_device_list(self):
        # Before a device is opened the window shows only the device list: no tabs, no profile.
        card = wait_for(lambda: self.find("page tab", "DPI") is None and self.find("list item", DEVICE_NAME),
                        what=f"the device list with '{DEVICE_NAME}' and no tabs")
        self.assertIsNone(self.find("push button", "Profile 1"))
        do_action(card, "select")
        home = self.wait_find("page tab", "Home")
        wait_for(lambda: "selected" in states_of(home), what="the Home tab after the device opened")
        self.wait_find("page tab", "DPI")
        self.wait_find("push button", "Profile 1")
        self.wait_find("filler", "Connected by cable")

    # 2 ------------------------------------------------------------------------------------------
    def test_2_every_tab_shows_its_page(self):
        summary = []
        previous = None
        for name in PAGE_TABS:
            tab = self.open_tab(name)
            for other in PAGE_TABS:
                if other != name:
                    self.assertNotIn("selected", states_of(self.find("page tab", other)),
                                     f"'{other}' is still selected after '{name}' was chosen")
            # The page's own controls replace the previous page's; the tree is read until it holds still.
            lines, unnamed = wait_for(lambda: self.stable_tree(previous), what=f"the '{name}' page to show")
            previous = lines
            write_tree(self.window, f"{PAGE_TABS.index(name) + 1}-{name.lower()}", (lines, unnamed))
            summary.append(f"{name}: {len(lines)} objects, {len(unnamed)} unnamed and actionable")
            self.assertIn("selected", states_of(tab))
        with open(os.path.join(Context.out, "summary.txt"), "w", encoding="utf-8") as out:
            out.write("\n".join(summary) + "\n")

    def stable_tree(self, previous):
        first = dump_tree(self.window)
        if first[0] == previous:
            return None
        second = dump_tree(self.window)
        return first if first == second else None

    def test_2a_pages_show_their_own_controls(self):
        expectations = {"DPI": ("list", "DPI stages"), "Buttons": ("list item", "Left button"),
                        "Information": ("label", "Receiver firmware")}
        for tab, (role, name) in expectations.items():
            self.open_tab(tab)
            self.wait_find(role, name)
            for other, (other_role, other_name) in expectations.items():
                if other != tab:
                    self.assertIsNone(self.find(other_role, other_name),
                                      f"{other_role} '{other_name}' of '{other}' shows on '{tab}'")

    # 3 ------------------------------------------------------------------------------------------
    def test_3_dpi_stage_typed_by_keyboard_is_sent_and_stored(self):
        self.open_tab("DPI")
        stages = self.wait_find("list", "DPI stages")
        stage = self.wait_find("list item", "DPI stage 2, 800", root=stages)
        mark = self.trace_mark()
        self.focus(stage)
        self.keys("1", "2", "0", "0", "Return")
        line = self.wait_report(mark, r"TX 00 03 ", "a DPI stage report")
        sent = report_bytes(line)
        # Each stage's code twice, little-endian, from byte 6; this sensor's code is DPI / 50.
        self.assertEqual(sent[10:14], [1200 // 50, 0, 1200 // 50, 0], f"stage 2 in {line}")
        self.assertEqual(sent[6:10], [400 // 50, 0, 400 // 50, 0], f"stage 1 in {line}")
        self.wait_setting("dpi_group1_value", "1200")
        self.wait_find("list item", "DPI stage 2, 1200", root=stages)

    def test_3a_report_rate_chosen_by_keyboard_is_sent_and_stored(self):
        self.open_tab("DPI")
        rates = self.wait_find("list", "Report rate")
        current = self.wait_find("list item", "500Hz", root=rates)
        self.assertIn("selected", states_of(current))
        mark = self.trace_mark()
        self.focus(current)
        self.keys("Right", "space")
        faster = self.find("list item", "1000Hz", root=rates)
        wait_for(lambda: "selected" in states_of(faster), what="1000Hz to be selected")
        self.assertNotIn("selected", states_of(current))
        line = self.wait_report(mark, r"TX 00 02 ", "a report rate report")
        # Frame: 0, command, 0, 1, length; then the rate code (1000 Hz is 1).
        self.assertEqual(report_bytes(line)[:6], [0x00, 0x02, 0x00, 0x01, 0x01, 0x01], line)
        self.wait_setting("report_rate", "1")

    # 4 ------------------------------------------------------------------------------------------
    RESET_QUESTION = "Restore the mouse to its factory settings? All four profiles return to their defaults."

    def open_reset_question(self):
        """Asks for a factory reset from the Information page; returns the question's window."""
        self.open_tab("Information")
        page_button = self.wait_find("push button", "Restore factory settings")
        before = self.windows()
        do_action(page_button, "Press")

        def question():
            new = [w for w in self.windows() if w not in before and "showing" in states_of(w)]
            return new[-1] if len(new) == 1 and self.find("label", self.RESET_QUESTION, root=new[-1]) else None
        return wait_for(question, what="the factory-reset question")

    def assert_nothing_was_reset(self, mark, stage_before):
        sent = re.search(r"TX 00 0f [0-9a-f ]*", Context.session.trace()[mark:])
        self.assertIsNone(sent, f"the factory reset was sent: {sent.group(0) if sent else ''}")
        self.assertEqual(self.setting("dpi_group1_value"), stage_before, "the settings were reset")

    def test_4_cancel_in_the_factory_reset_question_keeps_the_settings(self):
        mark = self.trace_mark()
        stage_before = self.setting("dpi_group1_value")
        question = self.open_reset_question()
        self.assertEqual(question.getRoleName(), "dialog")
        write_tree(question, "7-factory-reset-question")
        self.assertIsNotNone(self.find("push button", "Confirm", root=question))
        do_action(self.wait_find("push button", "Cancel", root=question), "Press")
        wait_for(lambda: question not in self.windows() or "showing" not in states_of(question),
                 what="the question to close after Cancel")
        self.assert_nothing_was_reset(mark, stage_before)

    def test_4a_escape_dismisses_the_factory_reset_question(self):
        # Escape is the question's Cancel button.
        mark = self.trace_mark()
        stage_before = self.setting("dpi_group1_value")
        question = self.open_reset_question()
        try:
            self.focus_window_of(question)
            Context.reached["escape"] = True
            self.keys("Escape")
            wait_for(lambda: question not in self.windows() or "showing" not in states_of(question),
                     timeout=3, what="the question to close on Escape")
        finally:
            if question in self.windows() and "showing" in states_of(question):
                do_action(self.find("push button", "Cancel", root=question), "Press")
        self.assert_nothing_was_reset(mark, stage_before)

    def test_4b_escape_closes_the_colour_dialog_without_a_colour(self):
        self.open_tab("DPI")
        stage = self.wait_find("list item", "DPI stage 3, 1600", root=self.wait_find("list", "DPI stages"))
        colour_before = self.setting("dpi_group2_rgb")
        before = self.windows()
        mark = self.trace_mark()
        self.focus(stage)
        self.keys("c")  # the focused stage's colour

        def dialog():
            new = [w for w in self.windows() if w not in before and "showing" in states_of(w)]
            return new[-1] if len(new) == 1 and new[-1].name == "Custom colour" else None
        palette = wait_for(dialog, what="the colour dialog")
        self.focus_window_of(palette)
        self.keys("Escape")
        wait_for(lambda: palette not in self.windows() or "showing" not in states_of(palette),
                 timeout=3, what="the colour dialog to close on Escape")
        self.assertEqual(self.setting("dpi_group2_rgb"), colour_before, "a colour was stored")
        sent = re.search(r"TX 00 04 [0-9a-f ]*", Context.session.trace()[mark:])
        self.assertIsNone(sent, f"the stage colours were sent: {sent.group(0) if sent else ''}")

    def focus_window_of(self, dialog):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(Context.session.program.pid),
                                "--name", f"^{re.escape(dialog.name)}$"], capture_output=True, text=True, check=False)
        ids = found.stdout.split()
        self.assertTrue(ids, f"xdotool found no window titled '{dialog.name}'")
        subprocess.run(["xdotool", "windowfocus", "--sync", ids[-1]], check=True, timeout=STEP_TIMEOUT)
        wait_for(lambda: "active" in states_of(dialog), what=f"'{dialog.name}' to become active")


    # 5 ------------------------------------------------------------------------------------------
    def test_5_maximised_window_keeps_every_control_inside(self):
        self.open_tab("DPI")
        screen = extents(Context.app.getChildAtIndex(0))
        do_action(self.wait_find("push button", "Maximise"), "Press")
        try:
            wait_for(lambda: extents(self.window)[2] >= 1600 - 2 and extents(self.window)[3] >= 1000 - 60,
                     what=f"the window to fill the 1600 x 1000 screen (it was {screen})")
            x, y, w, h = extents(self.window)
            outside = []
            for obj in walk(self.window):
                ox, oy, ow, oh = extents(obj)
                if ow <= 0 or oh <= 0:
                    continue
                if ox < x - 1 or oy < y - 1 or ox + ow > x + w + 1 or oy + oh > y + h + 1:
                    outside.append(f"{obj.getRoleName()} '{obj.name}' at {ox},{oy} {ow}x{oh}")
            self.assertEqual(outside, [], f"outside the window {x},{y} {w}x{h}")
        finally:
            do_action(self.find("push button", "Maximise"), "Press")

    # 6 ------------------------------------------------------------------------------------------
    def test_6_controls_are_found_by_their_chinese_names(self):
        def choose_language(box_name, item_name):
            box = self.wait_find("combo box", box_name)
            item = wait_for(lambda: self.find("list item", item_name, root=box, showing=False),
                            what=f"the item '{item_name}' of '{box_name}'")
            do_action(item, "select")

        do_action(self.wait_find("push button", "Settings"), "Press")
        choose_language("Language", "简体中文")
        try:
            for role, name in (("push button", "最小化"), ("combo box", "语言"), ("push button", "后退")):
                self.wait_find(role, name)
        finally:
            choose_language("语言", "English")
        self.wait_find("push button", "Minimise")
        do_action(self.wait_find("push button", "Back"), "Press")
        self.wait_find("push button", "Settings")
        for name in PAGE_TABS:
            self.wait_find("page tab", name)


def extents(obj):
    """x, y, width and height of an object on the screen."""
    box = obj.queryComponent().getExtents(0)
    return box.x, box.y, box.width, box.height

def main(cases=None):
    """Runs the test cases (by default CorvattWindow) against one program under its own buses.
    Other suites in this folder import this module and pass their own WindowTestCase classes."""
    cases = cases or [CorvattWindow]
    args = parse_args()
    check_tools(args)
    if os.environ.get(INNER_MARK) != "1":
        # A private session bus for the program, the accessibility bus and this script.
        env = dict(os.environ, **{INNER_MARK: "1"})
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        completed = subprocess.run(["dbus-run-session", "--", sys.executable] + sys.argv, env=env, check=False)
        sys.exit(completed.returncode)

    session = Session(args)
    started = time.monotonic()
    ok = False
    try:
        session.start()
        Context.session = session
        import pyatspi
        from gi.repository import Atspi

        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            for app in children(desktop):
                if app.name == APP_NAME and app.get_process_id() == session.program.pid and app.childCount > 0:
                    return app
            return None
        Context.app = wait_for(application, timeout=30, what="corvatt on the accessibility bus")
        # Names and states change all the time; every read goes to the program.
        Context.app.set_cache_mask(Atspi.Cache.NONE)
        Context.out = os.path.abspath(args.out)
        loader = unittest.TestLoader()
        if args.pattern:
            loader.testNamePatterns = [f"*{args.pattern}*"]
        suite = unittest.TestSuite(loader.loadTestsFromTestCase(case) for case in cases)
        result = unittest.TextTestRunner(verbosity=2, failfast=False).run(suite)
        ok = result.wasSuccessful()
        if not ok:
            print("--- last lines of the program's standard error ---")
            print("\n".join(session.trace().splitlines()[-30:]))
    finally:
        Context.session = None
        code = session.stop()
    # --quit is an ordinary end of the program: exit code 0, no crash on the way out.
    if session.program is not None and code != 0:
        print(f"FAIL: corvatt did not end cleanly after --quit (exit code {code})")
        print("\n".join(line for line in session.final_trace.splitlines()[-10:] if not line[15:].startswith(("TX", "RX"))))
        ok = False
    print(f"gui suite: {time.monotonic() - started:.1f} s; tree dumps in {os.path.abspath(args.out)}")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
