#!/usr/bin/python3
"""The real program as `quorvid --run`, with no display of any kind:

- a wrong command line says what is wrong on stderr and exits 2;
- presets by name, each kind of job, one line (or JSON record) a file;
- a broken input gives exit 1 and its own line, the others are done;
- an existing output fails its file by default and is left as it was;
- killed half-way and run again with --if-exists skip, only the missing
  outputs are made;
- SIGINT, SIGTERM and SIGHUP stop the job as Stop does: exit 128 + the
  signal, no temporary file and no ffmpeg left behind; a second signal
  forces the end at once;
- the computer is kept awake through logind while it runs;
- a progress line on a terminal, none on a pipe.

Usage: check-headless.py QUORVID DESKTOP_SERVICES
"""
import json
import os
import pty
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PROGRAM, SERVICES = sys.argv[1], sys.argv[2]
WORK = tempfile.mkdtemp(prefix="quorvid-headless-")
ENV = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE")}
ENV.update(HOME=WORK, XDG_CONFIG_HOME=os.path.join(WORK, ".config"), LC_ALL="C.UTF-8",
           TMPDIR=os.path.join(WORK, "tmp"), DBUS_SYSTEM_BUS_ADDRESS="unix:path=" + os.path.join(WORK, "nobus"))
os.makedirs(ENV["TMPDIR"])
# Slow on purpose: each second of a clip takes a second to convert.
SLOW = "-vf realtime -c:v mpeg4 -c:a copy"
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def check(condition, message):
    if not condition:
        fail(message)
    return condition


def clip(path, seconds=1):
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                    "testsrc=size=64x48:rate=10:duration=%s" % seconds, "-f", "lavfi", "-i",
                    "sine=sample_rate=8000:duration=%s" % seconds, "-c:v", "mpeg4", "-c:a", "aac", "-shortest",
                    path], check=True)


def folder(name):
    path = os.path.join(WORK, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def quorvid(*args, env=ENV, **kw):
    return subprocess.run([PROGRAM, "--run", *args], env=env, cwd=WORK, capture_output=True, **kw)


def start(*args, env=ENV):
    return subprocess.Popen([PROGRAM, "--run", *args], env=env, cwd=WORK, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)


def lines(result):
    return result.stdout.decode("utf-8", "surrogateescape").splitlines()


def ffmpegs_under(path):
    """The ffmpeg processes whose command line names `path`."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                cmd = f.read().split(b"\0")
        except OSError:
            continue
        if cmd and cmd[0].endswith(b"ffmpeg") and any(path.encode() in a for a in cmd):
            found.append(pid)
    return found


def wait_until(condition, seconds):
    end = time.time() + seconds
    while time.time() < end:
        if condition():
            return True
        time.sleep(0.05)
    return condition()


def usage_errors():
    good = ["--kind", "each", "--switches", "-c copy", "--out", WORK, "--name", "_x.mkv"]
    cases = [
        ([a for a in good if a not in ("--kind", "each")] + ["a.mp4"], "--kind is needed"),
        (["--kind", "all"] + good[2:] + ["a.mp4"], "Unknown --kind 'all'"),
        (good + ["--preset", "Copy streams unchanged", "a.mp4"], "either --preset or --switches"),
        (["--kind", "each", "--preset", "No such preset", "--out", WORK, "--name", "_x.mkv", "a.mp4"],
         "No preset is called 'No such preset'"),
        (good + ["--start", "1", "a.mp4"], "for --kind segment only"),
        (good + ["--jobs", "0", "a.mp4"], "--jobs takes a number"),
        (good + ["--if-exists", "overwrite", "a.mp4"], "Unknown --if-exists 'overwrite'"),
        (good[:4] + good[6:] + ["a.mp4"], "--out is needed"),
        (good[:6] + ["a.mp4"], "--name is needed"),
        (good + ["--frobnicate", "a.mp4"], "frobnicate"),
        (good, "file"),
    ]
    for args, words in cases:
        r = quorvid(*args)
        err = r.stderr.decode()
        check(r.returncode == 2, "%s: exit %d, not 2" % (args, r.returncode))
        check(words in err and "Try 'quorvid --run --help'" in err, "%s: stderr says %r" % (args, err))
        check(r.stdout == b"", "%s: wrote on stdout %r" % (args, r.stdout))
    r = quorvid("--help")
    check(r.returncode == 0 and b"--if-exists" in r.stdout and b"--json" in r.stdout and r.stderr == b"",
          "--run --help: %d %r %r" % (r.returncode, r.stdout, r.stderr))


def kinds_and_failures(clips):
    out = folder("out-kinds")
    broken = os.path.join(WORK, "broken.mp4")
    with open(broken, "w") as f:
        f.write("not a clip\n")
    # A preset by its English name, in any case; relative names from the current folder.
    r = quorvid("--kind", "each", "--preset", "copy STREAMS unchanged", "--out", "out-kinds", "--name", "_c.mkv",
                os.path.basename(clips[0]), "broken.mp4", clips[1])
    check(r.returncode == 1, "a broken input: exit %d, not 1" % r.returncode)
    check(lines(r) == [clips[0] + ": Done", broken + ": Failed: " + broken + ": Invalid data found when "
                       "processing input", clips[1] + ": Done"], "lines: %r" % lines(r))
    check(sorted(os.listdir(out)) == ["a_c.mkv", "b_c.mkv"], "outputs: %r" % os.listdir(out))

    # An existing output fails its file, untouched, unless --if-exists says otherwise.
    before = os.stat(os.path.join(out, "a_c.mkv"))
    r = quorvid("--kind", "each", "--switches", "-c copy", "--out", out, "--name", "_c.mkv", "--json", clips[0])
    record = json.loads(r.stdout)
    check(r.returncode == 1 and record["status"] == "failed" and "exists" in record["reason"] and
          record["file"] == clips[0] and record["output"] == os.path.join(out, "a_c.mkv"),
          "an existing output: %d %r" % (r.returncode, r.stdout))
    after = os.stat(os.path.join(out, "a_c.mkv"))
    check((before.st_ino, before.st_mtime_ns) == (after.st_ino, after.st_mtime_ns), "the existing output changed")
    r = quorvid("--kind", "each", "--switches", "-c copy", "--out", out, "--name", "_c.mkv", "--if-exists", "keep",
                clips[0])
    check(r.returncode == 0 and os.path.exists(os.path.join(out, "a_c(1).mkv")),
          "--if-exists keep: %d %r %r" % (r.returncode, r.stdout, os.listdir(out)))

    r = quorvid("--kind", "join", "--switches", "-c copy", "--out", out, "--name", "joined.mkv", *clips[:2])
    check(r.returncode == 0 and lines(r) == [os.path.join(out, "joined.mkv") + ": Done"],
          "join: %d %r %r" % (r.returncode, r.stdout, r.stderr))
    r = quorvid("--kind", "segment", "--switches", "-c copy", "--start", "0", "--end", "0.5", "--out", out,
                "--name", "_s.mkv", clips[0])
    check(r.returncode == 0 and os.path.exists(os.path.join(out, "a_s.mkv")),
          "segment: %d %r %r" % (r.returncode, r.stdout, r.stderr))


def killed_then_resumed(clips):
    out = folder("out-resume")
    args = ["--kind", "each", "--switches", SLOW, "--out", out, "--name", "_r.mkv"]
    p = start(*args, *clips)
    if not check(wait_until(lambda: "a_r.mkv" in os.listdir(out), 20), "no first output within 20 s"):
        p.kill()
        return
    p.send_signal(signal.SIGKILL)
    p.wait()
    first = os.stat(os.path.join(out, "a_r.mkv"))
    wait_until(lambda: not ffmpegs_under(out), 5)
    made = [n for n in os.listdir(out) if not n.startswith(".")]
    check(len(made) < len(clips), "the kill came too late: %r" % made)

    r = quorvid(*args, "--if-exists", "skip", *clips)
    check(r.returncode == 0, "the run again: exit %d %r" % (r.returncode, r.stderr))
    expected = [c + (": Skipped" if os.path.splitext(os.path.basename(c))[0] + "_r.mkv" in made else ": Done")
                for c in clips]
    check(lines(r) == expected, "the run again said %r, not %r" % (lines(r), expected))
    check(sorted(os.listdir(out)) == sorted(os.path.splitext(os.path.basename(c))[0] + "_r.mkv" for c in clips),
          "after the run again: %r" % os.listdir(out))
    again = os.stat(os.path.join(out, "a_r.mkv"))
    check((first.st_ino, first.st_mtime_ns) == (again.st_ino, again.st_mtime_ns), "a made output was made again")


def signals(clips, standin):
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        out = folder("out-signal")
        p = start("--kind", "each", "--switches", SLOW, "--out", out, "--name", "_s.mkv", *clips)
        if not check(wait_until(lambda: ffmpegs_under(out), 10), "%s: ffmpeg never started" % sig.name):
            p.kill()
            continue
        time.sleep(0.3)
        p.send_signal(sig)
        try:
            stdout, _ = p.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            p.kill()
            fail("%s: still running 10 s after the signal" % sig.name)
            continue
        check(p.returncode == 128 + sig, "%s: exit %d, not %d" % (sig.name, p.returncode, 128 + sig))
        check(stdout.decode().splitlines() == [clips[0] + ": Stopped"], "%s: said %r" % (sig.name, stdout))
        check(os.listdir(out) == [], "%s: left %r" % (sig.name, os.listdir(out)))
        check(not ffmpegs_under(out), "%s: ffmpeg left behind" % sig.name)

    # An ffmpeg deaf to SIGINT and SIGTERM: the second Ctrl+C does not wait.
    out = folder("out-forced")
    env = dict(ENV, PATH=standin + os.pathsep + ENV["PATH"])
    p = start("--kind", "each", "--switches", "-c copy", "--out", out, "--name", "_f.mkv", clips[0], env=env)
    wait_until(lambda: any(n.startswith(".") for n in os.listdir(out)), 10)
    time.sleep(0.3)
    p.send_signal(signal.SIGINT)
    time.sleep(0.5)
    check(p.poll() is None, "ended at once on the first SIGINT: the second is not tested")
    began = time.time()
    p.send_signal(signal.SIGINT)
    try:
        p.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        p.kill()
    took = time.time() - began
    check(p.returncode == 130 and took < 2.5, "the second SIGINT: exit %s after %.1f s" % (p.returncode, took))
    check(os.listdir(out) == [], "the forced end left %r" % os.listdir(out))


def kept_awake(clips):
    # Its messages go nowhere: on a closed pipe they would end it.
    bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=True).stdout.split()
    address, pid = bus[0], int(bus[1])
    log = os.path.join(WORK, "calls.log")
    # In a group of its own, with its session bus, so that all of it goes at the end.
    services = subprocess.Popen(["dbus-run-session", "--", "/usr/bin/python3", SERVICES, log, "--logind", address],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        if not check(wait_until(lambda: os.path.exists(log) and "ready" in open(log).read(), 10),
                     "the stand-in logind did not start"):
            return
        out = folder("out-awake")
        r = quorvid("--kind", "each", "--switches", "-c copy", "--out", out, "--name", "_k.mkv", *clips[:2],
                    env=dict(ENV, DBUS_SYSTEM_BUS_ADDRESS=address))
        check(r.returncode == 0, "kept awake: exit %d %r" % (r.returncode, r.stderr))
        wait_until(lambda: "released" in open(log).read(), 5)
        calls = [l.split("\t")[:6] for l in open(log).read().splitlines() if l.startswith("logind")]
        check(calls == [["logind", "Inhibit", "sleep:idle", "Quorvid", "Converting 2 files", "block"],
                        ["logind", "released", "1"]], "logind was asked %r" % calls)
    finally:
        os.killpg(services.pid, signal.SIGTERM)
        services.wait()
        os.kill(pid, signal.SIGTERM)


def progress_on_terminal_only(clips):
    out = folder("out-progress")
    args = ["--kind", "each", "--switches", SLOW, "--out", out, "--name", "_p.mkv", clips[0]]
    r = quorvid(*args)
    check(b"\x1b[K" not in r.stderr and b"\r" not in r.stderr, "progress on a pipe: %r" % r.stderr)
    shutil.rmtree(out)
    os.makedirs(out)
    controller, terminal = pty.openpty()
    p = subprocess.Popen([PROGRAM, "--run", *args], env=ENV, cwd=WORK, stdout=subprocess.PIPE, stderr=terminal)
    os.close(terminal)
    stdout, _ = p.communicate(timeout=30)
    seen = b""
    try:
        while True:
            chunk = os.read(controller, 4096)
            if not chunk:
                break
            seen += chunk
    except OSError:
        pass
    os.close(controller)
    check(b"\r\x1b[KFile 1 of 1" in seen, "no progress line on a terminal: %r" % seen)
    check(stdout.decode().splitlines() == [clips[0] + ": Done"], "with progress, stdout said %r" % stdout)


def main():
    try:
        clips = []
        for name in ("a", "b", "c", "d"):
            clips.append(os.path.join(WORK, name + ".mp4"))
            clip(clips[-1])
        standin = folder("deaf-ffmpeg")
        with open(os.path.join(standin, "ffmpeg"), "w") as f:
            f.write("#!/bin/sh\ntrap '' INT TERM\nfor a; do out=$a; done\n: > \"$out\"\n"
                    "i=0; while [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done\n")
        os.chmod(os.path.join(standin, "ffmpeg"), 0o755)
        usage_errors()
        kinds_and_failures(clips)
        killed_then_resumed(clips)
        signals(clips, standin)
        kept_awake(clips)
        progress_on_terminal_only(clips)
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
    if failures:
        sys.exit(1)
    print("quorvid --run: OK")


main()
