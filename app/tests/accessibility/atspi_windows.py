#!/usr/bin/python3
"""The program as a screen reader sees it through AT-SPI, in both languages: every window's elements with their roles,
names, values and states, no two of one window (or page) under one name; what is announced when the layer switches,
when a step is undone or redone, when a page, choice or key meaning changes; where the keyboard focus lands when each
dialog closes; and the language chosen kept for the next start.

Run inside a D-Bus session with the accessibility bus, on an X server without a window manager:
run_atspi_test.sh x11 sets that up. Keys are typed with xdotool, as a user types them.
Usage: atspi_windows.py <path of Orvo>"""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi

from atspi_support import TIMEOUT_S, application, check, finish, press, pump
import atspi_support

KEYS_IN_PICTURE = 80  # key 78 has no cap in the picture
LANGUAGES = ("zh-CN", "en-US")

# What a screen reader finds in each window, a row per element: role, name in Chinese and in English, value (the text
# of a field, the position of a scroll bar; None: not checked), description (None: not checked), and the states that
# must be set ("!" before one that must not be).
MAIN_WINDOW = [
    ("push button", "ESC：ESC", "ESC: ESC", None, "", {"focusable"}),
    ("push button", "BackSpace：退格", "BackSpace: BACKSPACE", None, "", set()),
    ("push button", "Shift（左）：左Shift", "Shift (left): Left SHIFT", None, "", set()),
    ("push button", "Shift（右）：右Shift", "Shift (right): Right SHIFT", None, "", set()),
    ("push button", "更新键盘", "Update", None, "", {"focusable"}),
    ("push button", "固件升级", "Firmware", None, "", {"focusable"}),
    ("push button", "帮助", "Help", None, "", {"focusable"}),
    ("label", "首层", "FirstLayer", None, None, {"selectable", "selected"}),
    ("label", "Fn层", "FnLayer", None, None, {"selectable", "!selected"}),
    ("label", "软件版本：1.1", "Software Version:1.1", None, None, {"!selectable"}),
]
KEY_DIALOG_PAGES = {
    "单键/组合键": [
        ("page tab", "单键/组合键", "Single/Comb", None, None, {"selected"}),
        ("radio button", "单键", "Single", None, None, {"checked"}),
        ("radio button", "组合键", "Combination", None, None, {"!checked"}),
        ("text", "请输入一个单键：", "Press a key:", "F1", None, {"!editable"}),
        ("push button", "开始录制（单键）", "Record (Single)", None, None, {"focusable"}),
        ("push button", "开始录制（组合键）", "Record (Combination)", None, None, {"focusable"}),
        ("list", "组合键列表", "Combination List", None, None, set()),
        ("text", "录制框", "Record List", "", None, set()),
        ("scroll bar", "组合键列表位置", "Combination List position", 0, None, set()),
    ],
    "宏定义": [
        ("list", "宏列表", "Macro List", None, None, set()),
        ("list", "录制框", "Record List", None, None, set()),
        ("radio button", "次数播放", "Times Play", None, None, {"checked"}),
        ("text", "次数播放（次）", "Times Play (times)", "1", None, {"editable"}),
        ("text", "自动延时（毫秒）", "Auto delay (ms)", "30", None, set()),
        ("scroll bar", "宏列表位置", "Macro List position", 0, None, set()),
        ("scroll bar", "录制框位置", "Record List position", 0, None, set()),
    ],
    "模拟击键": [
        ("list", "模拟击键列表", "Emu List", None, None, set()),
        ("text", "延时", "Delay", "30", None, {"editable"}),
        ("scroll bar", "模拟击键列表位置", "Emu List position", 0, None, set()),
    ],
    "多媒体": [
        ("radio button", "停止（多媒体功能）", "Stop (Media Function)", None, None, set()),
        ("radio button", "停止（浏览器功能）", "WWW Stop (Browser Function)", None, None, set()),
        ("label", "多媒体功能", "Media Function", None, None, set()),
    ],
    "鼠标": [("radio button", "左键双击", "Left Double Click", None, None, set())],
    "其他": [("radio button", "背光100%全亮", "100% all bright", None, None, set())],
    "电源": [
        ("page tab", "电源", "Power", None, None, {"selected"}),
        ("radio button", "电源（电源键）", "Power (power key)", None, None, set()),
    ],
}
TAB_NAMES = {"zh-CN": list(KEY_DIALOG_PAGES),
             "en-US": ["Single/Comb", "Macro", "Emulation", "MultiMedia", "Mouse", "Other", "Power"]}
BACKLIGHT = [
    ("list", "灯光区域", "Light areas", None, None, {"multiselectable"}),
    ("list item", "F1", "F1", None, ("F1：红 0，绿 0，蓝 0", "F1: red 0, green 0, blue 0"), {"selectable"}),
    ("list item", "Shift（右）", "Shift (right)", None, None, {"selectable"}),
    ("push button", "颜色设置", "ColorSet", None, None, {"focusable"}),
    ("push button", "全盘设置", "Set All", None, None, {"focusable"}),
]
FIRMWARE = [
    ("text", "固件版本", "Firmware version", "", None, set()),
    ("text", "载入文件：", "File", "", None, set()),
    ("push button", "获取固件版本", "Get Version", None, None, {"focusable"}),
]

heard = []  # (event type, source's name, source's role, detail1) of the announcements


def hear(event):
    try:
        source = event.source
        heard.append((event.type, source.name if source else "", source.getRoleName() if source else "",
                      event.detail1))
    except Exception:
        pass


def wait_for(find, what):
    return atspi_support.wait_for(find, what, lambda: "; heard %s" % heard[-20:])


def settle():
    time.sleep(0.5)
    pump()


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def showing(node):
    return [n for n in descendants(node) if n.getState().contains(pyatspi.STATE_SHOWING)]


def windows(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount)]


def window(app, role, name=None):
    """The showing window of the role, named name or starting with it."""
    for w in windows(app):
        if w.getRoleName() == role and (name is None or w.name.startswith(name)) and \
                w.getState().contains(pyatspi.STATE_SHOWING):
            return w
    return None


def named(node, name, role=None):
    return next((n for n in showing(node) if n.name == name and (role is None or n.getRoleName() == role)), None)


def type_keys(*keys):
    for key in keys:
        subprocess.run(["xdotool", "key", key], check=True)
        settle()


def value_of(node):
    try:
        return node.queryValue().currentValue
    except NotImplementedError:
        pass
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return None


def states_of(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def check_elements(node, where, rows, language):
    """The rows' elements are there as the table says, every element is named and no name is used twice."""
    index = LANGUAGES.index(language)
    elements = [n for n in showing(node) if n.getRoleName() not in ("filler", "notification")]
    names = [n.name for n in elements]
    for n in elements:
        check(n.name, "%s %s: a %s without a name" % (where, language, n.getRoleName()))
    doubles = sorted({name for name in names if name and names.count(name) > 1})
    check(not doubles, "%s %s: names used twice: %s" % (where, language, doubles))
    for role, zh, en, value, description, states in rows:
        name = (zh, en)[index]
        element = next((n for n in elements if n.name == name and n.getRoleName() == role), None)
        check(element is not None, "%s %s: no %s %r among %s" % (where, language, role, name, names))
        if element is None:
            continue
        if value is not None:
            check(value_of(element) == value, "%s %s: %r has the value %r, not %r"
                  % (where, language, name, value_of(element), value))
        if description is not None:
            expected = description[index] if isinstance(description, tuple) else description
            check(element.description == expected, "%s %s: %r is described %r, not %r"
                  % (where, language, name, element.description, expected))
        has = states_of(element)
        for state in states:
            wanted = not state.startswith("!")
            check((state.lstrip("!") in has) == wanted, "%s %s: %r is %s%s (states %s)"
                  % (where, language, name, "" if wanted else "not ", state.lstrip("!"), sorted(has)))
    return elements


def focused_on(name):
    """The focus was last given to the element named name."""
    focus = [e for e in heard if e[0].startswith("focus:")]
    return bool(focus) and focus[-1][1] == name


def check_focus_returns(app, opener, role, title, close):
    """Pressing opener opens the window of the role and title, close(window) closes it, and the focus returns to
    opener."""
    name = opener.name
    what = "%s %r from %r" % (role, title, name)
    press(opener)
    dialog = wait_for(lambda: window(app, role, title), what)
    settle()
    close(dialog)
    wait_for(lambda: window(app, role, title) is None, what + " to close")
    try:
        wait_for(lambda: focused_on(name), "the focus back on %r after the %s" % (name, what))
    except SystemExit as stop:
        check(False, str(stop))


def button_of(dialog, names):
    button = next((b for b in showing(dialog) if b.getRoleName() == "push button" and b.name in names), None)
    check(button is not None, "no button %s in %r" % (names, dialog.name))
    return button


def pressing(*names):
    return lambda dialog: press(button_of(dialog, names))


def start(program, home, *arguments):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", QT_QPA_PLATFORM="xcb",
               ORVO_SIM_STATE=os.path.join(home, "keyboard.state"), XDG_CONFIG_HOME=home)
    orvo = subprocess.Popen([program, "--simulate", *arguments], env=env)
    app = wait_for(lambda: application(orvo.pid), "the program on the accessibility bus")
    main = wait_for(lambda: window(app, "frame", "Orvo"), "the main window, a frame")
    wait_for(lambda: any(b.name == "ESC：ESC" or b.name == "ESC: ESC" for b in showing(main)), "the keys")
    return orvo, app, main


def key_dialog_reads(app, main, language):
    key = named(main, "F1：F1" if language == "zh-CN" else "F1: F1")
    press(key)
    dialog = wait_for(lambda: window(app, "dialog", ("按键设置窗口", "KeySet Dialog")[LANGUAGES.index(language)]),
                      "the key dialog")
    settle()
    tabs = {t.name: t for t in showing(dialog) if t.getRoleName() == "page tab"}
    check(list(tabs) == TAB_NAMES[language], "%s: key dialog's page tabs: %s" % (language, list(tabs)))
    for (page, rows), tab in zip(KEY_DIALOG_PAGES.items(), TAB_NAMES[language]):
        press(tabs[tab])
        wait_for(lambda: tabs[tab].getState().contains(pyatspi.STATE_SELECTED), "the page " + tab)
        settle()
        check_elements(dialog, "key dialog page " + page, rows, language)
    return dialog


def main():
    program = sys.argv[1]
    # A simulated keyboard and settings of its own: another copy of the program may hold the user's.
    home = tempfile.TemporaryDirectory()
    pyatspi.Registry.registerEventListener(hear, "object:", "focus:")
    orvo, app, main = start(program, home.name)
    try:
        # A fresh start speaks Chinese, shows the first layer and has the keyboard on the first key.
        check(main.description == "当前层：首层", "main window's description: %r" % main.description)
        elements = check_elements(main, "main window", MAIN_WINDOW, "zh-CN")
        keys = [n for n in elements if n.getRoleName() == "push button" and "：" in n.name]
        check(len(keys) == KEYS_IN_PICTURE, "%d keys named with their meaning, not %d" % (len(keys), KEYS_IN_PICTURE))
        check("focused" in states_of(named(main, "ESC：ESC")), "the first key has not the focus at start")
        # Tab leaves the keys for the buttons under them, Shift+Tab comes back to them.
        type_keys("Tab")
        wait_for(lambda: focused_on("导出配置"), "Tab from the keys to the first button under them")
        type_keys("shift+Tab")
        wait_for(lambda: focused_on("ESC：ESC"), "Shift+Tab back to the keys")

        # Switching the layer says which layer is shown, and the layer's label and the window say it too.
        del heard[:]
        type_keys("ctrl+l")
        wait_for(lambda: ("object:state-changed:showing", "Fn层", "notification", 1) in heard, "the layer announced")
        wait_for(lambda: ("object:state-changed:selected", "Fn层", "label", 1) in heard, "the Fn layer's label selected")
        check(("object:state-changed:selected", "首层", "label", 0) in heard, "the first layer's label still selected")
        check(any(e[0] == "object:property-change:accessible-description" and e[1] == "Orvo" for e in heard),
              "the main window's description not announced")
        check(main.description == "当前层：Fn层", "main window's description on the Fn layer: %r" % main.description)
        type_keys("ctrl+l")
        wait_for(lambda: ("object:state-changed:showing", "首层", "notification", 1) in heard, "the first layer again")

        # The key dialog, page by page; a multimedia key chosen and confirmed.
        dialog = key_dialog_reads(app, main, "zh-CN")
        press(named(dialog, "多媒体", "page tab"))
        play = wait_for(lambda: named(dialog, "播放/暂停", "radio button"), "the multimedia entries")
        press(play)
        wait_for(lambda: ("object:state-changed:checked", "播放/暂停", "radio button", 1) in heard, "the choice")
        press(named(dialog, "确定", "push button"))
        wait_for(lambda: ("object:property-change:accessible-name", "F1：播放/暂停", "push button", 0) in heard,
                 "the key's new meaning announced")
        wait_for(lambda: focused_on("F1：播放/暂停"), "the focus back on the key after Confirm")

        # Undo and redo say what they undid and redid.
        type_keys("ctrl+z")
        wait_for(lambda: ("object:state-changed:showing", "已撤销 F1：播放/暂停", "notification", 1) in heard,
                 "the undo announced")
        type_keys("ctrl+shift+z")
        wait_for(lambda: ("object:state-changed:showing", "已重做 F1：播放/暂停", "notification", 1) in heard,
                 "the redo announced")

        # Esc closes the key dialog, opened from the keyboard, and the focus is on its key again.
        type_keys("Return")
        wait_for(lambda: window(app, "dialog", "按键设置窗口"), "the key dialog from Enter")
        settle()
        type_keys("Escape")
        wait_for(lambda: window(app, "dialog", "按键设置窗口") is None, "Esc to close the key dialog")
        wait_for(lambda: focused_on("F1：播放/暂停"), "the focus back on the key after Esc")

        # Every dialog gives the focus back to the element that opened it.
        press(named(main, "背光设置"))
        backlight = wait_for(lambda: window(app, "dialog", "背光设置"), "the backlight window")
        settle()
        check_elements(backlight, "backlight", BACKLIGHT, "zh-CN")
        press(named(backlight, "F1", "list item"))
        wait_for(lambda: ("object:state-changed:selected", "F1", "list item", 1) in heard, "an area selected")
        check_focus_returns(app, named(backlight, "全盘设置"), "dialog", "Orvo", pressing("取消", "Cancel", "&Cancel"))
        check_focus_returns(app, named(main, "背光设置"), "dialog", "背光设置", pressing("取消"))

        def firmware_reads(firmware):
            check_elements(firmware, "firmware", FIRMWARE, "zh-CN")
            press(button_of(firmware, ("关闭",)))
        check_focus_returns(app, named(main, "固件升级"), "dialog", "键盘固件升级", firmware_reads)
        check_focus_returns(app, named(main, "读取键值"), "alert", "Orvo", pressing("确定", "OK", "&OK"))
        check_focus_returns(app, named(main, "导出配置"), "dialog", "Orvo", pressing("取消", "Cancel", "&Cancel"))

        # The other language: every window's names and every announcement in English.
        press(named(main, "English"))
        wait_for(lambda: main.description == "Layer shown: First Layer", "English names")
        check_elements(main, "main window", MAIN_WINDOW, "en-US")
        type_keys("ctrl+l")
        wait_for(lambda: ("object:state-changed:showing", "Fn Layer", "notification", 1) in heard,
                 "the layer announced in English")
        # The last step was the keys read above.
        type_keys("ctrl+l", "ctrl+z")
        wait_for(lambda: ("object:state-changed:showing", "Undone: Read key settings", "notification", 1) in heard,
                 "the undo announced in English")
        type_keys("ctrl+y")
        wait_for(lambda: ("object:state-changed:showing", "Redone: Read key settings", "notification", 1) in heard,
                 "the redo announced in English")
        dialog = key_dialog_reads(app, main, "en-US")
        press(named(dialog, "Cancel", "push button"))
        press(named(main, "Backlight"))
        backlight = wait_for(lambda: window(app, "dialog", "Backlight"), "the backlight window in English")
        settle()
        check_elements(backlight, "backlight", BACKLIGHT, "en-US")
        press(named(backlight, "Cancel", "push button"))
        press(named(main, "Firmware"))
        firmware = wait_for(lambda: window(app, "dialog", "Firmware Update"), "the firmware window in English")
        settle()
        check_elements(firmware, "firmware", FIRMWARE, "en-US")
        press(named(firmware, "Close", "push button"))

        # Leaving through the window's own button, answering its question: the program ends cleanly.
        press(named(main, "Exit"))
        no = wait_for(lambda: next((b for w in windows(app) for b in showing(w)
                                    if b.getRoleName() == "push button" and b.name in ("No", "&No")), None),
                      "the save question")
        press(no)
        check(orvo.wait(TIMEOUT_S) == 0, "the program ended with %s" % orvo.returncode)
    finally:
        orvo.kill()
        orvo.wait()

    # The language chosen is kept beside the profile folder for the next start; --lang overrides it for one run.
    with open(os.path.join(home.name, "Orvo", "Orvo.conf"), encoding="utf-8") as settings:
        check("language=en-US" in settings.read().split(), "the settings file does not keep the language")
    for arguments, language in (((), "en-US"), (("--lang", "zh-CN"), "zh-CN")):
        orvo, app, main = start(program, home.name, *arguments)
        try:
            expected = {"en-US": "Layer shown: First Layer", "zh-CN": "当前层：首层"}[language]
            check(main.description == expected, "a start with %s speaks %r" % (arguments, main.description))
            press(named(main, {"en-US": "Exit", "zh-CN": "退出"}[language]))
            check(orvo.wait(TIMEOUT_S) == 0, "the program ended with %s" % orvo.returncode)
        finally:
            orvo.kill()
            orvo.wait()
    finish("atspi: the windows read as expected")


main()
