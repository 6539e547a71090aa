#!/usr/bin/python3
# A file manager's org.freedesktop.FileManager1 service on the session bus
# that writes each ShowItems call's URIs, one a line, to the file named as
# its argument, instead of opening a window. With --never-answer it writes
# the call down and never answers it, not even with an error, as a hung file
# manager would. Runs until it is killed.
import sys
from gi.repository import Gio, GLib

XML = """
<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" name="URIs" direction="in"/>
      <arg type="s" name="StartupId" direction="in"/>
    </method>
    <method name="ShowFolders">
      <arg type="as" name="URIs" direction="in"/>
      <arg type="s" name="StartupId" direction="in"/>
    </method>
  </interface>
</node>
"""

never_answer = "--never-answer" in sys.argv[1:]
record_path = [arg for arg in sys.argv[1:] if arg != "--never-answer"][0]
held = []


def on_call(connection, sender, path, interface, method, parameters, invocation):
    uris, _startup = parameters.unpack()
    with open(record_path, "a") as record:
        for uri in uris:
            record.write(method + " " + uri + "\n")
    if never_answer:
        held.append(invocation)
    else:
        invocation.return_value(None)


def on_bus(connection, name):
    info = Gio.DBusNodeInfo.new_for_xml(XML)
    connection.register_object("/org/freedesktop/FileManager1", info.interfaces[0], on_call, None, None)


def on_acquired(connection, name):
    # Ready: the test waits for this line.
    with open(record_path + ".ready", "w") as ready:
        ready.write("ready\n")


def on_lost(connection, name):
    sys.exit("file-manager1: could not own " + name)


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.FileManager1",
                 Gio.BusNameOwnerFlags.NONE, on_bus, on_acquired, on_lost)
GLib.MainLoop().run()
