#!/usr/bin/python3
"""The real program started over each kind of presets file that could hold
up its window: one it may not read, a pipe, a link to /dev/zero, 1 MB of
random bytes, 100 MB, 8,000 lines. Each start is timed until the main
window shows and answers through the accessibility interface (AT-SPI, whose
calls the program's own main loop serves), and none may take more than
MARGIN seconds longer than a start without presets files. Where a file was
not read as a whole, the status bar names it.
As a test the margin is wide (5 s: such a file once held the window for 6 s
and more, or for ever), so a busy machine cannot fail it; as the benchmark
(bench/presets_startup.sh, on an idle machine) it is the goal, 1 s.
Usage: check-presets-startup.py QUORVID [--margin SECONDS]  (on a display
with a D-Bus session: tests/support/gui-session.sh)
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

from atspiprogram import Atspi, application, applications, fail, name_of, pause, role_of, walk


def main_window(app):
    for node in walk(app):
        if role_of(node) == "frame" and name_of(node) == "Quorvid":
            try:
                if node.get_state_set().contains(Atspi.StateType.SHOWING):
                    return node
            except Exception:
                return None
    return None


def status_text(frame):
    for node in walk(frame):
        if role_of(node) == "status bar":
            return " ".join(name_of(n) for n in walk(node) if name_of(n))
    return None


def start(program, config, home, what):
    """Seconds from launch until the main window answers, and its status text."""
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=config)
    begun = time.monotonic()
    proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        app = application(lambda a: a.get_process_id() == proc.pid, 60)
        if app is None:
            fail("%s: the program (%s) did not appear on the accessibility bus; there: %s"
                 % (what, "ended %s" % proc.poll() if proc.poll() is not None else "running", applications()))
        end = begun + 60
        while time.monotonic() < end:
            frame = main_window(app)
            text = status_text(frame) if frame else None
            if text is not None:
                return time.monotonic() - begun, text
            if proc.poll() is not None:
                fail("%s: the program ended with %s" % (what, proc.returncode))
            pause(0.05)
        fail("%s: no main window answered within 60 s" % what)
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def lines(path):
    with open(path, "w") as f:
        for i in range(8000):
            f.write("-vf scale=%d:-2 -c:v libx264 -crf 20 -an\n" % i)


def random_bytes(path):
    with open(path, "wb") as f:
        f.write(random.Random(30).randbytes(1024 * 1024))


def sparse(path):
    with open(path, "wb") as f:
        f.write(b"-an\n")
        f.truncate(100 * 1024 * 1024)


def locked(path):
    with open(path, "w") as f:
        f.write("mine\t-c copy\n")
    os.chmod(path, 0)


NOT_REGULAR = "The presets file %s was not read: it is not a regular file."
CUT = "Only the first 1 MB of the presets file %s was read: the rest is ignored."
CASES = [
    ("mode 000", locked, None),
    ("a pipe", os.mkfifo, NOT_REGULAR),
    ("a link to /dev/zero", lambda p: os.symlink("/dev/zero", p), NOT_REGULAR),
    ("1 MB of random bytes", random_bytes, None),
    ("100 MB", sparse, CUT),
    ("8,000 lines", lines, None),
]


def main():
    program = sys.argv[1]
    margin = float(sys.argv[3]) if len(sys.argv) > 3 and sys.argv[2] == "--margin" else 5.0
    work = tempfile.mkdtemp()
    try:
        home = os.path.join(work, "home")
        os.mkdir(home)
        bare_config = os.path.join(work, "bare")
        os.makedirs(os.path.join(bare_config, "quorvid"))
        # Twice, before and after: the slower of the two is the measure, so
        # a busy machine does not fail the cases.
        bare, _ = start(program, bare_config, home, "no presets files")
        results = []
        for name, make, note in CASES:
            config = os.path.join(work, "".join(c if c.isalnum() else "_" for c in name))
            folder = os.path.join(config, "quorvid")
            os.makedirs(folder)
            # Where the user's own presets are read, both files alike.
            for file in ("saved-presets.txt", "commandlines.txt"):
                make(os.path.join(folder, file))
            seconds, text = start(program, config, home, name)
            results.append((name, seconds, text, note, os.path.join(folder, "saved-presets.txt")))
        bare = max(bare, start(program, bare_config, home, "no presets files")[0])
        print("bare start-up: %.2f s" % bare)
        failed = False
        for name, seconds, text, note, file in results:
            print("%s: %.2f s, status %r" % (name, seconds, text))
            if seconds > bare + margin:
                print("FAIL: %s: the window answered %.2f s after a bare start's" % (name, seconds - bare),
                      file=sys.stderr)
                failed = True
            if note and text != note % file:
                print("FAIL: %s: the status bar says %r, not %r" % (name, text, note % file), file=sys.stderr)
                failed = True
        if failed:
            sys.exit(1)
    finally:
        for root, dirs, files in os.walk(work):
            for d in dirs:
                os.chmod(os.path.join(root, d), 0o700)
        shutil.rmtree(work)


main()
