#!/usr/bin/python3
"""One Quorvid per desktop. With a Quorvid running:

- `quorvid FILE...` from a shell (relative names from its own folder) hands
  the files to the running window over D-Bus and ends at once: they join
  that window's list and no second window appears;
- the desktop entry launched with files, as a file manager's Open With
  does, hands them over the same way;
- `quorvid --new-window FILE` opens a second window, as before;
- `quorvid --run` is never handed to a window: it runs by itself.

What the window shows is read through the accessibility interface (AT-SPI).
Usage: check-one-window.py QUORVID DESKTOP_ENTRY  (on a display with a D-Bus
session: tests/support/gui-session.sh)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from atspiprogram import application, applications, fail, name_of, pause, role_of, wait_for, walk


def frame_of(app):
    return next((n for n in walk(app) if role_of(n) == "frame" and name_of(n) == "Quorvid"), None)


def listed(app):
    frame = frame_of(app)
    cells = [name_of(n) for n in walk(frame) if role_of(n) == "table cell"] if frame else []
    # Name, Folder, Duration, Output, Status: five cells a row.
    return cells[0::5]


def quorvids():
    return [a for a in applications() if isinstance(a, tuple) and a[0] == "quorvid"]


def main():
    program, entry = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp()
    other = os.path.join(work, "elsewhere")
    os.mkdir(other)
    for name in ("a.mp4", "b c.mp4", "$HOME.mp4", "d.mp4", "e.mp4", "f.mp4"):
        with open(os.path.join(work if name != "d.mp4" else other, name), "w") as f:
            f.write("x")
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"))
    first = subprocess.Popen([program, "a.mp4"], cwd=work, env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    extra = []
    try:
        app = application(lambda a: a.get_process_id() == first.pid, 30)
        if app is None:
            fail("the first Quorvid did not appear; there: %s" % applications())
        wait_for(lambda: listed(app) == ["a.mp4"], 30, "the first window to list a.mp4")

        # From a shell: relative names, from another folder.
        began = time.time()
        second = subprocess.run([program, "../b c.mp4", "d.mp4", "../$HOME.mp4"], cwd=other, env=env,
                                capture_output=True, timeout=20)
        if second.returncode != 0:
            fail("the second quorvid exited %d: %r" % (second.returncode, second.stderr))
        # Added after what the list held, as Add Files adds them.
        wait_for(lambda: sorted(listed(app)) == ["$HOME.mp4", "a.mp4", "b c.mp4", "d.mp4"], 10,
                 "the handed files in the first window's list")
        print("handed over and listed in %.0f ms" % ((time.time() - began) * 1000))
        pause(1)
        if len(quorvids()) != 1:
            fail("a second window appeared: %s" % quorvids())

        # Open With: the desktop entry with the chosen files.
        launch_env = dict(env, PATH=os.path.dirname(program) + os.pathsep + env.get("PATH", ""))
        subprocess.run(["gio", "launch", entry, os.path.join(work, "e.mp4")], cwd="/", env=launch_env,
                       check=True, timeout=30)
        wait_for(lambda: "e.mp4" in listed(app), 10, "the Open With file in the first window's list")
        pause(1)
        if len(quorvids()) != 1:
            fail("Open With started a second window: %s" % quorvids())

        # Headless is never handed over.
        out = os.path.join(work, "out")
        os.mkdir(out)
        run = subprocess.run([program, "--run", "--kind", "each", "--switches", "-c copy", "--out", out,
                              "--name", "_x.mkv", os.path.join(work, "f.mp4")], env=env, capture_output=True,
                             timeout=30)
        if run.returncode != 1 or b"f.mp4: Failed" not in run.stdout:
            fail("quorvid --run did not run by itself: %d %r %r" % (run.returncode, run.stdout, run.stderr))
        if "f.mp4" in listed(app):
            fail("quorvid --run handed its file to the window")

        # --new-window: a second window of its own.
        extra.append(subprocess.Popen([program, "--new-window", "f.mp4"], cwd=work, env=env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        second_app = application(lambda a: a.get_process_id() == extra[0].pid, 30)
        if second_app is None:
            fail("--new-window opened no window; there: %s" % applications())
        wait_for(lambda: listed(second_app) == ["f.mp4"], 30, "the new window to list f.mp4")
        if "f.mp4" in listed(app):
            fail("--new-window handed its file to the first window")
    finally:
        for proc in [first] + extra:
            if proc.poll() is None:
                proc.terminate()
                proc.wait(10)
        shutil.rmtree(work, ignore_errors=True)
    print("one window per desktop: OK")


main()
