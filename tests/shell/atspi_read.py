"""Reads Torvex's windows through the AT-SPI bus as a screen reader does, and presses the
about button and the about box's close mark through it. Run with Debian's own Python, which
has the pyatspi bindings: /usr/bin/python3 atspi_read.py PID
Prints what it read; exits 1 with the reason on the first fault."""

import sys
import time

import pyatspi

ACTIONABLE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_LINK, pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX,
    pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_ENTRY,
}


def fail(reason):
    print("FAIL: " + reason, file=sys.stderr)
    sys.exit(1)


def wait_for(what, find, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    fail("no " + what + " within %d s" % seconds)


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def window_named(app, name):
    for window in app:
        if window is not None and window.name == name and showing(window):
            return window
    return None


def actions(accessible):
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def controls(accessible):
    """The showing controls a player can act on, below accessible: (role, name, actions)."""
    found = []
    for child in accessible:
        if child is None or not showing(child):
            continue
        role = child.getRole()
        editable = child.getState().contains(pyatspi.STATE_EDITABLE)
        if role in ACTIONABLE and (role != pyatspi.ROLE_ENTRY or editable):
            found.append((child.getRoleName(), child.name, actions(child), child))
        found.extend(controls(child))
    return found


def check_window(window, expected):
    """Every control has a name; each (role, name) expected is there with an action."""
    seen = controls(window)
    for role, name, _, _ in seen:
        print("  %s %r" % (role, name))
    nameless = [role for role, name, _, _ in seen if not name.strip()]
    if nameless:
        fail("%r has controls without a name: %s" % (window.name, ", ".join(nameless)))
    for role, name in expected:
        match = [c for c in seen if c[0] == role and c[1] == name]
        if not match:
            fail("%r has no %s %r" % (window.name, role, name))
        if role != "list" and not match[0][2]:
            fail("%r: %s %r has no action" % (window.name, role, name))
    return {name: accessible for _, name, _, accessible in seen}


def press(accessible):
    action = accessible.queryAction()
    action.doAction(0)


def main():
    pid = int(sys.argv[1])
    app = wait_for("application on the bus", lambda: application(pid))
    main_window = wait_for("main window", lambda: window_named(app, "Torvex"))
    print("main window:")
    found = check_window(main_window, [
        ("push button", "Copy"), ("push button", "Restore"), ("push button", "About"),
        ("push button", "Quit"), ("push button", "Menu"), ("list", "Levels"),
        ("list", "Backups"), ("radio button", "ALIEN"),
    ])
    press(found["About"])
    about = wait_for("about box", lambda: window_named(app, "ABOUT"))
    print("about box:")
    found = check_window(about, [
        ("link", "Morvane Homepage"), ("link", "Support/Bug Reports"), ("push button", "Close"),
    ])
    press(found["Close"])
    wait_for("about box to close",
             lambda: True if window_named(app, "ABOUT") is None else None)
    print("read the main window and the about box, opened and closed the box")


main()
