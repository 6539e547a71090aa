#!/usr/bin/python3
"""The real program started with files, as a shell and a file manager do:

    quorvid --display <display> a.mp4 "b c.mkv" $'caf\xe9.mp4' missing.mp4 folder -- --x.mp4

GTK takes its own --display option, the files become the inputs (--x.mp4,
after "--", too) and the two other names are reported in one warning. Then the desktop entry is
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

from atspiprogram import Atspi, application, applications, fail, name_of, pause, role_of, wait_for, walk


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

    shown = []

    def listed():
        cells = [name_of(n) for n in walk(frame) if role_of(n) == "table cell"]
        rows = list(zip(cells[0::4], cells[1::4]))
        return rows if rows == expected else None
    wait_for(listed, 15, "the list to show %s" % expected)
    labels = [name_of(n) for n in walk(frame)]
    group = "Input Files: %d file%s" % (len(names), "" if len(names) == 1 else "s")
    if group not in labels:
        fail("the input group is not labelled '%s'" % group)


def stop(pid):
    try:
        os.kill(pid, 15)
    except ProcessLookupError:
        pass


def command_line(program, work, display):
    """quorvid --display D a.mp4 "b c.mkv" missing.mp4 folder -- --x.mp4"""
    env = dict(os.environ)
    # The display comes only from GTK's own option.
    del env["DISPLAY"]
    proc = subprocess.Popen(
        [program, "--display", display, "a.mp4", "b c.mkv", b"caf\xe9.mp4", "missing.mp4", "folder",
         "--", "--x.mp4"],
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
        for name in ("a.mp4", "b c.mkv", "caf", "--x.mp4"):
            if name in text:
                fail("the warning names %s, which was added:\n%s" % (name, text))
        # A name that is not UTF-8 is listed with its odd byte written out.
        check_list(app, work, ["--x.mp4", "a.mp4", "b c.mkv", "caf\\xE9.mp4"])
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
    for name in ("a.mp4", "b c.mkv", "--x.mp4"):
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
