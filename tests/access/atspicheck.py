#!/usr/bin/python3
"""Starts the workbench and reads it over AT-SPI, from outside its process, as a screen reader does: every shown
object that takes the focus must have a name. Opens the settings with their shortcut too. Run it on a display and a
session bus of its own; the first argument is the program."""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi

PATIENCE = 60


def wait_for(condition):
    """The condition's value once it has one; None when it never comes."""
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    return None


def application(process):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        try:
            if app and app.get_process_id() == process.pid:
                return app
        except Exception:
            pass
    return None


def window_named(app, title):
    for index in range(app.childCount):
        window = app.getChildAtIndex(index)
        if window and window.name.startswith(title) and window.getState().contains(pyatspi.STATE_SHOWING):
            return window
    return None


def nameless(node, path, found):
    """Adds the shown objects below the node that take the focus but have no name."""
    try:
        state = node.getState()
        role = node.getRoleName()
    except Exception:
        return
    if not state.contains(pyatspi.STATE_SHOWING):
        return
    here = path + [role]
    if state.contains(pyatspi.STATE_FOCUSABLE) and not node.name.strip():
        found.append("/".join(here))
    # A table's cells are named by their content, and a long one would be read a cell at a time.
    if role in ("table", "tree table", "tree", "list", "table cell", "list item", "tree item"):
        return
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            nameless(child, here, found)


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as home:
        environment = dict(os.environ, HOME=home, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                           QT_QPA_PLATFORM="xcb", XDG_CONFIG_HOME=home + "/config")
        process = subprocess.Popen([program, "--data", home + "/data"], env=environment)
        try:
            # In this private session, a question to the registry launches the accessibility bus. A workbench that
            # starts after that launch is never connected to the bus (its bridge logs "Not connected to D-Bus
            # server") and never appears, so the first question waits until the workbench is on the screen.
            subprocess.run(["xdotool", "search", "--sync", "--pid", str(process.pid), "--name", "^Atelion$"],
                           check=True, env=environment, stdout=subprocess.DEVNULL, timeout=PATIENCE)
            app = wait_for(lambda: application(process))
            if not app:
                print("The workbench never appeared on the accessibility bus")
                return 1
            problems, walked = [], []
            main_window = wait_for(lambda: window_named(app, "Atelion"))
            settings = None
            if main_window:
                walked.append(main_window.name)
                nameless(main_window, [main_window.name], problems)
                # Without a window manager nothing has the keyboard until it is given.
                subprocess.run(["xdotool", "search", "--sync", "--pid", str(process.pid), "--name", "^Atelion$",
                                "windowfocus", "--sync", "key", "ctrl+comma"], check=True, env=environment)
                settings = wait_for(lambda: window_named(app, "Settings"))
            if settings:
                walked.append(settings.name)
                nameless(settings, [settings.name], problems)
            print("Windows read over AT-SPI:", ", ".join(walked))
            for problem in problems:
                print("No name:", problem)
            return 0 if main_window and settings and not problems else 1
        finally:
            process.kill()
            process.wait()


sys.exit(main())
