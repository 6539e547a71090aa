#!/usr/bin/python3
"""Reads a running program's widgets the way a screen reader does, over
AT-SPI. Usage: atspi-dump.py PID [NAME=TEXT]

Prints one line per accessible object:
  role<TAB>name<TAB>description<TAB>sensitive<TAB>labelled-by names (joined by |)
with line breaks inside texts written as \\n. With NAME=TEXT it first types
TEXT into the editable object called NAME through the accessibility
interface and then prints, as "execute-enabled-after-ms<TAB>N", how long the
push button "Execute" took to become sensitive (-1: not within 2 s)."""
import sys
import time

import pyatspi


def esc(text):
    return (text or "").replace("\\", "\\\\").replace("\n", "\\n").replace("\t", " ")


def walk(obj, found):
    found.append(obj)
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            walk(child, found)


def find_app(pid):
    deadline = time.time() + 10
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.2)
    return None


def labelled_by(obj):
    names = []
    for rel in obj.getRelationSet():
        if rel.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [rel.getTarget(i).name for i in range(rel.getNTargets())]
    return names


def main():
    pid = int(sys.argv[1])
    app = find_app(pid)
    if app is None:
        print("no-application")
        return 1
    objects = []
    walk(app, objects)

    if len(sys.argv) > 2:
        name, text = sys.argv[2].split("=", 1)
        target = next(o for o in objects if o.name == name and "editable" in
                      [s.lower() for s in map(pyatspi.stateToString, o.getState().getStates())])
        execute = next(o for o in objects if o.getRoleName() == "push button" and o.name.replace("_", "") == "Execute")
        target.queryEditableText().setTextContents(text)
        start = time.time()
        waited = -1
        while time.time() - start < 2:
            if execute.getState().contains(pyatspi.STATE_SENSITIVE):
                waited = int((time.time() - start) * 1000)
                break
            time.sleep(0.02)
        print("execute-enabled-after-ms\t%d" % waited)

    for obj in objects:
        state = obj.getState()
        print("\t".join([esc(obj.getRoleName()), esc(obj.name), esc(obj.description),
                         "1" if state.contains(pyatspi.STATE_SENSITIVE) else "0",
                         "|".join(esc(n) for n in labelled_by(obj))]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
