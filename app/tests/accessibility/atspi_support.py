"""What the tests of this folder share: waiting on the accessibility bus, finding the program there, pressing its
elements as a screen reader does, and collecting the checks that failed."""

import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT_S = 20

failures = []


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def wait_for(find, what, context=lambda: ""):
    """find()'s first true answer within the time-out; the test ends, saying what it waited for, without one."""
    end = time.monotonic() + TIMEOUT_S
    while time.monotonic() < end:
        pump()
        found = find()
        if found:
            return found
        time.sleep(0.2)
    raise SystemExit("timed out waiting for %s%s" % (what, context()))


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


def press(node):
    actions = node.queryAction()
    names = [actions.getName(i).lower() for i in range(actions.nActions)]
    check("press" in names or "click" in names, "%r offers no press action (%s)" % (node.name, names))
    actions.doAction(names.index("press") if "press" in names else names.index("click"))


def finish(done):
    """Ends the test: with the failed checks counted, or saying what was found as expected."""
    if failures:
        raise SystemExit("%d checks failed" % len(failures))
    print(done)
