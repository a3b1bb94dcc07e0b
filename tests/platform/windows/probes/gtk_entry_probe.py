#!/usr/bin/python3
# A GTK entry in a window of its own, for the typing and finding tests.
#   gtk_entry_probe.py CLASS CAPTION
# Prints "ready WINDOW" once shown, then "text T" after each change and
# "enter T" on Enter, one line each; Enter empties the field.
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("GdkX11", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import GLib  # noqa: E402

class_name, caption = sys.argv[1], sys.argv[2]
# GTK names the class after the program, first letter in capitals, for the
# group leader made on importing Gtk as for the windows after it.
GLib.set_prgname(class_name)
from gi.repository import GdkX11, Gtk  # noqa: E402,F401


def say(what, text):
    print(what, text, flush=True)


window = Gtk.Window(title=caption)
entry = Gtk.Entry()
entry.connect("changed", lambda e: say("text", e.get_text()))


def entered(e):
    say("enter", e.get_text())
    e.set_text("")


entry.connect("activate", entered)
window.add(entry)
window.connect("destroy", Gtk.main_quit)
window.show_all()
say("ready", window.get_window().get_xid())
Gtk.main()
