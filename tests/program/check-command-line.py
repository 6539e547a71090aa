#!/usr/bin/python3
"""The real program started with files, as a shell and a file manager do:

    quorvid --display <display> a.mp4 "b c.mkv" $'caf\xe9.mp4' missing.mp4 folder

GTK takes its own --display option, the two files become the inputs and the
two other names are reported in one warning. Then the desktop entry is
launched with the two files, as "Open With" does, and the program lists them.
What the window shows is read back through the accessibility interface
(AT-SPI) that screen readers use.
Usage: check-command-line.py QUORVID DESKTOP_ENTRY  (on a display with a
D-Bus session: tests/support/gui-session.sh)
"""
import os
import shutil
import subprocess
import sys
import tempfile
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


def frame_of(app):
    return next((n for n in walk(app) if role_of(n) == "frame" and name_of(n) == "Quorvid"), None)


def warnings_about(app, name):
    found = []
    for node in walk(app):
        if role_of(node) in ("alert", "dialog"):
            text = "\n".join(name_of(n) for n in walk(node))
            if name in text:
                found.append((node, text))
    return found


def check_list(app, work, names):
    """The input group and the list as a screen reader reads them."""
    frame = wait_for(lambda: frame_of(app), 30, "the window named Quorvid")
    # Each row reads its name, its folder, its duration and its state.
    expected = [(name, work) for name in names]

    def listed():
        cells = [name_of(n) for n in walk(frame) if role_of(n) == "table cell"]
        rows = list(zip(cells[0::4], cells[1::4]))
        return rows if rows == expected else None
    wait_for(listed, 15, "the list to show %s" % expected)
    labels = [name_of(n) for n in walk(frame)]
    group = "Input Files: (%d selected)" % len(names)
    if group not in labels:
        fail("the input group is not labelled '%s'" % group)


def stop(pid):
    try:
        os.kill(pid, 15)
    except ProcessLookupError:
        pass


def command_line(program, work, display):
    """quorvid --display D a.mp4 "b c.mkv" missing.mp4 folder"""
    env = dict(os.environ)
    # The display comes only from GTK's own option.
    del env["DISPLAY"]
    proc = subprocess.Popen(
        [program, "--display", display, "a.mp4", "b c.mkv", b"caf\xe9.mp4", "missing.mp4", "folder"],
        cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        app = application(lambda a: a.get_process_id() == proc.pid, 30)
        if app is None:
            fail("the program (%s) did not appear on the accessibility bus; there: %s"
                 % ("ended %s" % proc.poll() if proc.poll() is not None else "running", applications()))
        # One warning, naming both skipped names and neither file.
        wait_for(lambda: warnings_about(app, "missing.mp4"), 30, "the warning about missing.mp4")
        pause(1)
        shown = warnings_about(app, "missing.mp4")
        if len(shown) != 1:
            fail("%d warnings shown, not one" % len(shown))
        dialog, text = shown[0]
        if "folder" not in text:
            fail("the warning does not name the folder:\n" + text)
        for name in ("a.mp4", "b c.mkv", "caf"):
            if name in text:
                fail("the warning names %s, which was added:\n%s" % (name, text))
        # A name that is not UTF-8 is listed with its odd byte written out.
        check_list(app, work, ["a.mp4", "b c.mkv", "caf\\xE9.mp4"])
        # OK dismisses the warning; the program goes on.
        ok = next((n for n in walk(dialog) if role_of(n) == "push button"), None)
        if ok is None:
            fail("the warning has no button")
        Atspi.Action.do_action(ok, 0)
        wait_for(lambda: not warnings_about(app, "missing.mp4"), 10, "the warning to close")
        if proc.poll() is not None:
            fail("the program ended")
    finally:
        if proc.poll() is None:
            proc.terminate()
            proc.wait(10)
    print("command line: OK")


def open_with(program, entry, work):
    """What a file manager's "Open With" does: launch the desktop entry with
    the chosen files (GLib fills in its %F)."""
    env = dict(os.environ)
    env["PATH"] = os.path.dirname(program) + os.pathsep + env.get("PATH", "")
    subprocess.run(["gio", "launch", entry, os.path.join(work, "a.mp4"), os.path.join(work, "b c.mkv")],
                   cwd="/", env=env, check=True, timeout=30)
    app = application(lambda a: a.get_name() == "quorvid", 30)
    if app is None:
        fail("the launched program did not appear on the accessibility bus")
    pid = app.get_process_id()
    try:
        if os.path.realpath("/proc/%d/exe" % pid) != os.path.realpath(program):
            fail("the desktop entry started %s" % os.path.realpath("/proc/%d/exe" % pid))
        check_list(app, work, ["a.mp4", "b c.mkv"])
        pause(1)
        dialogs = [name_of(n) for n in walk(app) if role_of(n) in ("alert", "dialog")]
        if dialogs:
            fail("unexpected dialogs: %s" % dialogs)
    finally:
        stop(pid)
    print("open with: OK")


def main():
    program, entry = sys.argv[1], sys.argv[2]
    display = os.environ.get("DISPLAY")
    if not display:
        fail("no display (run through gui-session.sh)")
    work = tempfile.mkdtemp()
    for name in ("a.mp4", "b c.mkv"):
        with open(os.path.join(work, name), "w") as f:
            f.write("x")
    with open(os.path.join(work.encode(), b"caf\xe9.mp4"), "w") as f:
        f.write("x")
    os.mkdir(os.path.join(work, "folder"))
    # The accessibility bus and its registry are up before the program starts.
    Atspi.get_desktop(0).get_child_count()
    os.environ["HOME"] = work
    os.environ["XDG_CONFIG_HOME"] = os.path.join(work, ".config")
    try:
        command_line(program, work, display)
        open_with(program, entry, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
