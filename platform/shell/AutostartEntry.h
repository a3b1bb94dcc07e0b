#pragma once
// "Lancer Orvandile à l'ouverture de la session": the user's XDG autostart
// entry ($XDG_CONFIG_HOME/autostart/orvandile.desktop, ~/.config when unset),
// which every desktop of the freedesktop.org rules starts at login. Its
// state is read from the file, never kept elsewhere.

#include <string>

std::string AutostartEntryPath();

// The entry is there and the desktop would start it (not Hidden, not
// turned off by the GNOME key).
bool AutostartEnabled();

// Writes the entry starting `program` (an absolute path), or removes it.
// False, with nothing half written, when the file cannot be written or
// removed.
bool SetAutostart(bool enabled, const std::string& program);

// The desktop entry's text for `program`.
std::string AutostartEntryText(const std::string& program);
