#!/usr/bin/python3
"""The real program on a German desktop (LANG=de_DE.UTF-8), read back
through the accessibility interface (AT-SPI) that screen readers use:

    quorvid "Teil 1.mp4" fehlt.mp4

The warning about the missing name is German, its title from wx's own
catalog; the window's groups, buttons, check boxes and menu are German, and
no English label is left.
Usage: check-german.py QUORVID  (on a display with a D-Bus session:
tests/support/gui-session.sh)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from atspiprogram import Atspi, application, applications, fail, name_of, pause, role_of, wait_for, walk

# Names a screen reader hears, by role.
EXPECTED = [
    ("panel", "Eingabedateien: 1 Datei"),
    ("panel", "Ausgabeordner:"),
    ("panel", "Verarbeitungsart:"),
    ("panel", "Vorgaben:"),
    ("panel", "Ausführung:"),
    ("push button", "Eingabedateien durchsuchen"),
    ("push button", "Ausgabeordner durchsuchen"),
    ("push button", "Eingabedateien hinzufügen"),
    ("push button", "Aktuellen Eingabeordner verwenden"),
    ("push button", "Stapeldatei erstellen"),
    ("push button", "Ausführen"),
    ("push button", "Beenden"),
    ("push button", "ffmpeg-Hilfe"),
    ("check box", "Änderungsdatum und -uhrzeit der Eingabedatei übernehmen"),
    ("check box", "ffmpeg-Konsolenfenster ausblenden"),
    ("radio button", "Mehrere Dateien einzeln verarbeiten, Namen behalten, Suffix & Erweiterung ändern."),
    ("menu", "Hilfe"),
]
# Today's English labels, none of which may be left.
ENGLISH = ["Input Files", "Output Folder:", "Process Type:", "Execute", "Quit", "Create Batch File",
           "Help", "Browse input files", "Hide ffmpeg console windows"]


def german_environment(work):
    env = dict(os.environ)
    for name in ("LANGUAGE", "LC_MESSAGES", "LC_ALL"):
        env.pop(name, None)
    env.update(LANG="de_DE.UTF-8", LC_ALL="de_DE.UTF-8", HOME=work,
               XDG_CONFIG_HOME=os.path.join(work, ".config"))
    return env


def check_warning(app):
    """One German warning names the missing file; its title is wx's."""
    def warning():
        for node in walk(app):
            if role_of(node) in ("alert", "dialog"):
                text = "\n".join(name_of(n) for n in walk(node))
                if "fehlt.mp4" in text:
                    return node, text
        return None
    dialog, text = wait_for(warning, 30, "the warning about fehlt.mp4")
    if "Nicht hinzugefügt, nicht gefunden oder keine reguläre Datei:" not in text:
        fail("the warning is not German:\n" + text)
    if "Warnung" not in name_of(dialog):
        fail("the warning's title '%s' is not wx's German 'Warnung'" % name_of(dialog))
    button = next((n for n in walk(dialog) if role_of(n) == "push button"), None)
    if button is None:
        fail("the warning has no button")
    Atspi.Action.do_action(button, 0)


def check_window(app):
    def frame():
        return next((n for n in walk(app) if role_of(n) == "frame" and name_of(n) == "Quorvid"), None)
    window = wait_for(frame, 30, "the window named Quorvid")
    end = time.time() + 15
    while True:
        shown = {(role_of(n), name_of(n)) for n in walk(window)}
        missing = [item for item in EXPECTED if item not in shown]
        if not missing:
            break
        if time.time() > end:
            fail("not shown: %s\nshown: %s" % (missing, sorted(shown)))
        pause(0.2)
    names = {name for _, name in shown}
    left = [text for text in ENGLISH if text in names]
    if left:
        fail("English labels left: %s" % left)


def main():
    program = sys.argv[1]
    if not os.environ.get("DISPLAY"):
        fail("no display (run through gui-session.sh)")
    work = tempfile.mkdtemp()
    with open(os.path.join(work, "Teil 1.mp4"), "w") as f:
        f.write("x")
    Atspi.get_desktop(0).get_child_count()
    proc = subprocess.Popen([program, "Teil 1.mp4", "fehlt.mp4"], cwd=work, env=german_environment(work),
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        app = application(lambda a: a.get_process_id() == proc.pid, 30)
        if app is None:
            fail("the program did not appear on the accessibility bus; there: %s" % applications())
        check_warning(app)
        check_window(app)
    finally:
        if proc.poll() is None:
            proc.terminate()
            proc.wait(10)
        shutil.rmtree(work, ignore_errors=True)
    print("German: OK")


main()
