#!/usr/bin/python3
# Stand-ins for the desktop services Quorvid asks to keep the computer awake
# and to suspend or power off: the XDG desktop portal's Inhibit and GNOME's
# session manager on the session bus, logind on a bus given by address (the
# test's own "system" bus). Every call is recorded, one line each, fields
# separated by tabs, in the log file; "ready" is written once every name is
# owned. Runs until it is killed.
#
#   desktop-services.py LOG [--portal] [--portal-holds] [--session-manager] [--dock]
#                           [--logind ADDRESS] [--can-suspend ANSWER]
#                           [--can-power-off ANSWER] [--refuse]
#
# logind's ListInhibitors lists its own inhibitors; with --portal-holds the
# portal's too (as a desktop whose portal passes them on to logind does),
# else a portal's yes holds nothing, as on some desktops. --dock records
# every com.canonical.Unity.LauncherEntry Update signal on the session bus,
# as a dock does: "dock Update URI progress progress-visible count
# count-visible" (progress with three decimals).
import argparse
import os
import sys

from gi.repository import Gio, GLib

PORTAL_XML = """
<node>
  <interface name="org.freedesktop.portal.Inhibit">
    <method name="Inhibit">
      <arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
  </interface>
</node>
"""

REQUEST_XML = """
<node>
  <interface name="org.freedesktop.portal.Request">
    <method name="Close"/>
  </interface>
</node>
"""

SESSION_MANAGER_XML = """
<node>
  <interface name="org.gnome.SessionManager">
    <method name="Inhibit">
      <arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="Uninhibit"><arg type="u" direction="in"/></method>
    <method name="RegisterClient">
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="o" direction="out"/>
    </method>
  </interface>
</node>
"""

LOGIND_XML = """
<node>
  <interface name="org.freedesktop.login1.Manager">
    <method name="Inhibit">
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="h" direction="out"/>
    </method>
    <method name="ListInhibitors"><arg type="a(ssssuu)" direction="out"/></method>
    <method name="CanSuspend"><arg type="s" direction="out"/></method>
    <method name="CanPowerOff"><arg type="s" direction="out"/></method>
    <method name="Suspend"><arg type="b" direction="in"/></method>
    <method name="PowerOff"><arg type="b" direction="in"/></method>
  </interface>
</node>
"""

args = None
log = None
waiting = set()
counter = [0]
kept = []  # registrations and watches that must stay alive
inhibitors = {}  # what ListInhibitors lists, by a key of the holder's


def record(*fields):
    log.write("\t".join(str(f) for f in fields) + "\n")
    log.flush()


def interface(xml):
    return Gio.DBusNodeInfo.new_for_xml(xml).interfaces[0]


def owned(name):
    waiting.discard(name)
    if not waiting:
        record("ready")


def lost(name):
    sys.exit("desktop-services: could not own " + name)


def on_portal(connection, sender, path, iface, method, params, invocation):
    window, flags, options = params.unpack()
    record("portal", method, window, flags, options.get("reason", ""))
    counter[0] += 1
    handle = "/org/freedesktop/portal/desktop/request/1/quorvid%d" % counter[0]
    ids = []

    if args.portal_holds:
        inhibitors[handle] = ("sleep:idle:shutdown", "xdg-desktop-portal", options.get("reason", ""), "block")

    def on_request(connection, sender, path, iface, method, params, invocation):
        record("portal", method, path)
        inhibitors.pop(handle, None)
        invocation.return_value(None)
        connection.unregister_object(ids[0])

    ids.append(connection.register_object(handle, interface(REQUEST_XML), on_request, None, None))
    invocation.return_value(GLib.Variant("(o)", (handle,)))


def on_session_manager(connection, sender, path, iface, method, params, invocation):
    if method == "RegisterClient":
        # GTK registers every program with the session: not ours to record.
        invocation.return_value(GLib.Variant("(o)", ("/org/gnome/SessionManager/Client1",)))
    elif method == "Inhibit":
        app_id, xid, reason, flags = params.unpack()
        counter[0] += 1
        cookie = 100 + counter[0]
        record("session-manager", method, app_id, "xid" if xid else "no-xid", reason, flags, cookie)
        invocation.return_value(GLib.Variant("(u)", (cookie,)))
    else:
        record("session-manager", method, params.unpack()[0])
        invocation.return_value(None)


def on_logind(connection, sender, path, iface, method, params, invocation):
    if method == "Inhibit":
        what, who, why, mode = params.unpack()
        counter[0] += 1
        number = counter[0]
        record("logind", method, what, who, why, mode, number)
        inhibitors[number] = (what, who, why, mode)
        # The caller holds the write end; when every copy of it is closed
        # the read end hangs up, and the inhibitor is gone.
        read_end, write_end = os.pipe()
        fds = Gio.UnixFDList.new()
        index = fds.append(write_end)
        invocation.return_value_with_unix_fd_list(GLib.Variant("(h)", (index,)), fds)
        os.close(write_end)

        def on_hangup(fd, condition):
            record("logind", "released", number)
            inhibitors.pop(number, None)
            os.close(fd)
            return False

        GLib.unix_fd_add_full(GLib.PRIORITY_DEFAULT, read_end, GLib.IOCondition.HUP, on_hangup)
    elif method == "ListInhibitors":
        record("logind", method)
        listed = [(what, who, why, mode, 1000, 1) for what, who, why, mode in inhibitors.values()]
        invocation.return_value(GLib.Variant("(a(ssssuu))", (listed,)))
    elif method in ("CanSuspend", "CanPowerOff"):
        record("logind", method)
        answer = args.can_suspend if method == "CanSuspend" else args.can_power_off
        invocation.return_value(GLib.Variant("(s)", (answer,)))
    else:
        interactive = params.unpack()[0]
        record("logind", method, "interactive" if interactive else "not-interactive")
        if args.refuse:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.AccessDenied",
                                         "Not allowed by the test's policy")
        else:
            invocation.return_value(None)


def on_dock(connection, sender, path, iface, signal, params):
    uri, properties = params.unpack()
    record("dock", signal, uri, "%.3f" % properties.get("progress", -1), properties.get("progress-visible", ""),
           properties.get("count", ""), properties.get("count-visible", ""))


def serve(connection, name, path, xml, handler):
    kept.append(connection.register_object(path, interface(xml), handler, None, None))
    waiting.add(name)
    kept.append(Gio.bus_own_name_on_connection(connection, name, Gio.BusNameOwnerFlags.NONE,
                                               lambda c, n: owned(n), lambda c, n: lost(n)))


def main():
    global args, log
    parser = argparse.ArgumentParser()
    parser.add_argument("log")
    parser.add_argument("--portal", action="store_true")
    parser.add_argument("--portal-holds", action="store_true")
    parser.add_argument("--dock", action="store_true")
    parser.add_argument("--session-manager", action="store_true")
    parser.add_argument("--logind")
    parser.add_argument("--can-suspend", default="yes")
    parser.add_argument("--can-power-off", default="yes")
    parser.add_argument("--refuse", action="store_true")
    args = parser.parse_args()
    log = open(args.log, "a")

    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    if args.portal:
        serve(session, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", PORTAL_XML, on_portal)
    if args.session_manager:
        serve(session, "org.gnome.SessionManager", "/org/gnome/SessionManager", SESSION_MANAGER_XML,
              on_session_manager)
    if args.dock:
        kept.append(session.signal_subscribe(None, "com.canonical.Unity.LauncherEntry", "Update", None, None,
                                             Gio.DBusSignalFlags.NONE, on_dock))
    if args.logind:
        system = Gio.DBusConnection.new_for_address_sync(
            args.logind,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        serve(system, "org.freedesktop.login1", "/org/freedesktop/login1", LOGIND_XML, on_logind)
    if not waiting:
        record("ready")
    GLib.MainLoop().run()


main()
