#!/usr/bin/python3
"""The program as a screen reader sees it through AT-SPI: the main window's keys and buttons with their names in the
window's language, a key's press action opening the key dialog, whose page tabs are listed by name, the changes
of page, choice and key meaning announced, and the backlight window's areas and buttons.

Run inside a D-Bus session with the accessibility bus, on an X server: run_atspi_test.sh sets that up.
Usage: atspi_windows.py <path of Orvo>"""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

TIMEOUT_S = 20
KEYS_IN_PICTURE = 80  # key 78 has no cap in the picture

failures = []
heard = []  # (event type, source's name, detail1) of the announcements


def hear(event):
    try:
        heard.append((event.type, event.source.name if event.source else "", event.detail1))
    except Exception:
        pass


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def wait_for(find, what):
    end = time.monotonic() + TIMEOUT_S
    while time.monotonic() < end:
        pump()
        found = find()
        if found:
            return found
        time.sleep(0.2)
    raise SystemExit("atspi: timed out waiting for %s; heard %s" % (what, heard[-20:]))


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def windows(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount)]


def by_role(node, role):
    return [n for n in descendants(node) if n.getRole() == role]


def press(node):
    actions = node.queryAction()
    names = [actions.getName(i).lower() for i in range(actions.nActions)]
    check("press" in names or "click" in names, "%r offers no press action (%s)" % (node.name, names))
    actions.doAction(names.index("press") if "press" in names else names.index("click"))


def main_window_reads(window, language):
    buttons = by_role(window, pyatspi.ROLE_PUSH_BUTTON)
    names = [b.name for b in buttons]
    keys = [n for n in names if (": " in n or "：" in n)]
    check(len(keys) == KEYS_IN_PICTURE, "%s: %d keys named with their meaning, not %d" % (language, len(keys),
                                                                                           KEYS_IN_PICTURE))
    expected = {
        "zh-CN": ["F1：F1", "ESC：ESC", "导出配置", "导入配置", "更新键盘", "帮助", "退出", "固件升级"],
        "en-US": ["F1: F1", "ESC: ESC", "Export", "Import", "Update", "Help", "Exit", "Firmware"],
    }[language]
    for name in expected:
        check(name in names, "%s: no button %r among %s" % (language, name, names[:20]))
    check(all(names), "%s: a button without a name" % language)
    return {b.name: b for b in buttons}


def main():
    program = sys.argv[1]
    # A simulated keyboard and settings of its own: another copy of the program may hold the user's.
    home = tempfile.TemporaryDirectory()
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", QT_QPA_PLATFORM="xcb",
               ORVO_SIM_STATE=os.path.join(home.name, "keyboard.state"), XDG_CONFIG_HOME=home.name)
    pyatspi.Registry.registerEventListener(hear, "object:", "focus:")
    orvo = subprocess.Popen([program, "--simulate"], env=env)
    try:
        app = wait_for(lambda: application(orvo.pid), "the program on the accessibility bus")
        main = wait_for(lambda: next((w for w in windows(app) if w.name == "Orvo"), None), "the main window")
        buttons = wait_for(lambda: main_window_reads(main, "zh-CN") if by_role(main, pyatspi.ROLE_PUSH_BUTTON)
                           else None, "the main window's buttons")

        # Another language: the other names, without reopening anything.
        press(buttons["English"])
        wait_for(lambda: any(b.name == "Export" for b in by_role(main, pyatspi.ROLE_PUSH_BUTTON)), "English names")
        buttons = main_window_reads(main, "en-US")

        press(buttons["F1: F1"])
        dialog = wait_for(lambda: next((w for w in windows(app) if w.name.startswith("KeySet Dialog")), None),
                          "the key dialog")
        # Under the modal dialog the main window takes no press, as it takes no click.
        check(not buttons["Backlight"].getState().contains(pyatspi.STATE_ENABLED), "main window enabled under dialog")
        press(buttons["Backlight"])
        time.sleep(0.5)
        pump()
        check(all(w.name != "Backlight" for w in windows(app)), "a press reached the main window under the dialog")

        tabs = [t.name for t in by_role(dialog, pyatspi.ROLE_PAGE_TAB)]
        check(tabs == ["Single/Comb", "Macro", "Emulation", "MultiMedia", "Mouse", "Other", "Power"],
              "key dialog's page tabs: %s" % tabs)
        selected = [t.name for t in by_role(dialog, pyatspi.ROLE_PAGE_TAB)
                    if t.getState().contains(pyatspi.STATE_SELECTED)]
        check(selected == ["Single/Comb"], "selected page tab: %s" % selected)
        radios = [r.name for r in by_role(dialog, pyatspi.ROLE_RADIO_BUTTON)]
        check("Single" in radios and "Combination" in radios, "key dialog's choices: %s" % radios)
        check(any(l.name == "Combination List" for l in by_role(dialog, pyatspi.ROLE_LIST)),
              "no list named 'Combination List'")

        # Page, choice and selection changes are announced.
        tab = {t.name: t for t in by_role(dialog, pyatspi.ROLE_PAGE_TAB)}
        press(tab["MultiMedia"])
        wait_for(lambda: ("object:state-changed:selected", "MultiMedia", 1) in heard, "the new page announced")
        check(("object:state-changed:selected", "Single/Comb", 0) in heard, "the old page's tab not announced")
        check(any(e[0] == "object:children-changed:add" for e in heard), "the page's new elements not announced")
        play = wait_for(lambda: {r.name: r for r in by_role(dialog, pyatspi.ROLE_RADIO_BUTTON)}.get("Play/Pause"),
                        "the multimedia entries")
        press(play)
        wait_for(lambda: ("object:state-changed:checked", "Play/Pause", 1) in heard, "the choice announced")

        # Confirmed, the key has its new meaning in the main window.
        press(next(b for b in by_role(dialog, pyatspi.ROLE_PUSH_BUTTON) if b.name == "Confirm"))
        wait_for(lambda: ("object:property-change:accessible-name", "F1: Play/Pause", 0) in heard,
                 "the key's new meaning announced")

        # A window without a title of its own is named after the button that opens it.
        press(buttons["Backlight"])
        backlight = wait_for(lambda: next((w for w in windows(app) if w.name == "Backlight"), None),
                             "the backlight window")
        areas = [b.name for b in by_role(backlight, pyatspi.ROLE_PUSH_BUTTON)]
        check("Esc" in areas and "Set All" in areas and "Close" in areas, "backlight window's buttons: %s" % areas)
        press(next(b for b in by_role(backlight, pyatspi.ROLE_PUSH_BUTTON) if b.name == "Cancel"))
        wait_for(lambda: all(w.name != "Backlight" for w in windows(app)), "the backlight window to close")

        # Leaving through the window's own button, answering its question: the program ends cleanly.
        press(buttons["Exit"])
        no = wait_for(lambda: next((b for w in windows(app) for b in by_role(w, pyatspi.ROLE_PUSH_BUTTON)
                                    if b.name in ("No", "&No")), None), "the save question")
        press(no)
        check(orvo.wait(TIMEOUT_S) == 0, "the program ended with %s" % orvo.returncode)
    finally:
        orvo.kill()
        orvo.wait()
    if failures:
        raise SystemExit("atspi: %d checks failed" % len(failures))
    print("atspi: the windows read as expected")


main()
