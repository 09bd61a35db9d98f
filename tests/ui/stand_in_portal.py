#!/usr/bin/python3
"""A settings portal of the tests' own on the session bus: org.freedesktop.portal.Desktop, serving
org.freedesktop.portal.Settings at /org/freedesktop/portal/desktop.

Usage: stand_in_portal.py --version 1|2 [--silent | --without-settings] [NAMESPACE KEY TYPE VALUE]...

--version 1 answers as Debian 12's portal does: ReadAll and Read, but ReadOne is an unknown method, and Read
wraps the value in a second variant. --version 2 has ReadOne as well, and Read answers the value in one
variant. ReadAll answers each value in one variant in both, and of the namespaces asked for only those that
hold a setting, as Debian 12's portal does. A setting it was not given answers
org.freedesktop.portal.Error.NotFound. --silent takes the name and never answers a call, not even one
about properties of an interface it does not serve, which GLib would otherwise answer by itself.
--without-settings answers every call as Debian 12's portal does when it has no settings backend (one that
cannot open the display): the interface is unknown.

Prints "ready" once it owns the name, "asked METHOD" for every call ("asked version" for the property;
silent: "asked Get INTERFACE" for a property of any interface),
and "gone" when a program that asked has left the bus, after every call it made. Reads commands from its
standard input, one a line: "set NAMESPACE KEY TYPE VALUE" changes a setting and sends SettingChanged, then
prints "sent SECONDS", the monotonic clock just after sending.
"""

import argparse
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

XML = """
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadAll">
      <arg type="as" name="namespaces" direction="in"/>
      <arg type="a{sa{sv}}" name="value" direction="out"/>
    </method>
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    %s
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""
READ_ONE = """<method name="ReadOne">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>"""
PATH = "/org/freedesktop/portal/desktop"
INTERFACE = "org.freedesktop.portal.Settings"
UNKNOWN = f"No such interface “{INTERFACE}” on object at path {PATH}"


def value(kind, text):
    if kind == "b":
        return GLib.Variant("b", text == "true")
    return GLib.Variant(kind, int(text))


def say(line):
    print(line, flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", type=int, choices=(1, 2), required=True)
    answers = parser.add_mutually_exclusive_group()
    answers.add_argument("--silent", action="store_true")
    answers.add_argument("--without-settings", action="store_true")
    parser.add_argument("settings", nargs="*")
    args = parser.parse_args()
    if len(args.settings) % 4:
        parser.error("settings come as NAMESPACE KEY TYPE VALUE")
    settings = {}
    for i in range(0, len(args.settings), 4):
        group, key, kind, text = args.settings[i:i + 4]
        settings[(group, key)] = value(kind, text)

    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    info = Gio.DBusNodeInfo.new_for_xml(XML % (READ_ONE if args.version >= 2 else "")).interfaces[0]
    kept = []  # calls left unanswered stay alive, so that GLib does not answer them on their behalf
    askers = set()

    def on_call(connection, sender, path, interface, method, parameters, invocation):
        say(f"asked {method}")
        askers.add(sender)
        if args.silent:
            kept.append(invocation)
            return
        if args.without_settings:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", UNKNOWN)
            return
        if method == "ReadAll":
            (wanted,) = parameters.unpack()
            found = {}
            for (group, key), setting in settings.items():
                if not wanted or group in wanted:
                    found.setdefault(group, {})[key] = setting
            invocation.return_value(GLib.Variant("(a{sa{sv}})", (found,)))
            return
        group, key = parameters.unpack()
        found = settings.get((group, key))
        if found is None:
            invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "Requested setting not found")
        elif method == "Read" and args.version == 1:
            invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", found),)))
        else:
            invocation.return_value(GLib.Variant("(v)", (found,)))

    def on_property(connection, sender, path, interface, name):
        say("asked version")
        askers.add(sender)
        if args.without_settings:
            raise GLib.Error(UNKNOWN)
        return GLib.Variant("u", args.version)

    def on_owner(connection, sender, path, interface, signal, parameters):
        name, _, new = parameters.unpack()
        if not new and name in askers:
            askers.discard(name)
            say("gone")

    def swallow(connection, message, incoming):
        """Every call to the portal, kept from GLib and left unanswered."""
        if not incoming or message.get_message_type() != Gio.DBusMessageType.METHOD_CALL \
                or message.get_path() != PATH:
            return message
        question = message.get_member()
        if message.get_interface() == "org.freedesktop.DBus.Properties":
            question += f" {message.get_body().unpack()[0]}"
        say(f"asked {question}")
        askers.add(message.get_sender())
        kept.append(message)
        return None

    if args.silent:
        bus.add_filter(swallow)
    bus.register_object(PATH, info, on_call, on_property, None)
    # Delivered in the order the bus sends it, so after the calls of the program that left.
    bus.signal_subscribe("org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                         "/org/freedesktop/DBus", None, Gio.DBusSignalFlags.NONE, on_owner)
    loop = GLib.MainLoop()

    def on_line(channel, condition):
        line = sys.stdin.readline()
        if not line:  # no more commands; the portal serves on until it is ended
            return False
        words = line.split()
        if len(words) == 5 and words[0] == "set":
            _, group, key, kind, text = words
            settings[(group, key)] = value(kind, text)
            bus.emit_signal(None, PATH, INTERFACE, "SettingChanged",
                            GLib.Variant("(ssv)", (group, key, settings[(group, key)])))
            bus.flush_sync(None)
            say(f"sent {time.monotonic():.6f}")
        return True

    def on_name(*_):
        say("ready")

    Gio.bus_own_name_on_connection(bus, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE, on_name,
                                   lambda *_: loop.quit())
    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP,
                      on_line)
    loop.run()


if __name__ == "__main__":
    main()
