#!/usr/bin/python3
"""The program on a Wayland compositor: it starts, its key dialog is a child of the main window (its transient
parent), which the compositor keeps the dialog above and places it over, and closing the dialog gives the keyboard focus
back to the key it was opened from.

Run by run_atspi_test.sh wayland inside a headless Weston with the accessibility bus; the compositor's scene graph
(weston-debug) tells where its windows lie, the program's protocol log which window is whose parent.
Usage: wayland_windows.py <path of Orvo>"""

import os
import re
import subprocess
import sys
import tempfile

import pyatspi

from atspi_support import TIMEOUT_S, application, check, finish, press, wait_for

DIALOG_TITLE = "按键设置窗口 — F1（首层）"

focused = []  # names of the elements given the focus, in order


def hear(event):
    try:
        focused.append(event.source.name)
    except Exception:
        pass


def window(app, name):
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and w.name == name and w.getState().contains(pyatspi.STATE_SHOWING):
            return w
    return None


def child(node, name):
    return next((node.getChildAtIndex(i) for i in range(node.childCount)
                 if node.getChildAtIndex(i) is not None and node.getChildAtIndex(i).name == name), None)


def windows_on_screen():
    """The compositor's windows by title, top first: (title, left, top, right, bottom)."""
    graph = subprocess.run(["weston-debug", "scene-graph"], capture_output=True, text=True, timeout=10).stdout
    found = []
    title = None
    for line in graph.splitlines():
        view = re.search(r"top-level window '(.*)' of ", line)
        if view:
            title = view.group(1)
            continue
        place = re.search(r"position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)", line)
        if place and title is not None:
            found.append((title, *map(int, place.groups())))
            title = None
    return found


def both_on_screen():
    shown = [w for w in windows_on_screen() if w[0] in ("Orvo", DIALOG_TITLE)]
    return shown if len(shown) == 2 else None


def parents(protocol_log):
    """Each toplevel's title and its parent's, from the client's protocol log."""
    titles, parent_of = {}, {}
    for line in protocol_log.splitlines():
        titled = re.search(r'-> xdg_toplevel@(\d+)\.set_title\("(.*)"\)', line)
        if titled:
            titles[titled.group(1)] = titled.group(2)
        parented = re.search(r"-> xdg_toplevel@(\d+)\.set_parent\(xdg_toplevel@(\d+)\)", line)
        if parented:
            parent_of[parented.group(1)] = parented.group(2)
    return {titles.get(c, c): titles.get(p, p) for c, p in parent_of.items()}


def main():
    program = sys.argv[1]
    home = tempfile.TemporaryDirectory()
    protocol = open(os.path.join(home.name, "protocol.log"), "w+", encoding="utf-8", errors="replace")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", QT_QPA_PLATFORM="wayland",
               WAYLAND_DEBUG="client", ORVO_SIM_STATE=os.path.join(home.name, "keyboard.state"),
               XDG_CONFIG_HOME=home.name)
    pyatspi.Registry.registerEventListener(hear, "focus:")
    orvo = subprocess.Popen([program, "--simulate"], env=env, stderr=protocol)
    try:
        app = wait_for(lambda: application(orvo.pid), "the program on the accessibility bus")
        main = wait_for(lambda: window(app, "Orvo"), "the main window")
        key = wait_for(lambda: child(main, "F1：F1"), "the keys")
        wait_for(lambda: any(w[0] == "Orvo" for w in windows_on_screen()), "the main window on the screen")
        press(key)
        wait_for(lambda: window(app, DIALOG_TITLE), "the key dialog")
        on_screen = wait_for(both_on_screen, "both windows on the screen")
        dialog, main_window = on_screen[0], on_screen[1]
        check(dialog[0] == DIALOG_TITLE, "the key dialog is not above the main window: %s" % on_screen)
        inside = (dialog[1] >= main_window[1] and dialog[2] >= main_window[2] and dialog[3] <= main_window[3] and
                  dialog[4] <= main_window[4])
        check(inside, "the key dialog %s does not lie over the main window %s" % (dialog[1:], main_window[1:]))
        print("wayland: the key dialog lies at %+d, %+d from the main window's corner"
              % (dialog[1] - main_window[1], dialog[2] - main_window[2]))
        protocol.flush()
        protocol.seek(0)
        check(parents(protocol.read()).get(DIALOG_TITLE) == "Orvo", "the key dialog has no transient parent")

        # The compositor gives the main window the keyboard back; the program gives it to the key.
        del focused[:]
        press(wait_for(lambda: child(window(app, DIALOG_TITLE), "取消"), "the dialog's Cancel"))
        wait_for(lambda: window(app, DIALOG_TITLE) is None, "the key dialog to close")
        try:
            wait_for(lambda: focused and focused[-1] == "F1：F1", "the focus back on the key")
        except SystemExit as stop:
            check(False, "%s; focused: %s" % (stop, focused))

        press(child(main, "退出"))
        check(orvo.wait(TIMEOUT_S) == 0, "the program ended with %s" % orvo.returncode)
    finally:
        orvo.kill()
        orvo.wait()
        protocol.close()
    finish("wayland: the program starts, and its dialog opens over its main window")


main()
