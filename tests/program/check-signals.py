#!/usr/bin/python3
"""The real program ended by a signal while it works, as a session's end, a
kill or Ctrl+C in its terminal end it:

- SIGTERM, SIGINT and SIGHUP during a job: the program stops the job as
  Stop does and ends by that signal, and no unfinished output stays in the
  output folder, nor ffmpeg;
- SIGTERM during Try: the sample's folder goes with the program;
- a Quorvid killed (SIGKILL) during Try leaves its sample's folder; the
  next Quorvid to start removes it, and keeps the folder of one that runs.

The window is driven through the accessibility interface (AT-SPI) a screen
reader uses. Usage: check-signals.py QUORVID  (on a display with a D-Bus
session: tests/support/gui-session.sh)
"""
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from atspiprogram import Atspi, application, applications, fail, name_of, pause, role_of, wait_for, walk

# Slow on purpose: the run is still going when the signal comes.
SLOW_SWITCHES = "-vf realtime=speed=0.25 -c:v mpeg4 -an"


class Program:
    """One Quorvid with the clip on its command line, read through AT-SPI."""

    def __init__(self, program, work, clip):
        env = dict(os.environ)
        env.update(HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"), TMPDIR=os.path.join(work, "tmp"),
                   PATH=os.path.join(work, "bin") + os.pathsep + env.get("PATH", ""))
        self.proc = subprocess.Popen([program, "--new-window", clip], cwd=work, env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        self.pid = self.proc.pid
        self.app = application(lambda a: a.get_process_id() == self.pid, 30)
        if self.app is None:
            fail("the program did not appear on the accessibility bus; there: %s" % applications())
        self.frame = wait_for(lambda: next((n for n in walk(self.app)
                                            if role_of(n) == "frame" and name_of(n) == "Quorvid"), None),
                              30, "the window named Quorvid")

    def find(self, role, name):
        return wait_for(lambda: next((n for n in walk(self.frame) if role_of(n) == role and name_of(n) == name),
                                     None), 10, "the %s '%s'" % (role, name))

    def type(self, name, text):
        Atspi.EditableText.set_text_contents(self.find("text", name), text)

    def press(self, name):
        button = self.find("push button", name)
        wait_for(lambda: button.get_state_set().contains(Atspi.StateType.SENSITIVE), 10,
                 "'%s' to be enabled" % name)
        Atspi.Action.do_action(button, 0)

    def end_by(self, number, timeout=15):
        os.kill(self.pid, number)
        try:
            status = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            fail("the program did not end within %d s of signal %d" % (timeout, number))
        if status != -number:
            fail("the program ended with %s, not by signal %d" % (status, number))

    def ffmpegs(self):
        """ffmpeg processes the program started."""
        found = []
        for stat in glob.glob("/proc/[0-9]*/stat"):
            try:
                with open(stat) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                with open(stat.replace("stat", "comm")) as f:
                    comm = f.read().strip()
            except OSError:
                continue
            if int(fields[1]) == self.pid and comm == "ffmpeg":
                found.append(int(stat.split("/")[2]))
        return found

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def unfinished(folder, pid=None):
    pattern = ".clip_x.quorvid-%s-*.mkv" % (pid if pid else "*")
    return glob.glob(os.path.join(folder, pattern))


def sample_folders(work):
    return sorted(glob.glob(os.path.join(work, "tmp", "quorvid-??????")))


def alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False


def job_ended_by(program, work, clip, number):
    folder = os.path.dirname(clip)
    quorvid = Program(program, work, clip)
    try:
        quorvid.type("Output Suffix & Extension", "_x.mkv")
        quorvid.type("Command Line Switches", SLOW_SWITCHES)
        quorvid.press("Execute")
        wait_for(lambda: unfinished(folder, quorvid.pid), 20, "the run's temporary output")
        ffmpegs = wait_for(quorvid.ffmpegs, 10, "the run's ffmpeg")
        # Well into its run.
        pause(1)
        started = time.time()
        quorvid.end_by(number)
        took = time.time() - started
    finally:
        quorvid.stop()
    left = unfinished(folder)
    if left:
        fail("signal %d left %s" % (number, left))
    if os.path.exists(os.path.join(folder, "clip_x.mkv")):
        fail("signal %d left a stopped run's output" % number)
    still = [pid for pid in ffmpegs if alive(pid)]
    if still:
        fail("ffmpeg %s still runs after signal %d" % (still, number))
    if sample_folders(work):
        fail("signal %d left %s" % (number, sample_folders(work)))
    print("signal %d during a job: ended in %.1f s, nothing left: OK" % (number, took))


def start_try(program, work, clip):
    quorvid = Program(program, work, clip)
    before = sample_folders(work)
    quorvid.type("Output Suffix & Extension", "_x.mkv")
    quorvid.type("Command Line Switches", SLOW_SWITCHES)
    quorvid.press("Try")

    def sample():
        made = [f for f in sample_folders(work) if f not in before]
        return made if made and any(name.startswith("clip") for name in os.listdir(made[0])) else None
    folder = wait_for(sample, 20, "Try's sample in the temporary folder")[0]
    return quorvid, folder


def try_ended_by_sigterm(program, work, clip):
    quorvid, folder = start_try(program, work, clip)
    try:
        quorvid.end_by(signal.SIGTERM)
    finally:
        quorvid.stop()
    if os.path.exists(folder):
        fail("SIGTERM during Try left %s: %s" % (folder, os.listdir(folder)))
    print("SIGTERM during Try: the sample's folder went: OK")


def abandoned_sample_removed_at_start(program, work, clip):
    living, kept = start_try(program, work, clip)
    killed, abandoned = start_try(program, work, clip)
    try:
        killed.end_by(signal.SIGKILL)
        if not os.path.isdir(abandoned):
            fail("the killed program's sample folder is gone before any start")
        starting = Program(program, work, clip)
        try:
            wait_for(lambda: not os.path.exists(abandoned), 10, "the next start to remove " + abandoned)
            pause(1)
            if not os.path.isdir(kept) or not os.listdir(kept):
                fail("the start removed the sample folder of a running Quorvid")
        finally:
            starting.end_by(signal.SIGTERM)
        living.end_by(signal.SIGTERM)
    finally:
        living.stop()
        killed.stop()
    if sample_folders(work):
        fail("left: %s" % sample_folders(work))
    print("a killed Quorvid's sample folder removed at the next start, a running one's kept: OK")


def main():
    program = sys.argv[1]
    if not os.environ.get("DISPLAY"):
        fail("no display (run through gui-session.sh)")
    work = tempfile.mkdtemp()
    try:
        os.makedirs(os.path.join(work, "tmp"))
        os.makedirs(os.path.join(work, "in"))
        # No player opens a finished sample.
        os.makedirs(os.path.join(work, "bin"))
        with open(os.path.join(work, "bin", "xdg-open"), "w") as f:
            f.write("#!/bin/sh\nexit 0\n")
        os.chmod(os.path.join(work, "bin", "xdg-open"), 0o755)
        clip = os.path.join(work, "in", "clip.mp4")
        subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                        "testsrc=duration=20:size=160x120:rate=25", "-c:v", "mpeg4", clip], check=True)
        # The accessibility bus and its registry are up before the program starts.
        Atspi.get_desktop(0).get_child_count()
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            job_ended_by(program, work, clip, number)
        try_ended_by_sigterm(program, work, clip)
        abandoned_sample_removed_at_start(program, work, clip)
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
