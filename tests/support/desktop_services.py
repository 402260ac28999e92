#!/usr/bin/python3
# Stand-ins for the desktop services TukPress talks to, on the private buses of a test: the
# session manager (sleep lock as a pipe, suspend, power off) and the battery state on the
# "system" bus; the desktop portal's lock, the notification server and a listener for launcher
# progress on the session bus. Every call is appended to the record file as one JSON line;
# "ready" on standard output once every name is owned.
#
#   desktop_services.py SYSTEM_ADDRESS SESSION_ADDRESS RECORD_FILE WATCHED_FOLDER
#
# Lines carry "files": the names in WATCHED_FOLDER at that moment, so a test sees what a run
# had written when a lock was taken or let go without measuring time. Writing "battery" or
# "mains" to standard input switches the battery state.
import itertools
import json
import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

system_address, session_address, record_path, watched = sys.argv[1:5]


def record(event, **fields):
    fields["event"] = event
    fields["files"] = sorted(n for n in os.listdir(watched) if not n.startswith("."))
    with open(record_path, "a", encoding="utf-8") as out:
        out.write(json.dumps(fields, ensure_ascii=False) + "\n")


numbers = itertools.count(1)


class Login(dbus.service.Object):
    @dbus.service.method("org.freedesktop.login1.Manager", in_signature="ssss",
                         out_signature="h")
    def Inhibit(self, what, who, why, mode):
        number = next(numbers)
        readable, writable = os.pipe()
        record("inhibit", id=number, what=what, who=who, why=why, mode=mode)

        def closed(fd, condition):
            record("release", id=number)
            os.close(fd)
            return False

        GLib.io_add_watch(readable, GLib.PRIORITY_DEFAULT, GLib.IO_HUP | GLib.IO_ERR, closed)
        lock = dbus.types.UnixFd(writable)
        os.close(writable)
        return lock

    @dbus.service.method("org.freedesktop.login1.Manager", in_signature="b")
    def Suspend(self, interactive):
        record("suspend", interactive=bool(interactive))

    @dbus.service.method("org.freedesktop.login1.Manager", in_signature="b")
    def PowerOff(self, interactive):
        record("poweroff", interactive=bool(interactive))


class PortalRequest(dbus.service.Object):
    """Ends with Close or, as the real portal does, when its caller leaves the bus."""

    def __init__(self, bus, path, number, caller):
        super().__init__(bus, path)
        self.number = number
        self.open = True
        self.watch = bus.watch_name_owner(caller, self.owner_changed)

    def end(self, how):
        if self.open:
            self.open = False
            record("portal-release", id=self.number, how=how)
            self.remove_from_connection()

    def owner_changed(self, owner):
        if not owner:
            self.end("caller-left")

    @dbus.service.method("org.freedesktop.portal.Request")
    def Close(self):
        self.end("close")


class Portal(dbus.service.Object):
    def __init__(self, bus, path):
        super().__init__(bus, path)
        self.bus = bus

    @dbus.service.method("org.freedesktop.portal.Inhibit", in_signature="sua{sv}",
                         out_signature="o", sender_keyword="caller")
    def Inhibit(self, window, flags, options, caller=None):
        number = next(numbers)
        path = "/org/freedesktop/portal/desktop/request/tukpress/%d" % number
        PortalRequest(self.bus, path, number, caller)
        record("portal-inhibit", id=number, flags=int(flags), reason=str(options.get("reason")))
        return dbus.ObjectPath(path)


class Notifications(dbus.service.Object):
    @dbus.service.method("org.freedesktop.Notifications", in_signature="susssasa{sv}i",
                         out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        number = next(numbers)
        record("notify", id=number, app=str(app), icon=str(icon), summary=str(summary),
               body=str(body), actions=[str(a) for a in actions],
               hints={str(k): (int(v) if isinstance(v, (dbus.Byte, dbus.Int32, dbus.UInt32))
                               else str(v)) for k, v in hints.items()})
        return dbus.UInt32(number)

    @dbus.service.signal("org.freedesktop.Notifications", signature="us")
    def ActionInvoked(self, number, action):
        pass


class Power(dbus.service.Object):
    on_battery = False

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return dbus.Boolean(self.on_battery)

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"OnBattery": dbus.Boolean(self.on_battery)}

    @dbus.service.signal(dbus.PROPERTIES_IFACE, signature="sa{sv}as")
    def PropertiesChanged(self, interface, changed, invalidated):
        pass

    def Switch(self, on_battery):
        self.on_battery = on_battery
        self.PropertiesChanged("org.freedesktop.UPower",
                               {"OnBattery": dbus.Boolean(on_battery)}, [])


def launcher_update(uri, properties):
    record("launcher", uri=str(uri),
           properties={str(k): (bool(v) if isinstance(v, dbus.Boolean)
                                else float(v) if isinstance(v, dbus.Double) else int(v))
                       for k, v in properties.items()})


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
system = dbus.bus.BusConnection(system_address)
session = dbus.bus.BusConnection(session_address)
Login(system, "/org/freedesktop/login1")
power = Power(system, "/org/freedesktop/UPower")
Portal(session, "/org/freedesktop/portal/desktop")
notifications = Notifications(session, "/org/freedesktop/Notifications")
session.add_signal_receiver(launcher_update, signal_name="Update",
                            dbus_interface="com.canonical.Unity.LauncherEntry")
names = [dbus.service.BusName("org.freedesktop.login1", system),
         dbus.service.BusName("org.freedesktop.UPower", system),
         dbus.service.BusName("org.freedesktop.portal.Desktop", session),
         dbus.service.BusName("org.freedesktop.Notifications", session)]


def command(fd, condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    word = line.strip()
    if word in ("battery", "mains"):
        power.Switch(word == "battery")
    elif word.startswith("invoke "):
        notifications.ActionInvoked(dbus.UInt32(int(word.split()[1])), "default")
    record("command", word=word)
    return True


GLib.io_add_watch(sys.stdin.fileno(), GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP, command)
print("ready", flush=True)
loop = GLib.MainLoop()
loop.run()
