"""Kladdo's text area on the AT-SPI bus, for the scripts that talk to it."""
import time

import pyatspi
from gi.repository import Gio, GLib


def find_text_area():
    """The text area of the window 'Kladdo', or None."""
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for window in app:
            if window is not None and window.name == "Kladdo":
                return pyatspi.findDescendant(window, lambda o: o is not None and o.getRole() == pyatspi.ROLE_TEXT)
    return None


def poll(condition, seconds):
    """condition's first true value, asked every 50 ms; None after seconds without one."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            value = condition()
        except Exception:  # the tree may change under us while the program starts
            value = None
        if value:
            return value
        time.sleep(0.05)
    return None


def wait_for_text_area(seconds=20):
    """The text area once it is on the bus; None after seconds without it."""
    return poll(find_text_area, seconds)


def accessibility_bus():
    """A connection of our own to the accessibility bus, for calls made without libatspi."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1).unpack()[0]
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
