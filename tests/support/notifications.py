#!/usr/bin/python3
# A desktop notification service for tests of notification buttons: it
# shows nothing, records each Notify in $QUORVID_NOTIFICATIONS_LOG (one line
# each, tab-separated: "notify", id, replaced id, summary, body, then the
# actions' keys and labels), and answers to a test interface of its own,
# org.quorvid.TestNotifications, on the same object:
#   Invoke(u id, s key)   emits ActionInvoked(id, key), as a press would
#   SetActions(b)         whether GetCapabilities names "actions"
# Runs until it is killed.
import os
import sys

from gi.repository import Gio, GLib

XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
  <interface name="org.quorvid.TestNotifications">
    <method name="Invoke"><arg type="u" direction="in"/><arg type="s" direction="in"/></method>
    <method name="SetActions"><arg type="b" direction="in"/></method>
  </interface>
</node>
"""

PATH = "/org/freedesktop/Notifications"
state = {"next": 1, "actions": True}
log = open(os.environ.get("QUORVID_NOTIFICATIONS_LOG", os.devnull), "w")
kept = []


def record(*fields):
    log.write("\t".join(str(f) for f in fields) + "\n")
    log.flush()


def on_call(connection, sender, path, interface, method, params, invocation):
    if method == "Notify":
        app, replaces, icon, summary, body, actions, hints, timeout = params.unpack()
        number = replaces or state["next"]
        if not replaces:
            state["next"] += 1
        record("notify", number, replaces, summary, body.replace("\n", "\\n"), *actions)
        invocation.return_value(GLib.Variant("(u)", (number,)))
    elif method == "GetCapabilities":
        capabilities = ["body"] + (["actions"] if state["actions"] else [])
        invocation.return_value(GLib.Variant("(as)", (capabilities,)))
    elif method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("stand-in", "quorvid", "1", "1.2")))
    elif method == "Invoke":
        number, key = params.unpack()
        record("invoke", number, key)
        connection.emit_signal(None, PATH, "org.freedesktop.Notifications", "ActionInvoked",
                               GLib.Variant("(us)", (number, key)))
        invocation.return_value(None)
    elif method == "SetActions":
        state["actions"] = params.unpack()[0]
        invocation.return_value(None)
    else:
        record("close", params.unpack()[0])
        invocation.return_value(None)


def on_bus(connection, name):
    info = Gio.DBusNodeInfo.new_for_xml(XML)
    for iface in info.interfaces:
        kept.append(connection.register_object(PATH, iface, on_call, None, None))


def on_lost(connection, name):
    sys.exit("notifications: could not own " + name)


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.Notifications", Gio.BusNameOwnerFlags.NONE, on_bus, None,
                 on_lost)
GLib.MainLoop().run()
