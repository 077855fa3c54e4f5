"""Reads Kladdo's window through AT-SPI, as a screen reader would.

    accessibility.py buttons           the toolbar: names, roles, hints, actions
    accessibility.py status TEXT       a status text reads TEXT (waits for it)
    accessibility.py press NAME        runs a button's press action
    accessibility.py about             the about dialog's texts
    accessibility.py announced TEXT COMMAND...
                                       runs COMMAND; a name-change event
                                       must then announce the text TEXT

Every check waits for its condition up to a deadline; exits 1 with the reason.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

DEADLINE = 20.0

TOOLBAR = [
    # name, description (the hint), opens a menu
    ("Neu", "Neue Datei", True),
    ("Öffnen", "Datei öffnen", False),
    ("Speichern", "Datei speichern", False),
    ("Info", "Programminfo", False),
    ("Beenden", "Programm beenden", False),
]


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == "kladdo":
            return app
    return None


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def wait_for(what, find):
    """Polls find() until it returns something true; the last reason on failure."""
    end = time.monotonic() + DEADLINE
    reason = "nothing found"
    while time.monotonic() < end:
        try:
            app = application()
            if app is None:
                reason = "no application 'kladdo' on the accessibility bus"
            else:
                found = find(app)
                if found:
                    return found
        except Exception as error:  # the tree changes under us while windows come and go
            reason = repr(error)
        time.sleep(0.1)
    fail(f"{what}: {reason}")


def buttons(app):
    return {n.name: n for n in descendants(app) if n.getRole() in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_PUSH_BUTTON_MENU)}


def actions(node):
    action = node.queryAction()
    return [action.getName(i) for i in range(action.nActions)]


def check_buttons():
    found = wait_for("five toolbar buttons", lambda app: (b := buttons(app)) and len(b) >= 5 and b)
    for name, hint, menu in TOOLBAR:
        if name not in found:
            fail(f"no button named {name!r}; buttons: {sorted(found)}")
        button = found[name]
        if button.getRole() != pyatspi.ROLE_PUSH_BUTTON:
            fail(f"{name}: role {button.getRoleName()!r}")
        # The bridge has no role for a button with a menu: the action says it.
        if ("ShowMenu" in actions(button)) != menu:
            fail(f"{name}: actions {actions(button)}")
        if button.description != hint:
            fail(f"{name}: description {button.description!r}, expected {hint!r}")
        if "Press" not in actions(button):
            fail(f"{name}: actions {actions(button)}")
        if button.getState().contains(pyatspi.STATE_FOCUSABLE):
            fail(f"{name}: takes the focus")
    print("buttons ok: " + ", ".join(name for name, _, _ in TOOLBAR))


def static_texts(app):
    return [n for n in descendants(app) if n.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC)]


def check_status(text):
    wait_for(f"a status text {text!r}", lambda app: any(n.name == text for n in static_texts(app)))
    print(f"status ok: {text!r}")


def press(name):
    button = wait_for(f"button {name!r}", lambda app: buttons(app).get(name))
    action = button.queryAction()
    names = actions(button)
    if "Press" not in names:
        fail(f"{name}: no press action in {names}")
    action.doAction(names.index("Press"))
    print(f"pressed {name!r}")


def check_about():
    wanted = {"Kladdo", "Version 1.00", "FREEWARE!", "Oxel-Software", "Oxel", "Software"}

    def texts(app):
        dialogs = [n for n in app if n is not None and n.name == "Info"]
        if not dialogs:
            return None
        names = {n.name for n in static_texts(dialogs[0])}
        return names if wanted <= names else None

    wait_for(f"the about dialog with {sorted(wanted)}", texts)
    print("about ok")


def announced(text, command):
    """A screen reader learns of a changed text from an event, not by asking again."""
    heard = []

    def on_event(event):
        if event.source is not None and event.source.name == text:
            heard.append(event.source.getRoleName())
            pyatspi.Registry.stop()

    def run_command():
        subprocess.run(command, check=True)
        return False

    def give_up():
        pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerEventListener(on_event, "object:property-change:accessible-name")
    GLib.idle_add(run_command)
    GLib.timeout_add_seconds(int(DEADLINE), give_up)
    pyatspi.Registry.start()
    if not heard:
        fail(f"no name-change event announced {text!r} after {' '.join(command)}")
    print(f"announced: {text!r} ({heard[0]})")


def main(argv):
    if len(argv) < 2:
        fail(__doc__)
    command = argv[1]
    if command == "buttons":
        check_buttons()
    elif command == "status" and len(argv) == 3:
        check_status(argv[2])
    elif command == "press" and len(argv) == 3:
        press(argv[2])
    elif command == "announced" and len(argv) > 3:
        announced(argv[2], argv[3:])
    elif command == "about":
        check_about()
    else:
        fail(__doc__)


if __name__ == "__main__":
    main(sys.argv)
