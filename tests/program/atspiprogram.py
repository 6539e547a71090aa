"""Reading the real program through the accessibility interface (AT-SPI)
that screen readers use: finding it on the bus and walking its widgets.
Shared by the program tests."""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def pause(seconds):
    """Waits while handling the accessibility bus's signals: the list of
    applications and their trees is kept up to date by them."""
    end = time.time() + seconds
    context = GLib.MainContext.default()
    while time.time() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def walk(node, depth=0):
    """Every accessible below node, with node first."""
    if node is None or depth > 40:
        return
    yield node
    try:
        count = node.get_child_count()
    except Exception:
        return
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def name_of(node):
    try:
        return node.get_name() or ""
    except Exception:
        return ""


def role_of(node):
    try:
        return node.get_role_name()
    except Exception:
        return ""


def application(match, timeout):
    end = time.time() + timeout
    while time.time() < end:
        desktop = Atspi.get_desktop(0)
        # Asked afresh each time rather than from what the library cached.
        desktop.clear_cache()
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and match(app):
                    return app
            except Exception:
                pass
        pause(0.2)
    return None


def applications():
    desktop = Atspi.get_desktop(0)
    desktop.clear_cache()
    found = []
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            found.append((app.get_name(), app.get_process_id()))
        except Exception as error:
            found.append(str(error))
    return found


def wait_for(find, timeout, what):
    end = time.time() + timeout
    while time.time() < end:
        found = find()
        if found:
            return found
        pause(0.2)
    fail("timed out waiting for " + what)
